import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../test/fakeBridge';
import { SCAN_PROGRESS_EVENT, useScanProgress } from './useScanProgress';

vi.mock('../bridge', async () => (await import('../test/fakeBridge')).bridgeModule);

async function settled(p: Promise<void>): Promise<boolean> {
  let done = false;
  void p.then(() => (done = true));
  await act(async () => {
    await Promise.resolve();
    await Promise.resolve();
  });
  return done;
}

describe('useScanProgress', () => {
  beforeEach(() => fake.reset());

  it('registers once, numbers events from 1 and folds them into the state', async () => {
    const { result, rerender } = renderHook(() => useScanProgress());
    await act(() => result.current.ready);
    rerender();
    expect(fake.listenerCount(SCAN_PROGRESS_EVENT)).toBe(1);

    act(() => {
      fake.emit(SCAN_PROGRESS_EVENT, { stage: 'browsers', status: 'active', label: 'Chrome', path: 'History database' });
      fake.emit(SCAN_PROGRESS_EVENT, { stage: 'browsers', status: 'active', label: 'Chrome', path: 'Cookie jar' });
    });
    expect(result.current.state.feed.map((e) => e.key)).toEqual([2, 1]);

    act(() => result.current.resetScanProgress());
    expect(result.current.state.feed).toEqual([]);

    // The counter is never reset.
    act(() => fake.emit(SCAN_PROGRESS_EVENT, { stage: 'score', status: 'active', path: 'p' }));
    expect(result.current.state.feed[0].key).toBe(3);
  });

  it('settles ready only once the registration has answered, also when it fails', async () => {
    let answer!: () => void;
    fake.listenMode = new Promise<void>((r) => (answer = r));
    const { result } = renderHook(() => useScanProgress());
    expect(await settled(result.current.ready)).toBe(false);
    answer();
    expect(await settled(result.current.ready)).toBe(true);

    fake.reset();
    fake.listenMode = 'fail';
    const failed = renderHook(() => useScanProgress());
    expect(await settled(failed.result.current.ready)).toBe(true);
  });

  it('removes the listener on unmount, at once when the registration answers only afterwards', async () => {
    const first = renderHook(() => useScanProgress());
    await act(() => first.result.current.ready);
    first.unmount();
    expect(fake.listenerCount(SCAN_PROGRESS_EVENT)).toBe(0);

    let answer!: () => void;
    fake.listenMode = new Promise<void>((r) => (answer = r));
    const late = renderHook(() => useScanProgress());
    late.unmount();
    await act(async () => {
      answer();
      await Promise.resolve();
      await Promise.resolve();
    });
    expect(fake.listenerCount(SCAN_PROGRESS_EVENT)).toBe(0);
    expect(fake.unlistenCount).toBe(2);
  });
});
