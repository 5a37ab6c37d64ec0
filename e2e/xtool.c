/* xtool: what a person does to the app's windows, for the end-to-end tests.
 *
 *   xtool state TITLE          "viewable WxH+X+Y", "hidden WxH+X+Y" or "absent"
 *   xtool close TITLE          asks the window to close (WM_DELETE_WINDOW), as
 *                              a window manager does for its close button
 *   xtool tray CLASS           "WxH+X+Y" of the tray icon whose WM_CLASS
 *                              instance is CLASS, or "absent"
 *   xtool tray-click CLASS N   moves the pointer onto that tray icon and
 *                              clicks mouse button N (real input, XTEST)
 *   xtool move X Y             moves the pointer to X,Y (root coordinates)
 *   xtool click X Y N          moves the pointer to X,Y and clicks mouse
 *                              button N (XTEST)
 *   xtool menu CLASS           "WxH+X+Y" of an open popup menu of the program
 *                              whose WM_CLASS instance is CLASS, or "absent"
 *   xtool drag TITLE X Y DX DY presses button 1 at X,Y (root coordinates),
 *                              moves by DX,DY in small steps, keeps the
 *                              button down until the window TITLE has moved
 *                              (10 s at most), releases (XTEST)
 *   xtool shot X Y W H         writes that rectangle of the screen (root
 *                              coordinates) to stdout as a binary PPM picture
 *
 * Windows are looked up by their exact _NET_WM_NAME (or WM_NAME) anywhere in
 * the window tree. Exit code 0 on success, 1 when the window is absent for
 * an action or did not follow a drag, 2 on a usage or display error. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int name_is(Display *d, Window w, const char *title) {
  Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char *data = NULL;
  int match = 0;
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
      data) {
    match = strcmp((char *)data, title) == 0;
    XFree(data);
    return match;
  }
  char *name = NULL;
  if (XFetchName(d, w, &name) && name) {
    match = strcmp(name, title) == 0;
    XFree(name);
  }
  return match;
}

static int class_is(Display *d, Window w, const char *instance) {
  XClassHint hint;
  if (!XGetClassHint(d, w, &hint)) return 0;
  int match = hint.res_name && strcmp(hint.res_name, instance) == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

/* A shown override-redirect window of that class, at least 60 pixels high:
 * a popup menu (tooltips are lower). */
static int menu_of(Display *d, Window w, const char *instance) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 0;
  return a.override_redirect && a.map_state == IsViewable && a.height >= 60 && class_is(d, w, instance);
}

/* Depth-first search for the first window that `pred` accepts. */
static Window find(Display *d, Window w, int (*pred)(Display *, Window, const char *), const char *arg) {
  if (pred(d, w, arg)) return w;
  Window root, parent, *children = NULL;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; i++) found = find(d, children[i], pred, arg);
  if (children) XFree(children);
  return found;
}

static int geometry(Display *d, Window w, int *x, int *y, int *width, int *height, int *viewable) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, x, y, &child);
  *width = a.width;
  *height = a.height;
  *viewable = a.map_state == IsViewable;
  return 1;
}

/* One colour channel of a pixel, scaled to 8 bits. */
static unsigned char channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  while (!(mask & 1)) {
    mask >>= 1;
    pixel >>= 1;
  }
  return (unsigned char)((pixel & mask) * 255 / mask);
}

/* Writes the rectangle of the screen as a binary PPM (8 bits per channel). */
static int write_ppm(Display *d, FILE *f, int x, int y, int w, int h) {
  XImage *img = XGetImage(d, DefaultRootWindow(d), x, y, (unsigned int)w, (unsigned int)h, AllPlanes, ZPixmap);
  if (!img) return 0;
  fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (int row = 0; row < h; row++)
    for (int col = 0; col < w; col++) {
      unsigned long p = XGetPixel(img, col, row);
      unsigned char rgb[3] = {channel(p, img->red_mask), channel(p, img->green_mask), channel(p, img->blue_mask)};
      fwrite(rgb, 1, 3, f);
    }
  XDestroyImage(img);
  return fflush(f) == 0;
}

static void move_pointer(Display *d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
}

static void click(Display *d, int x, int y, unsigned int button) {
  move_pointer(d, x, y);
  usleep(50000);
  XTestFakeButtonEvent(d, button, True, CurrentTime);
  XSync(d, False);
  usleep(80000);
  XTestFakeButtonEvent(d, button, False, CurrentTime);
  XSync(d, False);
}

static int ignore_errors(Display *d, XErrorEvent *e) {
  (void)d;
  (void)e;
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: xtool state|close|tray|tray-click|menu|move|click|drag|shot ARGS...\n");
    return 2;
  }
  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "xtool: cannot open display\n");
    return 2;
  }
  /* Windows may vanish while the tree is walked. */
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(d);
  const char *cmd = argv[1];
  int x, y, w, h, viewable;

  if (strcmp(cmd, "state") == 0) {
    Window win = find(d, root, name_is, argv[2]);
    if (!win || !geometry(d, win, &x, &y, &w, &h, &viewable)) {
      puts("absent");
      return 0;
    }
    printf("%s %dx%d+%d+%d\n", viewable ? "viewable" : "hidden", w, h, x, y);
    return 0;
  }
  if (strcmp(cmd, "close") == 0) {
    Window win = find(d, root, name_is, argv[2]);
    if (!win) return 1;
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = win;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, win, False, NoEventMask, &e);
    XSync(d, False);
    return 0;
  }
  if (strcmp(cmd, "tray") == 0 || strcmp(cmd, "tray-click") == 0) {
    Window icon = find(d, root, class_is, argv[2]);
    if (!icon || !geometry(d, icon, &x, &y, &w, &h, &viewable) || !viewable) {
      puts("absent");
      return strcmp(cmd, "tray") == 0 ? 0 : 1;
    }
    if (strcmp(cmd, "tray") == 0) {
      printf("%dx%d+%d+%d\n", w, h, x, y);
      return 0;
    }
    click(d, x + w / 2, y + h / 2, argc > 3 ? (unsigned int)atoi(argv[3]) : 1);
    return 0;
  }
  if (strcmp(cmd, "move") == 0 && argc == 4) {
    move_pointer(d, atoi(argv[2]), atoi(argv[3]));
    return 0;
  }
  if (strcmp(cmd, "click") == 0 && argc == 5) {
    click(d, atoi(argv[2]), atoi(argv[3]), (unsigned int)atoi(argv[4]));
    return 0;
  }
  if (strcmp(cmd, "menu") == 0) {
    Window menu = find(d, root, menu_of, argv[2]);
    if (!menu || !geometry(d, menu, &x, &y, &w, &h, &viewable)) {
      puts("absent");
      return 0;
    }
    printf("%dx%d+%d+%d\n", w, h, x, y);
    return 0;
  }
  if (strcmp(cmd, "drag") == 0 && argc == 7) {
    Window win = find(d, root, name_is, argv[2]);
    if (!win || !geometry(d, win, &x, &y, &w, &h, &viewable)) return 1;
    const int start_x = x, start_y = y;
    int x0 = atoi(argv[3]), y0 = atoi(argv[4]), x1 = x0 + atoi(argv[5]), y1 = y0 + atoi(argv[6]);
    move_pointer(d, x0, y0);
    usleep(100000);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    for (int i = 1; i <= 10; i++) {
      move_pointer(d, x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
      usleep(30000);
    }
    /* The page asks for the move once it has handled the press, however
     * long that takes, and the window then follows the pointer's next
     * motions: until it has moved, nudge the pointer a pixel aside and back
     * with the button still down. The last motion is always onto X+DX,Y+DY. */
    int moved = 0;
    for (int waited = 0; waited < 10000 && !moved; waited += 50) {
      move_pointer(d, x1 + 1, y1);
      move_pointer(d, x1, y1);
      usleep(50000);
      moved = geometry(d, win, &x, &y, &w, &h, &viewable) && (x != start_x || y != start_y);
    }
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    if (!moved) {
      fprintf(stderr, "xtool: the window did not move while the button was down\n");
      return 1;
    }
    return 0;
  }
  if (strcmp(cmd, "shot") == 0 && argc == 6) {
    if (!write_ppm(d, stdout, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]))) {
      fprintf(stderr, "xtool: cannot read that part of the screen\n");
      return 2;
    }
    return 0;
  }
  fprintf(stderr, "xtool: unknown command %s\n", cmd);
  return 2;
}
