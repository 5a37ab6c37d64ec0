import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { bridgeModule, fake } from '../test/fakeBridge';
import { runScanFlow, type ScanFlowDeps, type ScanResults } from './scanFlow';

const SCAN = { browsers: [], total_history: 1, total_cookies: 2, total_third_party: 0, total_passwords: 0, total_autofill: 0, installed_count: 0 };
const CLASSIFY = { flagged: [], total_urls_scanned: 3, category_counts: [], used_foundation_models: false };
const AI_HISTORY = { tools: [], total_disk_bytes: 0, total_conversations: 0, installed_count: 0 };
const PROMPTS = { flagged: [], total_prompts_scanned: 0, total_files_scanned: 0, category_counts: [], source_counts: [] };

function after<T>(ms: number, value: T): () => Promise<T> {
  return () => new Promise((resolve) => setTimeout(() => resolve(value), ms));
}

interface Harness {
  deps: ScanFlowDeps;
  frames: () => number;
  flushFrame: () => void;
  scanCallsDoneAt: () => number | null;
  resolveReady: () => void;
}

function harness(): Harness {
  let frameQueue: (() => void)[] = [];
  let frames = 0;
  let doneAt: number | null = null;
  let resolveReady!: () => void;
  const ready = new Promise<void>((r) => {
    resolveReady = r;
  });
  return {
    deps: {
      invoke: bridgeModule.invoke,
      nextFrame: () => new Promise<void>((r) => frameQueue.push(r)),
      sleep: (ms) => new Promise<void>((r) => setTimeout(r, ms)),
      ready,
      onScanCallsDone: () => {
        doneAt = Date.now();
      },
    },
    frames: () => frames,
    flushFrame: () => {
      const q = frameQueue;
      frameQueue = [];
      frames += q.length;
      q.forEach((r) => r());
    },
    scanCallsDoneAt: () => doneAt,
    resolveReady: () => resolveReady(),
  };
}

function answerAll(delays: Partial<Record<string, number>> = {}) {
  fake.on('scan_browsers', after(delays.scan_browsers ?? 0, SCAN));
  fake.on('classify_history', after(delays.classify_history ?? 0, CLASSIFY));
  fake.on('scan_ai_history', after(delays.scan_ai_history ?? 0, AI_HISTORY));
  fake.on('classify_ai_prompts', after(delays.classify_ai_prompts ?? 0, PROMPTS));
  fake.on('privacy_score', after(delays.privacy_score ?? 0, 72));
}

// The four scan calls go out together; the page promises no order among them.
const SCAN_CALLS = ['classify_ai_prompts', 'classify_history', 'scan_ai_history', 'scan_browsers'];
const sortedBy = <T>(items: T[], key: (item: T) => string): T[] =>
  [...items].sort((a, b) => key(a).localeCompare(key(b)));

/** Lets the flow pass its two frames and the registration. */
async function passGate(h: Harness) {
  h.flushFrame();
  await vi.advanceTimersByTimeAsync(0);
  h.flushFrame();
  await vi.advanceTimersByTimeAsync(0);
  h.resolveReady();
  await vi.advanceTimersByTimeAsync(0);
}

describe('runScanFlow', () => {
  beforeEach(() => {
    fake.reset();
    vi.useFakeTimers({ now: 0 });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('sends nothing before two frames have passed and the listener registration has answered', async () => {
    answerAll();
    const h = harness();
    void runScanFlow(h.deps);
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.calls).toHaveLength(0);
    h.flushFrame();
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.calls).toHaveLength(0);
    h.flushFrame();
    await vi.advanceTimersByTimeAsync(5000);
    expect(fake.calls).toHaveLength(0);
    expect(h.frames()).toBe(2);
    h.resolveReady();
    await vi.advanceTimersByTimeAsync(0);
    expect(sortedBy(fake.commands(), (c) => c)).toEqual(SCAN_CALLS);
  });

  it('starts the four calls together with their arguments, then waits 1.2 s, pauses 0.7 s and asks for the score', async () => {
    answerAll();
    const h = harness();
    let results: ScanResults | null = null;
    void runScanFlow(h.deps).then((r) => (results = r));
    await passGate(h);
    const start = Date.now();

    expect(sortedBy(fake.calls, (c) => c.cmd).map((c) => [c.cmd, c.args, c.at - start])).toEqual([
      ['classify_ai_prompts', { topN: 8 }, 0],
      ['classify_history', { topN: 8 }, 0],
      ['scan_ai_history', undefined, 0],
      ['scan_browsers', undefined, 0],
    ]);

    await vi.advanceTimersByTimeAsync(1199);
    expect(h.scanCallsDoneAt()).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(h.scanCallsDoneAt()).toBe(start + 1200);

    await vi.advanceTimersByTimeAsync(699);
    expect(fake.commands()).not.toContain('privacy_score');
    await vi.advanceTimersByTimeAsync(1);
    const scoreCall = fake.calls[4];
    expect(scoreCall.cmd).toBe('privacy_score');
    expect(scoreCall.at - start).toBe(1900);
    expect(scoreCall.args).toEqual({ scan: SCAN });
    expect((scoreCall.args as { scan: unknown }).scan).toBe(SCAN);

    await vi.advanceTimersByTimeAsync(1);
    expect(results).toEqual({ scan: SCAN, score: 72, urlClassification: CLASSIFY, aiHistory: AI_HISTORY, aiPrompts: PROMPTS });
  });

  it('waits for the slowest call when it takes longer than the minimum time', async () => {
    answerAll({ classify_ai_prompts: 3000, privacy_score: 50 });
    const h = harness();
    let results: ScanResults | null = null;
    void runScanFlow(h.deps).then((r) => (results = r));
    await passGate(h);
    const start = Date.now();
    await vi.advanceTimersByTimeAsync(2999);
    expect(h.scanCallsDoneAt()).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(h.scanCallsDoneAt()).toBe(start + 3000);
    await vi.advanceTimersByTimeAsync(700);
    expect(fake.calls[4].at - start).toBe(3700);
    expect(results).toBeNull();
    await vi.advanceTimersByTimeAsync(50);
    expect(results).not.toBeNull();
  });

  it('turns rejections of the three optional calls into null', async () => {
    answerAll();
    fake.reject('classify_history', 'classify_history task failed: boom');
    fake.reject('scan_ai_history', 'nope');
    fake.reject('classify_ai_prompts', new Error('scan task failed: x'));
    const h = harness();
    const flow = runScanFlow(h.deps);
    await passGate(h);
    await vi.advanceTimersByTimeAsync(2000);
    await expect(flow).resolves.toEqual({ scan: SCAN, score: 72, urlClassification: null, aiHistory: null, aiPrompts: null });
  });

  it('also runs when the listener registration failed', async () => {
    answerAll();
    const h = harness();
    h.deps.ready = Promise.reject(new Error('listen refused'));
    h.deps.ready.catch(() => {});
    const flow = runScanFlow(h.deps);
    h.flushFrame();
    await vi.advanceTimersByTimeAsync(0);
    h.flushFrame();
    await vi.advanceTimersByTimeAsync(2000);
    await expect(flow).resolves.toMatchObject({ score: 72 });
  });

  it('stops when scan_browsers rejects: no score call, no end of the scan calls', async () => {
    answerAll();
    fake.on('scan_browsers', () => new Promise((_, reject) => setTimeout(() => reject('snapshot failed'), 300)));
    const h = harness();
    const flow = runScanFlow(h.deps);
    const outcome = flow.then(
      () => 'resolved',
      (e: unknown) => e,
    );
    await passGate(h);
    await vi.advanceTimersByTimeAsync(5000);
    expect(await outcome).toBe('snapshot failed');
    expect(h.scanCallsDoneAt()).toBeNull();
    expect(fake.commands()).not.toContain('privacy_score');
  });

  it('rejects with the rejection of privacy_score', async () => {
    answerAll();
    fake.reject('privacy_score', 'invalid args `scan` for command `privacy_score`');
    const h = harness();
    const outcome = runScanFlow(h.deps).then(
      () => 'resolved',
      (e: unknown) => e,
    );
    await passGate(h);
    await vi.advanceTimersByTimeAsync(2000);
    expect(await outcome).toBe('invalid args `scan` for command `privacy_score`');
    expect(h.scanCallsDoneAt()).not.toBeNull();
  });
});
