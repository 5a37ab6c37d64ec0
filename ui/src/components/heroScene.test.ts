import { describe, expect, it } from 'vitest';
import { heroDigits, heroParticles } from './heroScene';

describe('hero scene', () => {
  it('draws 48 digits from seed 13; the first is a 15 px "1" about 136.5 px down', () => {
    const digits = heroDigits();
    expect(digits).toHaveLength(48);
    expect(digits[0].char).toBe('1');
    expect(digits[0].top).toBeCloseTo(12 + (134427 / 233280) * 216, 6);
    expect(digits[0].top).toBeCloseTo(136.5, 0);
    expect(digits[0].fontSize).toBe(15);
    for (const d of digits) {
      expect(d.top).toBeGreaterThanOrEqual(12);
      expect(d.top).toBeLessThan(228);
      expect(d.delay).toBeLessThan(5);
      expect(d.duration).toBeGreaterThanOrEqual(4.5);
      expect(d.opacity).toBeLessThan(0.5);
    }
  });

  it('draws 34 particles from seed 37, the same set each time', () => {
    const particles = heroParticles();
    expect(particles).toHaveLength(34);
    expect(heroParticles()).toEqual(particles);
    for (const p of particles) {
      const distance = Math.hypot(p.endX, p.endY);
      expect(distance).toBeGreaterThanOrEqual(60 - 1e-9);
      expect(distance).toBeLessThan(150);
      expect(p.endX).toBeGreaterThan(0);
      expect(p.delay).toBeLessThan(9.6);
    }
  });
});
