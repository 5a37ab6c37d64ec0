import { describe, expect, it } from 'vitest';
import { seededRandom } from './seededRandom';

describe('seededRandom', () => {
  it('runs the state 170210, 134427, 207304 from seed 13', () => {
    const next = seededRandom(13);
    expect([next(), next(), next()].map((x) => Math.round(x * 233280))).toEqual([170210, 134427, 207304]);
  });

  it('yields values in [0, 1) and repeats for the same seed', () => {
    const a = seededRandom(37);
    const b = seededRandom(37);
    for (let i = 0; i < 1000; i++) {
      const x = a();
      expect(x).toBe(b());
      expect(x).toBeGreaterThanOrEqual(0);
      expect(x).toBeLessThan(1);
    }
  });
});
