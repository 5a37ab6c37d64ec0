// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { RING_CIRCUMFERENCE, isAlarm, isCritical, ringGeometry, scoreAt, scoreBand, weightBars } from './scoreModel';

describe('scoreBand', () => {
  it.each([
    [0, 'Critical Exposure', 'brand'],
    [29, 'Critical Exposure', 'brand'],
    [30, 'Poor', 'brand'],
    [49, 'Poor', 'brand'],
    [50, 'Weak', 'warn'],
    [69, 'Weak', 'warn'],
    [70, 'OK', 'fg'],
    [84, 'OK', 'fg'],
    [85, 'Strong', 'success'],
    [100, 'Strong', 'success'],
  ])('%d is %s', (v, text, tone) => {
    expect(scoreBand(v)).toMatchObject({ text, tone });
  });

  it('carries the subtitles', () => {
    expect(scoreBand(10).subtitle).toBe(
      'Your data is exposed RIGHT NOW. Anyone with 30 seconds at your computer can see all of this.',
    );
    expect(scoreBand(40).subtitle).toBe("You're leaking a lot of identifiable data across multiple browsers.");
    expect(scoreBand(90).subtitle).toBe('Very little stored data. Keep it that way with auto-clean.');
  });
});

describe('levels', () => {
  it.each([
    [29, true, true],
    [30, true, false],
    [49, true, false],
    [50, false, false],
  ])('%d: alarm %s, critical %s', (v, alarm, critical) => {
    expect(isAlarm(v)).toBe(alarm);
    expect(isCritical(v)).toBe(critical);
  });
});

describe('weightBars', () => {
  const fills = (v: number) => weightBars(v).map((b) => b.weight / b.max);

  it('fills the first three bars by (100 − v) % and the logins bar below 50', () => {
    expect(weightBars(100).map((b) => [b.label, b.weight, b.max])).toEqual([
      ['History', 0, 40],
      ['Cookies', 0, 20],
      ['Trackers', 0, 20],
      ['Logins', 0, 6],
    ]);
    expect(fills(0)).toEqual([1, 1, 1, 1]);
    expect(fills(50)).toEqual([0.5, 0.5, 0.5, 0]);
    expect(fills(49).slice(3)).toEqual([1]);
  });
});

describe('ringGeometry', () => {
  it('puts the knob at 12 o’clock for 0 and 100 and at 6 o’clock for 50', () => {
    const empty = ringGeometry(0);
    expect(empty.dashOffset).toBeCloseTo(RING_CIRCUMFERENCE);
    expect(empty.knobX).toBeCloseTo(110);
    expect(empty.knobY).toBeCloseTo(22);
    const full = ringGeometry(100);
    expect(full.dashOffset).toBeCloseTo(0);
    expect(full.knobY).toBeCloseTo(22);
    const half = ringGeometry(50);
    expect(half.knobX).toBeCloseTo(110);
    expect(half.knobY).toBeCloseTo(198);
    expect(RING_CIRCUMFERENCE).toBeCloseTo(552.92, 2);
  });
});

describe('scoreAt', () => {
  it('runs from 100 to the score in 1.6 s, easing out', () => {
    expect(scoreAt(0, 0)).toBe(100);
    expect(scoreAt(0, 800)).toBe(13); // 1 − 0.5³ = 0.875
    expect(scoreAt(0, 1600)).toBe(0);
    expect(scoreAt(0, 5000)).toBe(0);
    expect(scoreAt(72, 1600)).toBe(72);
    expect(scoreAt(100, 700)).toBe(100);
  });
});
