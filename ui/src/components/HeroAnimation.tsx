// The welcome view's animated lens: binary digits stream through a
// magnifying glass, six samples of private data sharpen inside it and
// dissolve into particles to its right. Decoration only, hidden from
// assistive technology. With reduced motion requested nothing moves: no
// digits, exit samples or particles are drawn and the lens holds the first
// sample still.
import { useMemo, type CSSProperties } from 'react';
import { useReducedMotion } from '../lib/useReducedMotion';
import {
  LENS_R,
  LENS_X,
  LENS_Y,
  SAMPLE_GAP_S,
  STAGE_HEIGHT,
  STAGE_WIDTH,
  heroDigits,
  heroParticles,
  heroSamples,
} from './heroScene';

const SAMPLE_COLOUR = '#7F1D1D';
const LENS_MASK = 'linear-gradient(to right, transparent 0%, #000 18%, #000 82%, transparent 100%)';

const lensStripStyle: CSSProperties = {
  left: 156,
  top: 96,
  width: 148,
  height: 28,
  WebkitMaskImage: LENS_MASK,
  maskImage: LENS_MASK,
  WebkitMaskRepeat: 'no-repeat',
  maskRepeat: 'no-repeat',
  WebkitMaskSize: '100% 100%',
  maskSize: '100% 100%',
};

function Magnifier() {
  const from = (k: number) => [LENS_X + k * LENS_R, LENS_Y + k * LENS_R] as const;
  const [hx1, hy1] = from(0.74);
  const [hx2, hy2] = from(1.85);
  return (
    <svg
      className="absolute inset-0 overflow-visible"
      width={STAGE_WIDTH}
      height={STAGE_HEIGHT}
      viewBox={`0 0 ${STAGE_WIDTH} ${STAGE_HEIGHT}`}
      style={{ filter: 'drop-shadow(0 22px 44px rgb(185 28 28 / 0.22))' }}
    >
      <defs>
        <radialGradient id="cv-glass" cx="50%" cy="42%" r="55%">
          <stop offset="0%" stopColor="#fff" stopOpacity="0.65" />
          <stop offset="55%" stopColor="#FCE7E7" stopOpacity="0.32" />
          <stop offset="100%" stopColor="#B91C1C" stopOpacity="0.12" />
        </radialGradient>
        <linearGradient id="cv-ring" x1="0" y1="0" x2="1" y2="1">
          <stop offset="0%" stopColor="#7F1D1D" />
          <stop offset="50%" stopColor="#B91C1C" />
          <stop offset="100%" stopColor="#5C1010" />
        </linearGradient>
        <radialGradient id="cv-highlight" cx="35%" cy="28%" r="35%">
          <stop offset="0%" stopColor="#fff" stopOpacity="0.85" />
          <stop offset="100%" stopColor="#fff" stopOpacity="0" />
        </radialGradient>
      </defs>
      <line x1={hx1} y1={hy1} x2={hx2} y2={hy2} stroke="url(#cv-ring)" strokeWidth={16} strokeLinecap="round" />
      <line
        x1={hx1 - 1.5}
        y1={hy1 - 1.5}
        x2={hx2 - 1.5}
        y2={hy2 - 1.5}
        stroke="#fff"
        strokeOpacity={0.18}
        strokeWidth={3}
        strokeLinecap="round"
      />
      <circle cx={LENS_X} cy={LENS_Y} r={LENS_R} fill="url(#cv-glass)" />
      <circle cx={LENS_X} cy={LENS_Y} r={LENS_R} fill="none" stroke="url(#cv-ring)" strokeWidth={10} />
      <circle cx={LENS_X} cy={LENS_Y} r={LENS_R - 5} fill="none" stroke="#fff" strokeOpacity={0.45} strokeWidth={1} />
      <ellipse cx={208} cy={84} rx={14} ry={7} transform="rotate(-30 208 84)" fill="url(#cv-highlight)" />
    </svg>
  );
}

export default function HeroAnimation() {
  const reduced = useReducedMotion();
  const digits = useMemo(heroDigits, []);
  const particles = useMemo(heroParticles, []);

  return (
    <div
      aria-hidden="true"
      data-testid="hero-animation"
      className={`relative max-w-full ${reduced ? '' : 'animate-lock-float'}`}
      style={{ width: STAGE_WIDTH, height: STAGE_HEIGHT }}
    >
      <div className="absolute inset-0 overflow-hidden">
        <div
          className="absolute inset-0"
          style={{
            background: `radial-gradient(60% 60% at ${LENS_X}px ${LENS_Y}px, rgb(185 28 28 / 0.1), transparent 70%)`,
          }}
        />

        {!reduced &&
          digits.map((d, i) => (
            <span
              key={i}
              className="animate-binary-stream-right absolute font-mono font-semibold"
              style={
                {
                  left: -20,
                  top: d.top,
                  fontSize: d.fontSize,
                  lineHeight: 1,
                  color: `rgb(185 28 28 / ${d.opacity})`,
                  animationDelay: `${d.delay}s`,
                  animationDuration: `${d.duration}s`,
                  '--travel': '620px',
                } as CSSProperties
              }
            >
              {d.char}
            </span>
          ))}

        {!reduced && (
          <div className="absolute" style={{ left: 302, top: 96, width: 278, height: 28 }}>
            {heroSamples.map((sample, i) => (
              <div key={sample} className="absolute inset-0 flex items-center">
                <span
                  className="animate-snippet-disintegrate font-mono text-[12px] font-bold whitespace-nowrap"
                  style={{ color: SAMPLE_COLOUR, animationDelay: `${i * SAMPLE_GAP_S + 0.8}s` }}
                >
                  {sample}
                </span>
              </div>
            ))}
          </div>
        )}

        {!reduced &&
          particles.map((p, i) => (
            <span
              key={i}
              className="animate-particle-disperse absolute rounded-full bg-brand"
              style={
                {
                  left: p.x,
                  top: p.y,
                  width: p.size,
                  height: p.size,
                  animationDelay: `${p.delay}s`,
                  animationDuration: `${p.duration}s`,
                  '--end-x': `${p.endX}px`,
                  '--end-y': `${p.endY}px`,
                } as CSSProperties
              }
            />
          ))}

        <span className="absolute bottom-[22px] left-[14px] font-mono text-[9px] font-bold tracking-[0.2em] whitespace-nowrap text-mute uppercase">
          ⤳ Read
        </span>
        <span
          className="absolute bottom-[22px] font-mono text-[9px] font-bold tracking-[0.2em] whitespace-nowrap text-brand/70 uppercase"
          style={{ left: 208 }}
        >
          Reveal
        </span>
        <span className="absolute right-[14px] bottom-[22px] font-mono text-[9px] font-bold tracking-[0.2em] whitespace-nowrap text-mute uppercase">
          Erase ⤳
        </span>

        <Magnifier />

        <div className="absolute overflow-hidden" style={lensStripStyle}>
          {(reduced ? heroSamples.slice(0, 1) : heroSamples).map((sample, i) => (
            <div key={sample} className="absolute inset-0 flex items-center justify-center">
              <span
                className={`font-mono text-[13px] font-bold tracking-[0.4px] whitespace-nowrap ${
                  reduced ? '' : 'animate-snippet-through-lens'
                } ${i === 0 ? 'hero-lens-first' : ''}`}
                style={{ color: SAMPLE_COLOUR, animationDelay: reduced ? undefined : `${i * SAMPLE_GAP_S}s` }}
              >
                {sample}
              </span>
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
