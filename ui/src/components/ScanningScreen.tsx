// The live scanning view: the pulsing badge, four running counters, the
// progress bar with its status line, the five stages and a log of the six
// newest reads, all drawn from the progress state. `ready` tells that the
// scan calls are over, which lets the bar pass 95 %. When the scan failed
// (`failed`), the view says so and offers the way back to the start; the
// rejection's own text is never shown.
import { useMemo } from 'react';
import { formatCount } from '../lib/formatCount';
import { aiEngineName, isMac, thisDevice } from '../lib/platform';
import type { ProgressCounts } from '../records';
import { currentStage, progressPercent, statusLine, type ProgressState, type StageStatus } from '../scan/progress';
import { scanStages, type ScanStage } from '../scan/scanStages';
import LockBadge from './LockBadge';

export interface ScanningScreenProps {
  ready?: boolean;
  progress: ProgressState;
  failed?: boolean;
  onBack?: () => void;
}

const counters: readonly { key: keyof ProgressCounts; label: string }[] = [
  { key: 'urls', label: 'URLs' },
  { key: 'files', label: 'Files' },
  { key: 'cookies', label: 'Cookies' },
  { key: 'ai_prompts', label: 'AI prompts flagged' },
];

function StageRow({ stage, status }: { stage: ScanStage; status: StageStatus }) {
  const rowTone =
    status === 'active'
      ? 'border-brand/30 bg-brand-soft motion-safe:animate-track-pulse'
      : status === 'done'
        ? 'border-line bg-white'
        : 'border-line bg-white/60 opacity-60';
  return (
    <li
      data-stage={stage.key}
      data-status={status}
      className={`flex items-center gap-3 rounded-xl border px-3 py-2 transition-colors ${rowTone}`}
    >
      <span
        aria-hidden="true"
        className={`flex h-7 w-7 shrink-0 items-center justify-center rounded-lg text-sm ${
          status === 'done' ? 'bg-brand font-bold text-white' : 'bg-soft-2'
        }`}
      >
        {status === 'done' ? '✓' : stage.icon}
      </span>
      <span className={`text-sm font-medium ${status === 'waiting' ? 'text-mute' : 'text-fg'}`}>{stage.label}</span>
      {status === 'active' && (
        <span className="rounded-full bg-brand px-1.5 py-px text-[9px] font-bold tracking-wider text-white uppercase">
          live
        </span>
      )}
      <span className="sr-only">{status}</span>
    </li>
  );
}

function LiveLog({ feed }: { feed: ProgressState['feed'] }) {
  return (
    <div className="overflow-hidden rounded-2xl bg-fg/95 font-mono text-[12px] text-white/80 shadow-lg">
      <div className="flex items-center justify-between border-b border-white/10 px-4 py-2">
        <span className="text-[10px] tracking-[0.14em] text-white/40 uppercase">corvane ▸ live scan log</span>
        <span aria-hidden="true" className="flex gap-1.5">
          <span className="h-2 w-2 rounded-full bg-red-500" />
          <span className="h-2 w-2 rounded-full bg-yellow-400" />
          <span className="h-2 w-2 rounded-full bg-green-500" />
        </span>
      </div>
      <ol role="log" aria-label="Live scan log" className="space-y-1 px-4 py-3">
        {feed.length === 0 ? (
          <li className="text-white/50">› awaiting first read…</li>
        ) : (
          feed.map((entry, i) => (
            <li
              key={entry.key}
              className={`flex min-w-0 motion-safe:animate-feed-rise ${i === 0 ? 'text-brand' : ''}`}
            >
              {/* The text is cut to one line; the newest line's caret stays
                  visible after the cut. */}
              <span className="min-w-0 truncate">{`› [${entry.label}] ${entry.path}`}</span>
              {i === 0 && (
                <span aria-hidden="true" className="shrink-0 motion-safe:animate-caret-blink">
                  ▍
                </span>
              )}
            </li>
          ))
        )}
      </ol>
    </div>
  );
}

export default function ScanningScreen({ ready = true, progress, failed = false, onBack }: ScanningScreenProps) {
  const { stageStatus, counts, feed, activeLabel } = progress;
  const stage = useMemo(() => currentStage(stageStatus), [stageStatus]);
  const percent = progressPercent(stageStatus, ready);
  const status = statusLine(stage, activeLabel, ready);

  return (
    <section
      aria-label="Scanning"
      data-view="scanning"
      className="mx-auto flex w-full max-w-3xl flex-col items-center px-8 pt-14 pb-10"
    >
      <div className="relative">
        <div
          aria-hidden="true"
          className="pointer-events-none absolute top-1/2 left-1/2 h-64 w-64 -translate-x-1/2 -translate-y-1/2 rounded-full bg-brand/15 blur-3xl"
        />
        <div className="relative motion-safe:animate-lock-float">
          <LockBadge size={120} pulse />
        </div>
      </div>

      <p className="mt-8 flex items-center gap-2 text-[11px] font-bold tracking-[0.18em] text-brand uppercase">
        <span aria-hidden="true" className="h-1.5 w-1.5 rounded-full bg-brand motion-safe:animate-blink-dot" />
        Privacy Scan in Progress
      </p>

      <h1 className="headline mt-3 text-center text-4xl">
        {'Scanning ' + thisDevice}
        <span className="motion-safe:animate-caret-blink">…</span>
      </h1>

      <p className="mt-4 max-w-xl text-center text-[15px] text-mute">
        {'Reading installed browsers, AI desktop apps, their caches and IndexedDB stores, and OS temp folders. ' +
          'Then running flagged hits through'}{' '}
        <b className="font-semibold text-fg">{isMac ? 'Apple’s on-device language model' : 'an on-device classifier'}</b>
        {'. Nothing leaves ' + thisDevice + '.'}
      </p>

      <div
        className="mt-5 flex items-center gap-2 rounded-full border border-brand/20 px-4 py-1.5 text-xs text-mute motion-safe:animate-ai-shimmer"
        style={{
          backgroundImage: 'linear-gradient(90deg, var(--brand-soft), #fff, var(--brand-soft))',
          backgroundSize: '200% 100%',
        }}
      >
        <span aria-hidden="true">🧠</span>
        <span className="text-[11px] font-bold tracking-wider text-brand uppercase">{aiEngineName}</span>
        <span>{(isMac ? 'on-device LLM active' : 'running locally') + ' · 0 bytes sent to any server'}</span>
      </div>

      {failed ? (
        <div
          role="alert"
          className="mt-8 w-full rounded-2xl border border-brand/30 bg-brand-soft px-5 py-4 text-center"
        >
          <p className="text-sm font-semibold text-brand-deep">The scan could not finish.</p>
          <button
            type="button"
            onClick={onBack}
            className="mt-3 rounded-full bg-brand px-5 py-2 text-sm font-semibold text-white transition-colors hover:bg-brand-hover"
          >
            Back to start
          </button>
        </div>
      ) : null}

      <dl className="mt-8 grid w-full grid-cols-2 gap-3 sm:grid-cols-4">
        {counters.map(({ key, label }) => {
          const value = counts[key];
          return (
            <div key={key} className="flex flex-col-reverse justify-end rounded-2xl bg-white px-4 py-3 text-center shadow-sm">
              <dt className="mt-1 text-[10px] font-semibold tracking-[0.12em] text-mute uppercase">{label}</dt>
              <dd data-counter={key} className="display-num text-3xl text-brand">
                {value === undefined ? '—' : formatCount(value)}
              </dd>
            </div>
          );
        })}
      </dl>

      <div className="mt-8 w-full">
        <div className="flex items-baseline justify-between gap-4 font-mono text-xs">
          <span data-testid="scan-status" className="truncate text-fg">
            {status}
          </span>
          <span className="tnum shrink-0 text-mute">{percent}%</span>
        </div>
        <div
          role="progressbar"
          aria-label="Scan progress"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={percent}
          className="mt-2 h-1.5 w-full overflow-hidden rounded-full bg-soft-2"
        >
          <div
            className="relative h-full overflow-hidden rounded-full bg-linear-to-r from-brand-deep via-brand to-brand-hover transition-[width] duration-600 ease-out"
            style={{ width: `${percent}%` }}
          >
            <div className="absolute inset-0 bg-linear-to-r from-transparent via-white/40 to-transparent motion-safe:animate-shimmer-bar" />
          </div>
        </div>
      </div>

      <ol aria-label="Scan stages" className="mt-6 w-full space-y-2">
        {scanStages.map((s) => (
          <StageRow key={s.key} stage={s} status={stageStatus[s.key]} />
        ))}
      </ol>

      <div className="mt-6 w-full">
        <LiveLog feed={feed} />
      </div>

      <p className="mt-6 text-xs text-mute">🔒 Your data is being read, never written. No network calls. No telemetry.</p>
    </section>
  );
}
