// The page's only link to the native program.
//
// Contract:
//   invoke(cmd, args)  calls a native command with one object of named
//                      arguments; resolves with its JSON answer or rejects
//                      with the rejection value (usually a text).
//   listen(event, fn)  registers fn for a native event; resolves with a
//                      function that removes the listener again.
//   openUrl(url)       asks the program to open an outside address with the
//                      desktop's default handler.
// Elements carrying the attribute `data-drag-region` are window drag regions:
// the bridge turns a primary press on them into a window drag and a double
// press into a maximise toggle.
//
// Every other module imports only these functions; tests replace the module.
// This body is a stand-in until the desktop shell provides the channel: with
// no native side present every call is rejected.

export type UnlistenFn = () => void;

const NO_CHANNEL = 'native bridge unavailable';

export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  void cmd;
  void args;
  return Promise.reject(NO_CHANNEL);
}

export function listen<T>(event: string, handler: (payload: T) => void): Promise<UnlistenFn> {
  void event;
  void handler;
  return Promise.reject(NO_CHANNEL);
}

export function openUrl(url: string): Promise<void> {
  void url;
  return Promise.reject(NO_CHANNEL);
}
