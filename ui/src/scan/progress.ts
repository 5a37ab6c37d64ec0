// The scanning view's progress state and the pure rules over it.
//
// scanProgressReducer folds "scan-progress" events into: a status per stage
// (waiting, active, done), the latest value of every counter, a log of the
// six newest reads and the label last reported. Events of unknown stages are
// ignored, and an event that changes nothing returns the very same state so
// that nothing redraws. The other helpers derive what the view prints.
import type { ProgressCounts, ScanProgress } from '../records';
import { isStageKey, scanStages, type ScanStage, type StageKey } from './scanStages';

export type StageStatus = 'waiting' | 'active' | 'done';

export interface FeedEntry {
  stage: StageKey;
  label: string;
  path: string;
  /** Sequence number of the event that made the entry; identifies the row. */
  key: number;
}

export interface ActiveLabel {
  stage: StageKey;
  text: string;
}

export interface ProgressState {
  stageStatus: Record<StageKey, StageStatus>;
  counts: ProgressCounts;
  feed: FeedEntry[];
  activeLabel: ActiveLabel | null;
}

export type ProgressAction = { type: 'reset' } | { type: 'event'; ev: ScanProgress; key: number };

export const FEED_LIMIT = 6;

const COUNT_KEYS: readonly (keyof ProgressCounts)[] = [
  'urls',
  'files',
  'cookies',
  'passwords',
  'ai_prompts',
  'trackers',
  'privacy_score',
];

export const initialProgressState: ProgressState = Object.freeze({
  stageStatus: Object.freeze({
    browsers: 'waiting',
    url_classify: 'waiting',
    ai_history: 'waiting',
    ai_prompts: 'waiting',
    score: 'waiting',
  }) as Record<StageKey, StageStatus>,
  counts: Object.freeze({}) as ProgressCounts,
  feed: Object.freeze([]) as unknown as FeedEntry[],
  activeLabel: null,
});

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value.length > 0;
}

export function scanProgressReducer(state: ProgressState, action: ProgressAction): ProgressState {
  if (action.type === 'reset') return initialProgressState;

  const ev = action.ev;
  if (ev === null || typeof ev !== 'object' || !isStageKey(ev.stage)) return state;
  const stage = ev.stage;

  let { stageStatus, counts, feed, activeLabel } = state;

  // Status: started/active light a waiting stage; done closes it and drops
  // the label it owned.
  const current = stageStatus[stage];
  if ((ev.status === 'started' || ev.status === 'active') && current === 'waiting') {
    stageStatus = { ...stageStatus, [stage]: 'active' };
  } else if (ev.status === 'done') {
    if (current !== 'done') stageStatus = { ...stageStatus, [stage]: 'done' };
    if (activeLabel !== null && activeLabel.stage === stage) activeLabel = null;
  }

  // Label: runs after the status, so a done event with a label sets it again.
  if (nonEmptyText(ev.label) && (activeLabel === null || activeLabel.text !== ev.label)) {
    activeLabel = { stage, text: ev.label };
  }

  // Path: a new log line at the top, the log cut to its newest entries.
  if (nonEmptyText(ev.path)) {
    const entry: FeedEntry = {
      stage,
      label: nonEmptyText(ev.label) ? ev.label : stage,
      path: ev.path,
      key: action.key,
    };
    feed = [entry, ...feed].slice(0, FEED_LIMIT);
  }

  // Counts: later values replace earlier ones, whichever stage sent them.
  if (ev.counts !== null && typeof ev.counts === 'object') {
    for (const k of COUNT_KEYS) {
      const v = ev.counts[k];
      if (typeof v === 'number' && counts[k] !== v) {
        if (counts === state.counts) counts = { ...counts };
        counts[k] = v;
      }
    }
  }

  if (
    stageStatus === state.stageStatus &&
    counts === state.counts &&
    feed === state.feed &&
    activeLabel === state.activeLabel
  ) {
    return state;
  }
  return { stageStatus, counts, feed, activeLabel };
}

/** Share of the scan shown on the bar, in whole percent. Until the scan calls
 *  are over (`ready` false) it stays at most 95. */
export function progressPercent(stageStatus: Record<StageKey, StageStatus>, ready: boolean): number {
  let done = 0;
  let active = 0;
  for (const { key } of scanStages) {
    if (stageStatus[key] === 'done') done += 1;
    else if (stageStatus[key] === 'active') active += 1;
  }
  const fraction = (done + 0.5 * active) / scanStages.length;
  const shown = ready ? fraction : Math.min(fraction, 0.95);
  return Math.round(shown * 100);
}

/** The first active stage in display order, or null. */
export function currentStage(stageStatus: Record<StageKey, StageStatus>): ScanStage | null {
  return scanStages.find((s) => stageStatus[s.key] === 'active') ?? null;
}

/** The monospaced status line above the bar. */
export function statusLine(stage: ScanStage | null, activeLabel: ActiveLabel | null, ready: boolean): string {
  if (stage === null) return ready ? 'Finalising…' : 'Waiting for scanner…';
  const detail = activeLabel !== null ? ` — ${activeLabel.text}` : '';
  return `${stage.icon} ${stage.label}${detail}…`;
}
