// One scan from the page's side, once the scanning view is showing:
//
//   1. wait two animation frames (the view is on screen) and then for the
//      progress listener's registration to answer;
//   2. call scan_browsers, classify_history (topN 8), scan_ai_history and
//      classify_ai_prompts (topN 8) at once, and wait for all of them and for
//      at least MIN_SCAN_MS; a rejection of one of the last three becomes
//      null, a rejection of scan_browsers rejects the flow;
//   3. report that the scan calls are over, pause SCORE_PAUSE_MS, then ask for
//      privacy_score with the scan_browsers answer sent back unchanged.
//
// The flow resolves with the five results or rejects with the rejection
// value of scan_browsers or privacy_score. Its side effects go through the
// dependencies so that it can run under fake timers and a fake bridge.
import type { AiHistoryReport, ClassifyResult, MultiScan, PromptScanResult } from '../records';

export const MIN_SCAN_MS = 1200;
export const SCORE_PAUSE_MS = 700;
export const TOP_N = 8;

export interface ScanResults {
  scan: MultiScan;
  score: number;
  urlClassification: ClassifyResult | null;
  aiHistory: AiHistoryReport | null;
  aiPrompts: PromptScanResult | null;
}

export interface ScanFlowDeps {
  invoke: <T>(cmd: string, args?: Record<string, unknown>) => Promise<T>;
  /** Resolves on the next animation frame. */
  nextFrame: () => Promise<void>;
  sleep: (ms: number) => Promise<void>;
  /** Settles once the progress listener's registration has answered. */
  ready: Promise<void>;
  /** Called when the four scan calls and the minimum time are over. */
  onScanCallsDone: () => void;
}

function orNull<T>(p: Promise<T>): Promise<T | null> {
  return p.then(
    (v) => v,
    () => null,
  );
}

export async function runScanFlow(deps: ScanFlowDeps): Promise<ScanResults> {
  await deps.nextFrame();
  await deps.nextFrame();
  await deps.ready.catch(() => undefined);

  const [scan, urlClassification, aiHistory, aiPrompts] = await Promise.all([
    deps.invoke<MultiScan>('scan_browsers'),
    orNull(deps.invoke<ClassifyResult>('classify_history', { topN: TOP_N })),
    orNull(deps.invoke<AiHistoryReport>('scan_ai_history')),
    orNull(deps.invoke<PromptScanResult>('classify_ai_prompts', { topN: TOP_N })),
    deps.sleep(MIN_SCAN_MS),
  ]);
  deps.onScanCallsDone();

  await deps.sleep(SCORE_PAUSE_MS);
  const score = await deps.invoke<number>('privacy_score', { scan });

  return { scan, score, urlClassification, aiHistory, aiPrompts };
}

/** The browser's own timing services, for the running page. */
export const browserTiming = {
  nextFrame: (): Promise<void> => new Promise((resolve) => requestAnimationFrame(() => resolve())),
  sleep: (ms: number): Promise<void> => new Promise((resolve) => setTimeout(resolve, ms)),
};
