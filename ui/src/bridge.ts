// The page's only link to the native program.
//
// Contract:
//   invoke(cmd, args)  calls a native command with one object of named
//                      arguments; resolves with its JSON answer or rejects
//                      with the rejection value (a text).
//   listen(event, fn)  registers fn for a native event; every listener of
//                      the event receives each payload. Resolves, once the
//                      native side has recorded the listener, with a
//                      function that removes it again.
//   openUrl(url)       asks the program to open an outside address (http,
//                      https, mailto, tel) with the desktop's default handler.
// Elements carrying the attribute `data-drag-region` are window drag regions:
// a primary press directly on one starts a window drag, a double press
// toggles maximisation. A primary click on a link that opens elsewhere
// (target "_blank", or Ctrl/Shift held) to an http, https, mailto or tel
// address is handed to the desktop's default handler instead of the page.
//
// The native half injects `window.__CORVANE_IPC__` into the app's own page
// (it carries the call channel and its launch token). Without it, as in
// unit tests or a plain browser, every call is rejected. Every other module
// imports only these functions; tests replace the module.

export type UnlistenFn = () => void;

interface NativeChannel {
  call(cmd: string, args: unknown): Promise<unknown>;
  setEventSink(sink: (event: string, payload: unknown) => void): void;
}

declare global {
  interface Window {
    __CORVANE_IPC__?: NativeChannel;
  }
}

const NO_CHANNEL = 'native bridge unavailable';
const OPENABLE_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);

// Listeners of this page, per event name, by the id the native side knows.
const listeners = new Map<string, Map<number, (payload: unknown) => void>>();
let nextListenerId = 1;

function channel(): NativeChannel | undefined {
  return typeof window === 'undefined' ? undefined : window.__CORVANE_IPC__;
}

function rejectionText(error: unknown): unknown {
  if (error instanceof Error) return error.message;
  return error;
}

export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  const ipc = channel();
  if (!ipc) return Promise.reject(NO_CHANNEL);
  try {
    return ipc.call(cmd, args ?? {}).then(
      (value) => value as T,
      (error: unknown) => Promise.reject(rejectionText(error)),
    );
  } catch (error) {
    return Promise.reject(rejectionText(error));
  }
}

function deliver(event: string, payload: unknown): void {
  const handlers = listeners.get(event);
  if (!handlers) return;
  for (const handler of [...handlers.values()]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`listener of ${event} failed:`, error);
    }
  }
}

function removeListener(event: string, id: number): boolean {
  const handlers = listeners.get(event);
  if (!handlers || !handlers.delete(id)) return false;
  if (handlers.size === 0) listeners.delete(event);
  return true;
}

export function listen<T>(event: string, handler: (payload: T) => void): Promise<UnlistenFn> {
  const ipc = channel();
  if (!ipc) return Promise.reject(NO_CHANNEL);
  ipc.setEventSink(deliver);
  const id = nextListenerId++;
  let handlers = listeners.get(event);
  if (!handlers) {
    handlers = new Map();
    listeners.set(event, handlers);
  }
  handlers.set(id, handler as (payload: unknown) => void);
  return invoke('plugin:event|listen', { event, handler: id }).then(
    () => () => {
      if (removeListener(event, id)) invoke('plugin:event|unlisten', { event, eventId: id }).catch(() => {});
    },
    (error: unknown) => {
      removeListener(event, id);
      return Promise.reject(error);
    },
  );
}

export function openUrl(url: string): Promise<void> {
  return invoke<null>('plugin:opener|open_url', { url }).then(() => undefined);
}

// A primary press directly on a drag region: a drag, or on a double press a
// maximise toggle.
function onMouseDown(e: MouseEvent): void {
  if (e.button !== 0) return;
  const target = e.target;
  if (!(target instanceof Element)) return;
  const attr = target.getAttribute('data-drag-region');
  if (attr === null || attr === 'false') return;
  e.preventDefault();
  const cmd = e.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging';
  invoke(cmd).catch(() => {});
}

// Link clicks that would leave the page go to the desktop's default handler.
function onClick(e: MouseEvent): void {
  if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
  const link = e.composedPath().find((node): node is HTMLAnchorElement => {
    return node instanceof Element && node.tagName === 'A';
  });
  if (!link || !link.href) return;
  if (link.target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
  let url: URL;
  try {
    url = new URL(link.href);
  } catch {
    return;
  }
  if (!OPENABLE_SCHEMES.has(url.protocol)) return;
  e.preventDefault();
  openUrl(url.href).catch((error: unknown) => console.error('openUrl failed:', error));
}

if (typeof window !== 'undefined') {
  // Bubble phase on the window: every page handler has had its say first.
  window.addEventListener('mousedown', onMouseDown);
  window.addEventListener('click', onClick);
}
