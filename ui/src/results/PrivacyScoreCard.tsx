// The privacy-score card. The shown value runs from 100 to the score over
// 1.6 s (ease-out cubic) each time the score is set, and everything on the
// card follows the shown value: the band, the ring and its knob, the four
// weight bars, and the alarm (below 50) and critical (below 30) effects.
import { useEffect, useState } from 'react';
import {
  RING_CENTRE,
  RING_CIRCUMFERENCE,
  RING_RADIUS,
  SCORE_RUN_MS,
  isAlarm,
  isCritical,
  ringGeometry,
  scoreAt,
  scoreBand,
  weightBars,
  type BandTone,
} from './scoreModel';

const EASE = 'cubic-bezier(0.16,1,0.3,1)';

const toneText: Record<BandTone, string> = {
  brand: 'text-brand',
  warn: 'text-warn',
  fg: 'text-fg',
  success: 'text-success',
};

const toneChip: Record<BandTone, string> = {
  brand: 'bg-brand-soft text-brand border-brand/20',
  warn: 'bg-warn/10 text-warn border-warn/20',
  fg: 'bg-soft text-fg border-line',
  success: 'bg-success/10 text-success border-success/20',
};

export interface ScoreWeightBarProps {
  label: string;
  weight: number;
  max: number;
}

export function ScoreWeightBar({ label, weight, max }: ScoreWeightBarProps) {
  const percent = max > 0 ? (weight / max) * 100 : 0;
  return (
    <div data-bar={label}>
      <div className="flex justify-between text-[11px] text-mute">
        <span>{label}</span>
      </div>
      <div className="mt-1 h-1.5 w-full overflow-hidden rounded-full bg-soft-2">
        <div
          data-fill={percent.toFixed(1)}
          className="h-full rounded-full bg-linear-to-r from-brand-deep via-brand to-brand-hover"
          style={{ width: `${percent}%`, transition: `width 900ms ${EASE} 200ms` }}
        />
      </div>
    </div>
  );
}

/** Runs the shown value from 100 to `score` on display frames. */
function useScoreRun(score: number): number {
  const [shown, setShown] = useState(100);
  useEffect(() => {
    setShown(100);
    let frame = 0;
    let t0: number | null = null;
    const step = (now: number) => {
      if (t0 === null) t0 = now;
      const elapsed = now - t0;
      setShown(scoreAt(score, elapsed));
      if (elapsed < SCORE_RUN_MS) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [score]);
  return shown;
}

export default function PrivacyScoreCard({ score }: { score: number }) {
  const v = useScoreRun(score);
  const band = scoreBand(v);
  const alarm = isAlarm(v);
  const critical = isCritical(v);
  const { dashOffset, knobX, knobY } = ringGeometry(v);

  return (
    <div
      data-testid="privacy-score-card"
      data-score={score}
      data-shown={v}
      data-band={band.text}
      className={`rounded-3xl border border-line/70 bg-white p-6 shadow-sm ${alarm ? 'motion-safe:animate-danger-glow' : ''}`}
    >
      <div className="flex items-center justify-between">
        <p className="eyebrow">Privacy Score</p>
        <span
          data-testid="score-status"
          className={`flex items-center gap-1.5 rounded-full border px-2.5 py-0.5 text-[11px] font-semibold ${toneChip[band.tone]}`}
        >
          <span
            aria-hidden="true"
            className={`h-1.5 w-1.5 rounded-full ${critical ? 'bg-brand motion-safe:animate-blink-dot' : 'bg-success'}`}
          />
          {critical ? 'Live threat' : 'Scanned'}
        </span>
      </div>

      <div className="relative mx-auto mt-4 aspect-square w-full max-w-[220px]">
        <svg viewBox="0 0 220 220" className="h-full w-full" aria-hidden="true">
          <defs>
            <linearGradient id="sweep" x1="0" y1="0" x2="1" y2="0">
              <stop offset="0%" stopColor="rgba(185,28,28,0)" />
              <stop offset="100%" stopColor="rgba(185,28,28,0.55)" />
            </linearGradient>
            <linearGradient id="brand-grad" x1="0" y1="0" x2="1" y2="1">
              <stop offset="0%" stopColor="#7f1d1d" />
              <stop offset="50%" stopColor="#b91c1c" />
              <stop offset="100%" stopColor="#e23a3a" />
            </linearGradient>
            <radialGradient id="halo" cx="50%" cy="50%" r="50%">
              <stop offset="0%" stopColor="rgba(185,28,28,0.18)" />
              <stop offset="60%" stopColor="rgba(185,28,28,0.06)" />
              <stop offset="100%" stopColor="rgba(185,28,28,0)" />
            </radialGradient>
          </defs>
          {alarm && <circle data-part="halo" cx={RING_CENTRE} cy={RING_CENTRE} r={105} fill="url(#halo)" />}
          {critical && (
            <path
              data-part="radar"
              d="M 110 110 L 110 22 A 88 88 0 0 1 198 110 Z"
              fill="url(#sweep)"
              opacity={0.45}
              className="motion-safe:animate-radar-sweep"
              style={{ transformOrigin: '110px 110px', transformBox: 'view-box' }}
            />
          )}
          <circle cx={RING_CENTRE} cy={RING_CENTRE} r={RING_RADIUS} fill="none" stroke="var(--line)" strokeWidth={14} />
          <circle
            data-part="arc"
            cx={RING_CENTRE}
            cy={RING_CENTRE}
            r={RING_RADIUS}
            fill="none"
            stroke="url(#brand-grad)"
            strokeWidth={14}
            strokeLinecap="round"
            strokeDasharray={RING_CIRCUMFERENCE}
            strokeDashoffset={dashOffset}
            transform="rotate(-90 110 110)"
            style={{
              transition: `stroke-dashoffset 700ms ${EASE}`,
              filter: alarm ? 'drop-shadow(0 0 12px rgba(185,28,28,0.45))' : undefined,
            }}
          />
          <circle
            data-part="knob"
            cx={knobX}
            cy={knobY}
            r={6}
            fill="#fff"
            stroke="#b91c1c"
            strokeWidth={2.5}
            style={{
              transition: `cx 700ms ${EASE}, cy 700ms ${EASE}`,
              filter: 'drop-shadow(0 0 8px rgba(185,28,28,0.8))',
            }}
          />
        </svg>
        <div className="absolute inset-0 flex flex-col items-center justify-center">
          <span
            data-testid="privacy-score"
            className={`display-num text-6xl ${alarm ? 'text-brand' : 'text-fg'} ${
              critical ? 'motion-safe:animate-danger-text' : ''
            }`}
          >
            {v}
          </span>
          <span className="text-sm text-mute">/ 100</span>
        </div>
      </div>

      <p className={`mt-4 text-center text-sm font-bold tracking-wider uppercase ${toneText[band.tone]}`}>{band.text}</p>
      <p className="mt-1 text-center text-xs text-mute">{band.subtitle}</p>

      <div className="mt-5 space-y-2.5">
        {weightBars(v).map((bar) => (
          <ScoreWeightBar key={bar.label} label={bar.label} weight={bar.weight} max={bar.max} />
        ))}
      </div>
    </div>
  );
}
