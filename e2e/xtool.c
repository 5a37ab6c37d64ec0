/* xtool: what a person does to the app's windows, for the end-to-end tests.
 *
 *   xtool state TITLE          "viewable WxH+X+Y", "hidden WxH+X+Y" or "absent"
 *   xtool close TITLE          asks the window to close (WM_DELETE_WINDOW), as
 *                              a window manager does for its close button
 *   xtool tray CLASS           "WxH+X+Y" of the tray icon whose WM_CLASS
 *                              instance is CLASS, or "absent"
 *   xtool tray-click CLASS N   moves the pointer onto that tray icon and
 *                              clicks mouse button N (real input, XTEST)
 *   xtool key KEYSYM           presses and releases a key (XTEST)
 *   xtool menu CLASS           "WxH+X+Y" of an open popup menu of the program
 *                              whose WM_CLASS instance is CLASS, or "absent"
 *   xtool drag X Y DX DY       presses button 1 at X,Y (root coordinates),
 *                              moves by DX,DY in small steps, releases (XTEST)
 *
 * Windows are looked up by their exact _NET_WM_NAME (or WM_NAME) anywhere in
 * the window tree. Exit code 0 on success, 1 when the window is absent for
 * an action, 2 on a usage or display error. */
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

static int ignore_errors(Display *d, XErrorEvent *e) {
  (void)d;
  (void)e;
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: xtool state|close|tray|tray-click|menu|key|drag ARGS...\n");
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
    unsigned int button = argc > 3 ? (unsigned int)atoi(argv[3]) : 1;
    XTestFakeMotionEvent(d, -1, x + w / 2, y + h / 2, CurrentTime);
    XSync(d, False);
    usleep(50000);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XSync(d, False);
    usleep(80000);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XSync(d, False);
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
  if (strcmp(cmd, "key") == 0) {
    KeySym sym = XStringToKeysym(argv[2]);
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (!code) {
      fprintf(stderr, "xtool: unknown key %s\n", argv[2]);
      return 2;
    }
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XSync(d, False);
    usleep(30000);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
    return 0;
  }
  if (strcmp(cmd, "drag") == 0 && argc == 6) {
    int x0 = atoi(argv[2]), y0 = atoi(argv[3]), dx = atoi(argv[4]), dy = atoi(argv[5]);
    XTestFakeMotionEvent(d, -1, x0, y0, CurrentTime);
    XSync(d, False);
    usleep(100000);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    /* The page asks for the drag after the press has reached it. */
    usleep(400000);
    for (int i = 1; i <= 10; i++) {
      XTestFakeMotionEvent(d, -1, x0 + dx * i / 10, y0 + dy * i / 10, CurrentTime);
      XSync(d, False);
      usleep(30000);
    }
    usleep(100000);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return 0;
  }
  fprintf(stderr, "xtool: unknown command %s\n", cmd);
  return 2;
}
