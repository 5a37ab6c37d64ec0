// The results view. A stand-in for now: it receives everything the full
// dashboard will show and offers its two actions (re-run, erase), so the
// scan flow can be driven end to end.
import type { AiHistoryReport, ClassifyResult, MultiScan, PromptScanResult } from '../records';

export interface ResultsDashboardProps {
  scan: MultiScan;
  score: number;
  urlClassification: ClassifyResult | null;
  aiHistory: AiHistoryReport | null;
  aiPrompts: PromptScanResult | null;
  onErase: () => void;
  onRescan: () => void;
}

export default function ResultsDashboard({ scan, score, onErase, onRescan }: ResultsDashboardProps) {
  return (
    <section aria-label="Results" data-view="results" className="mx-auto max-w-3xl px-8 py-14">
      <h1 className="headline text-4xl">Privacy score</h1>
      <p data-testid="privacy-score" className="display-num mt-2 text-6xl text-brand">
        {score}
      </p>
      <p className="mt-2 text-sm text-mute">{scan.installed_count} browsers found</p>
      <div className="mt-6 flex gap-3">
        <button type="button" onClick={onRescan} className="rounded-full border border-line px-4 py-2 text-sm">
          Re-run scan ↻
        </button>
        <button type="button" onClick={onErase} className="rounded-full bg-brand px-4 py-2 text-sm text-white">
          CUSTOMIZE &amp; WIPE
        </button>
      </div>
    </section>
  );
}
