import { describe, expect, it } from 'vitest';
import type { ScanProgress } from '../records';
import {
  currentStage,
  initialProgressState,
  progressPercent,
  scanProgressReducer,
  statusLine,
  type ProgressState,
  type StageStatus,
} from './progress';
import type { StageKey } from './scanStages';

let seq = 0;
function apply(state: ProgressState, ...events: ScanProgress[]): ProgressState {
  return events.reduce((s, ev) => scanProgressReducer(s, { type: 'event', ev, key: ++seq }), state);
}

function statuses(partial: Partial<Record<StageKey, StageStatus>>): Record<StageKey, StageStatus> {
  return { ...initialProgressState.stageStatus, ...partial };
}

describe('scanProgressReducer', () => {
  it('starts with every stage waiting and nothing else', () => {
    expect(initialProgressState).toEqual({
      stageStatus: { browsers: 'waiting', url_classify: 'waiting', ai_history: 'waiting', ai_prompts: 'waiting', score: 'waiting' },
      counts: {},
      feed: [],
      activeLabel: null,
    });
  });

  it('moves a stage waiting → active → done and never back', () => {
    let s = apply(initialProgressState, { stage: 'browsers', status: 'started', label: 'Browser histories' });
    expect(s.stageStatus.browsers).toBe('active');
    s = apply(s, { stage: 'browsers', status: 'done' });
    expect(s.stageStatus.browsers).toBe('done');
    const after = apply(s, { stage: 'browsers', status: 'started' }, { stage: 'browsers', status: 'active' });
    expect(after.stageStatus.browsers).toBe('done');
  });

  it('changes no stage for an event without status but takes its label, path and counts', () => {
    const s = apply(initialProgressState, {
      stage: 'url_classify',
      label: 'Chrome',
      path: 'History database',
      counts: { urls: 4 },
    });
    expect(s.stageStatus.url_classify).toBe('waiting');
    expect(s.activeLabel).toEqual({ stage: 'url_classify', text: 'Chrome' });
    expect(s.feed).toEqual([{ stage: 'url_classify', label: 'Chrome', path: 'History database', key: seq }]);
    expect(s.counts).toEqual({ urls: 4 });
  });

  it('clears the label on done of the stage that owns it, not of another stage', () => {
    const s = apply(initialProgressState, { stage: 'ai_history', status: 'started', label: 'AI conversation caches' });
    expect(apply(s, { stage: 'browsers', status: 'done' }).activeLabel).toEqual({
      stage: 'ai_history',
      text: 'AI conversation caches',
    });
    expect(apply(s, { stage: 'ai_history', status: 'done' }).activeLabel).toBeNull();
  });

  it('lets a done event that carries a different label set it again', () => {
    const s = apply(
      initialProgressState,
      { stage: 'browsers', status: 'started', label: 'Browser histories' },
      { stage: 'score', status: 'done', label: 'Computing privacy score' },
    );
    expect(s.activeLabel).toEqual({ stage: 'score', text: 'Computing privacy score' });
  });

  it('keeps label and owner when the same text arrives from another stage', () => {
    const s = apply(
      initialProgressState,
      { stage: 'browsers', status: 'active', label: 'Chrome', path: 'Cookie jar' },
      { stage: 'url_classify', status: 'active', label: 'Chrome', path: 'History database' },
    );
    expect(s.activeLabel).toEqual({ stage: 'browsers', text: 'Chrome' });
  });

  it('ignores an empty label and an empty path', () => {
    const s0 = apply(initialProgressState, { stage: 'browsers', status: 'active', label: 'Chrome' });
    const s1 = apply(s0, { stage: 'browsers', status: 'active', label: '', path: '' });
    expect(s1).toBe(s0);
  });

  it('keeps the six newest log lines, newest first, and logs an unlabelled path under the stage key', () => {
    let s = initialProgressState;
    for (let i = 1; i <= 6; i++) s = apply(s, { stage: 'browsers', status: 'active', label: `B${i}`, path: `p${i}` });
    s = apply(s, { stage: 'ai_prompts', status: 'active', path: 'p7' });
    expect(s.feed.map((e) => `[${e.label}] ${e.path}`)).toEqual([
      '[ai_prompts] p7',
      '[B6] p6',
      '[B5] p5',
      '[B4] p4',
      '[B3] p3',
      '[B2] p2',
    ]);
    expect(s.feed[0].key).toBe(seq);
    expect(s.feed[0].stage).toBe('ai_prompts');
  });

  it('shows the counter value that arrived last, whichever stage sent it, and keeps the others', () => {
    const s = apply(
      initialProgressState,
      { stage: 'browsers', status: 'active', counts: { urls: 15, cookies: 40, passwords: 2, trackers: 3 } },
      { stage: 'url_classify', status: 'active', counts: { urls: 9 } },
      { stage: 'ai_prompts', status: 'active', counts: { files: 0, ai_prompts: 1 } },
    );
    expect(s.counts).toEqual({ urls: 9, cookies: 40, passwords: 2, trackers: 3, files: 0, ai_prompts: 1 });
  });

  it('changes nothing, not even the counts, for an unknown stage', () => {
    const s0 = apply(initialProgressState, { stage: 'browsers', status: 'active', label: 'Chrome' });
    const s1 = apply(s0, {
      stage: 'erase',
      status: 'done',
      label: 'Other',
      path: 'x',
      counts: { urls: 1 },
    } as ScanProgress);
    expect(s1).toBe(s0);
  });

  it('returns the very same state for an event that changes nothing', () => {
    const s0 = apply(initialProgressState, {
      stage: 'browsers',
      status: 'active',
      label: 'Chrome',
      counts: { urls: 3 },
    });
    expect(apply(s0, { stage: 'browsers', status: 'active', label: 'Chrome', counts: { urls: 3 } })).toBe(s0);
    expect(apply(s0, { stage: 'browsers' })).toBe(s0);
  });

  it('survives malformed payloads', () => {
    const s0 = apply(initialProgressState, { stage: 'browsers', status: 'active' });
    for (const ev of [null, 42, 'browsers', {}, { stage: 7 }, { stage: 'browsers', counts: 'x' }]) {
      expect(apply(s0, ev as unknown as ScanProgress)).toBe(s0);
    }
    const s1 = apply(s0, { stage: 'browsers', counts: { urls: 'many', files: null } } as unknown as ScanProgress);
    expect(s1).toBe(s0);
  });

  it('returns to the initial state on reset', () => {
    const s = apply(initialProgressState, { stage: 'score', status: 'active', counts: { privacy_score: 72 } });
    expect(scanProgressReducer(s, { type: 'reset' })).toBe(initialProgressState);
  });
});

describe('progressPercent', () => {
  it.each([
    ['nothing reported', {}, false, 0],
    ['one active stage', { browsers: 'active' }, false, 10],
    ['four done and one active', { browsers: 'done', url_classify: 'done', ai_history: 'done', ai_prompts: 'done', score: 'active' }, false, 90],
    ['all five done before the calls are over', { browsers: 'done', url_classify: 'done', ai_history: 'done', ai_prompts: 'done', score: 'done' }, false, 95],
    ['all five done after the calls are over', { browsers: 'done', url_classify: 'done', ai_history: 'done', ai_prompts: 'done', score: 'done' }, true, 100],
    ['two done and two active', { browsers: 'done', url_classify: 'done', ai_history: 'active', ai_prompts: 'active' }, true, 60],
    ['one done and one active', { browsers: 'done', score: 'active' }, true, 30],
  ] as const)('%s', (_name, partial, ready, expected) => {
    expect(progressPercent(statuses(partial), ready)).toBe(expected);
  });
});

describe('currentStage and statusLine', () => {
  it('names the earliest active stage in display order', () => {
    const st = statuses({ score: 'active', ai_history: 'active', browsers: 'done' });
    expect(currentStage(st)?.key).toBe('ai_history');
  });

  it.each([
    ['no stage, calls running', null, null, false, 'Waiting for scanner…'],
    ['no stage, calls over', null, null, true, 'Finalising…'],
    ['a stage without label', 'browsers', null, false, '🌐 Browser histories…'],
    ['a stage with a label', 'ai_history', { stage: 'ai_history', text: 'Cursor IDE' }, false, '🤖 AI conversation caches — Cursor IDE…'],
  ] as const)('%s', (_name, active, label, ready, expected) => {
    const st = active ? statuses({ [active]: 'active' }) : statuses({});
    expect(statusLine(currentStage(st), label, ready)).toBe(expected);
  });
});
