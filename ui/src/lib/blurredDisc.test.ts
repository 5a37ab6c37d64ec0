import { describe, expect, it } from 'vitest';
import { blurredDisc, insideShare } from './blurredDisc';

const alphas = (image: string) => [...image.matchAll(/\/ ([\d.]+)\)/g)].map((m) => Number(m[1]));

describe('blurredDisc', () => {
  it('keeps the disc opaque at its centre, half as strong at its edge and nothing three deviations out', () => {
    expect(insideShare(0, 260, 64)).toBeCloseTo(1, 3);
    // A straight edge would give exactly one half; the disc's curve takes a little.
    expect(insideShare(260, 260, 64)).toBeGreaterThan(0.4);
    expect(insideShare(260, 260, 64)).toBeLessThan(0.5);
    expect(insideShare(260 + 3 * 64, 260, 64)).toBeLessThan(0.002);
    // A light blur keeps the disc nearly sharp.
    expect(insideShare(180, 260, 16)).toBeCloseTo(1, 3);
    expect(insideShare(340, 260, 16)).toBeCloseTo(0, 3);
  });

  it('draws the glow of a 520 px disc at 10 % blurred by 64 px in a 904 px box, fading outwards', () => {
    const glow = blurredDisc(260, 64, [185, 28, 28], 0.1);
    expect(glow.size).toBe(904);
    expect(glow.backgroundImage.startsWith('radial-gradient(closest-side, rgb(185 28 28 / 0.1000) 0.00%')).toBe(true);
    expect(glow.backgroundImage.endsWith('rgb(185 28 28 / 0.0000) 100.00%)')).toBe(true);
    const a = alphas(glow.backgroundImage);
    expect(a).toHaveLength(25);
    for (let i = 1; i < a.length; i++) expect(a[i]).toBeLessThanOrEqual(a[i - 1]);
  });
});
