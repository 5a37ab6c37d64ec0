import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke, listen, openUrl } from './bridge';

type Sink = (event: string, payload: unknown) => void;

// A stand-in for the channel the native half injects.
function fakeChannel(answer: (cmd: string, args: unknown) => Promise<unknown>) {
  const state: { sink: Sink | null; calls: Array<[string, unknown]> } = { sink: null, calls: [] };
  window.__CORVANE_IPC__ = {
    call: (cmd, args) => {
      state.calls.push([cmd, args]);
      return answer(cmd, args);
    },
    setEventSink: (fn) => {
      state.sink = fn;
    },
  };
  return state;
}

afterEach(() => {
  delete window.__CORVANE_IPC__;
  document.body.innerHTML = '';
});

describe('invoke', () => {
  it('resolves with the answer and passes the arguments', async () => {
    const ch = fakeChannel(async () => ({ total: 3 }));
    await expect(invoke('scan_browsers')).resolves.toEqual({ total: 3 });
    await expect(invoke('classify_history', { topN: 8 })).resolves.toEqual({ total: 3 });
    expect(ch.calls).toEqual([
      ['scan_browsers', {}],
      ['classify_history', { topN: 8 }],
    ]);
  });

  it('rejects with the rejection text unchanged', async () => {
    fakeChannel(() => Promise.reject('Command nope not found'));
    await expect(invoke('nope')).rejects.toBe('Command nope not found');
  });

  it('turns an Error from the channel into its message', async () => {
    fakeChannel(() => Promise.reject(new Error('call refused: not from the app\'s own page')));
    await expect(invoke('x')).rejects.toBe("call refused: not from the app's own page");
  });

  it('rejects every call without a native channel', async () => {
    await expect(invoke('scan_browsers')).rejects.toBe('native bridge unavailable');
    await expect(listen('scan-progress', () => {})).rejects.toBe('native bridge unavailable');
    await expect(openUrl('https://example.com')).rejects.toBe('native bridge unavailable');
  });
});

describe('listen', () => {
  it('registers with the native side and delivers to every listener', async () => {
    const ch = fakeChannel(async (cmd, args) => (cmd === 'plugin:event|listen' ? (args as { handler: number }).handler : null));
    const a: unknown[] = [];
    const b: unknown[] = [];
    const unA = await listen('scan-progress', (p) => a.push(p));
    await listen('scan-progress', (p) => b.push(p));
    await listen('other', () => a.push('wrong'));
    ch.sink!('scan-progress', { stage: 'browsers' });
    expect(a).toEqual([{ stage: 'browsers' }]);
    expect(b).toEqual([{ stage: 'browsers' }]);
    const listens = ch.calls.filter(([c]) => c === 'plugin:event|listen');
    expect(listens.map(([, args]) => (args as { event: string }).event)).toEqual(['scan-progress', 'scan-progress', 'other']);

    unA();
    unA(); // a second call does nothing
    ch.sink!('scan-progress', 2);
    expect(a).toEqual([{ stage: 'browsers' }]);
    expect(b).toEqual([{ stage: 'browsers' }, 2]);
    const unlistens = ch.calls.filter(([c]) => c === 'plugin:event|unlisten');
    expect(unlistens).toHaveLength(1);
    expect(unlistens[0][1]).toMatchObject({ event: 'scan-progress' });
  });

  it('keeps delivering when one listener throws', async () => {
    const ch = fakeChannel(async () => 1);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const got: unknown[] = [];
    await listen('throwing', () => {
      throw new Error('bad');
    });
    await listen('throwing', (p) => got.push(p));
    ch.sink!('throwing', 'x');
    expect(got).toEqual(['x']);
    expect(error).toHaveBeenCalled();
  });

  it('rejects and drops the listener when the native side refuses', async () => {
    const ch = fakeChannel(async (cmd) => {
      if (cmd === 'plugin:event|listen') throw 'refused';
      return null;
    });
    const got: unknown[] = [];
    await expect(listen('e', (p) => got.push(p))).rejects.toBe('refused');
    ch.sink!('e', 1);
    expect(got).toEqual([]);
  });
});

describe('openUrl', () => {
  it('calls the opener with the url only', async () => {
    const ch = fakeChannel(async () => null);
    await expect(openUrl('https://example.com/x')).resolves.toBeUndefined();
    expect(ch.calls).toEqual([['plugin:opener|open_url', { url: 'https://example.com/x' }]]);
  });
});

describe('link clicks', () => {
  let ch: ReturnType<typeof fakeChannel>;
  let cancelledByBridge = false;
  // Runs after the bridge's own handler: notes its verdict, then stops the
  // test document from following the link.
  const afterBridge = (e: MouseEvent) => {
    cancelledByBridge = e.defaultPrevented;
    e.preventDefault();
  };
  beforeEach(() => {
    ch = fakeChannel(async () => null);
    window.addEventListener('click', afterBridge);
  });
  afterEach(() => window.removeEventListener('click', afterBridge));

  function click(html: string, init: MouseEventInit = {}): { defaultPrevented: boolean } {
    document.body.innerHTML = html;
    const target = document.querySelector('[data-hit]') ?? document.querySelector('a')!;
    target.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init }));
    return { defaultPrevented: cancelledByBridge };
  }

  const opened = () => ch.calls.filter(([c]) => c === 'plugin:opener|open_url').map(([, a]) => (a as { url: string }).url);

  it.each([
    ['target _blank, https', '<a href="https://example.com/" target="_blank">x</a>', {}, 'https://example.com/'],
    ['target _blank, mailto', '<a href="mailto:a@b.c" target="_blank">x</a>', {}, 'mailto:a@b.c'],
    ['target _blank, tel', '<a href="tel:+123" target="_blank">x</a>', {}, 'tel:+123'],
    ['ctrl-click, http', '<a href="http://example.com/">x</a>', { ctrlKey: true }, 'http://example.com/'],
    ['shift-click', '<a href="https://example.com/">x</a>', { shiftKey: true }, 'https://example.com/'],
    ['click on a child', '<a href="https://example.com/" target="_blank"><span data-hit>x</span></a>', {}, 'https://example.com/'],
  ])('%s opens outside', (_name, html, init, url) => {
    const e = click(html, init);
    expect(e.defaultPrevented).toBe(true);
    expect(opened()).toEqual([url]);
  });

  it.each([
    ['plain click', '<a href="https://example.com/">x</a>', {}],
    ['file scheme', '<a href="file:///etc/passwd" target="_blank">x</a>', {}],
    ['javascript scheme', '<a href="javascript:void(0)" target="_blank">x</a>', {}],
    ['no href', '<a target="_blank">x</a>', {}],
    ['meta key', '<a href="https://example.com/" target="_blank">x</a>', { metaKey: true }],
    ['alt key', '<a href="https://example.com/" target="_blank">x</a>', { altKey: true }],
    ['middle button', '<a href="https://example.com/" target="_blank">x</a>', { button: 1 }],
    ['not a link', '<div data-hit target="_blank">x</div>', {}],
  ])('%s is left to the page', (_name, html, init) => {
    const e = click(html, init);
    expect(e.defaultPrevented).toBe(false);
    expect(opened()).toEqual([]);
  });

  it('leaves a click that a handler already cancelled', () => {
    document.body.innerHTML = '<a href="https://example.com/" target="_blank">x</a>';
    const a = document.querySelector('a')!;
    a.addEventListener('click', (e) => e.preventDefault());
    a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
    expect(opened()).toEqual([]);
  });
});

describe('drag regions', () => {
  function press(html: string, init: MouseEventInit = {}) {
    const ch = fakeChannel(async () => null);
    document.body.innerHTML = html;
    const target = document.querySelector('[data-hit]')!;
    const event = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0, detail: 1, ...init });
    target.dispatchEvent(event);
    return { calls: ch.calls.map(([c]) => c), prevented: event.defaultPrevented };
  }

  it('a primary press on a region starts a drag', () => {
    expect(press('<div data-drag-region data-hit></div>')).toEqual({
      calls: ['plugin:window|start_dragging'],
      prevented: true,
    });
  });

  it('a double press toggles maximisation', () => {
    expect(press('<div data-drag-region data-hit></div>', { detail: 2 }).calls).toEqual([
      'plugin:window|internal_toggle_maximize',
    ]);
  });

  it.each([
    ['right button', '<div data-drag-region data-hit></div>', { button: 2 }],
    ['middle button', '<div data-drag-region data-hit></div>', { button: 1 }],
    ['child of a region', '<div data-drag-region><button data-hit>Hide</button></div>', {}],
    ['region turned off', '<div data-drag-region="false" data-hit></div>', {}],
    ['no region', '<div data-hit></div>', {}],
  ])('%s does nothing', (_name, html, init) => {
    expect(press(html, init)).toEqual({ calls: [], prevented: false });
  });
});
