// The privacy-score card's model: the band of a shown value, its alarm and
// critical levels, the four weight bars, the ring's geometry and the eased
// value of the run from 100 down (or up) to the score.

export type BandTone = 'brand' | 'warn' | 'fg' | 'success';

export interface ScoreBand {
  text: string;
  tone: BandTone;
  subtitle: string;
}

export function scoreBand(v: number): ScoreBand {
  if (v < 30)
    return {
      text: 'Critical Exposure',
      tone: 'brand',
      subtitle: 'Your data is exposed RIGHT NOW. Anyone with 30 seconds at your computer can see all of this.',
    };
  if (v < 50)
    return {
      text: 'Poor',
      tone: 'brand',
      subtitle: "You're leaking a lot of identifiable data across multiple browsers.",
    };
  if (v < 70)
    return { text: 'Weak', tone: 'warn', subtitle: 'Some traces are stacking up. Worth cleaning before they grow.' };
  if (v < 85) return { text: 'OK', tone: 'fg', subtitle: 'Modest exposure. Routine cleanup recommended.' };
  return { text: 'Strong', tone: 'success', subtitle: 'Very little stored data. Keep it that way with auto-clean.' };
}

/** Below 50 the card glows and the ring gets its halo. */
export const isAlarm = (v: number): boolean => v < 50;
/** Below 30 the radar turns and the status reads "Live threat". */
export const isCritical = (v: number): boolean => v < 30;

export interface WeightBarModel {
  label: string;
  weight: number;
  max: number;
}

const clamp = (x: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, x));

/** The four bars under the score; they follow the shown value only. */
export function weightBars(v: number): WeightBarModel[] {
  return [
    { label: 'History', weight: clamp(40 - 0.4 * v, 0, 40), max: 40 },
    { label: 'Cookies', weight: clamp(20 - 0.2 * v, 0, 20), max: 20 },
    { label: 'Trackers', weight: clamp(20 - 0.2 * v, 0, 20), max: 20 },
    { label: 'Logins', weight: isAlarm(v) ? 6 : 0, max: 6 },
  ];
}

export const RING_RADIUS = 88;
export const RING_CENTRE = 110;
export const RING_CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;

/** The arc's dash offset and the knob's centre for a shown value. */
export function ringGeometry(v: number): { dashOffset: number; knobX: number; knobY: number } {
  const a = ((-90 + (360 * v) / 100) * Math.PI) / 180;
  return {
    dashOffset: RING_CIRCUMFERENCE * (1 - v / 100),
    knobX: RING_CENTRE + RING_RADIUS * Math.cos(a),
    knobY: RING_CENTRE + RING_RADIUS * Math.sin(a),
  };
}

export const SCORE_RUN_MS = 1600;

/** Ease-out cubic. */
export const easeOutCubic = (p: number): number => 1 - (1 - p) ** 3;

/** The value shown `elapsed` ms into the run from 100 to `score`. */
export function scoreAt(score: number, elapsed: number): number {
  const p = Math.min(1, Math.max(0, elapsed / SCORE_RUN_MS));
  return Math.round(100 + (score - 100) * easeOutCubic(p));
}
