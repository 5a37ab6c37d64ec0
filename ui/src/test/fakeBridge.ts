// A stand-in for the native bridge in tests. Tests replace the bridge module
// with `bridgeModule` (vi.mock) and script the native side through `fake`:
// answers per command, the event listeners and a record of every call.
import type { UnlistenFn } from '../bridge';

type Handler = (args?: Record<string, unknown>) => unknown;

export interface InvokeCall {
  cmd: string;
  args?: Record<string, unknown>;
  at: number;
}

class FakeNative {
  calls: InvokeCall[] = [];
  handlers = new Map<string, Handler>();
  listeners = new Map<string, Set<(payload: unknown) => void>>();
  /** How listen() answers: 'ok', 'fail', or a promise the test settles. */
  listenMode: 'ok' | 'fail' | Promise<void> = 'ok';
  unlistenCount = 0;
  openedUrls: string[] = [];

  reset(): void {
    this.calls = [];
    this.handlers.clear();
    this.listeners.clear();
    this.listenMode = 'ok';
    this.unlistenCount = 0;
    this.openedUrls = [];
  }

  /** Answer `cmd` with a value, a promise, or the result of a function. */
  on(cmd: string, answer: Handler | unknown): void {
    this.handlers.set(cmd, typeof answer === 'function' ? (answer as Handler) : () => answer);
  }

  /** Reject `cmd` with `reason`. */
  reject(cmd: string, reason: unknown): void {
    this.handlers.set(cmd, () => Promise.reject(reason));
  }

  commands(): string[] {
    return this.calls.map((c) => c.cmd);
  }

  emit(event: string, payload: unknown): void {
    for (const fn of this.listeners.get(event) ?? []) fn(payload);
  }

  listenerCount(event: string): number {
    return this.listeners.get(event)?.size ?? 0;
  }
}

export const fake = new FakeNative();

export const bridgeModule = {
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
    fake.calls.push({ cmd, args, at: Date.now() });
    const handler = fake.handlers.get(cmd);
    if (!handler) return Promise.reject(`command ${cmd} not found`);
    try {
      return Promise.resolve(handler(args) as T);
    } catch (err) {
      return Promise.reject(err);
    }
  },

  listen<T>(event: string, handler: (payload: T) => void): Promise<UnlistenFn> {
    const register = (): UnlistenFn => {
      const fn = handler as (payload: unknown) => void;
      let set = fake.listeners.get(event);
      if (!set) fake.listeners.set(event, (set = new Set()));
      set.add(fn);
      return () => {
        fake.unlistenCount += 1;
        fake.listeners.get(event)?.delete(fn);
      };
    };
    const mode = fake.listenMode;
    if (mode === 'ok') return Promise.resolve(register());
    if (mode === 'fail') return Promise.reject('listen refused');
    return mode.then(register);
  },

  openUrl(url: string): Promise<void> {
    fake.openedUrls.push(url);
    return Promise.resolve();
  },
};
