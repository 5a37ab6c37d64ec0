import { act, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import PrivacyScoreCard from './PrivacyScoreCard';

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const card = () => screen.getByTestId('privacy-score-card');
const part = (name: string) => card().querySelector(`[data-part="${name}"]`);
const fills = () => [...card().querySelectorAll('[data-bar] [data-fill]')].map((el) => el.getAttribute('data-fill'));

describe('PrivacyScoreCard', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
  });

  it('stays at 100 for a score of 100: Strong, full ring, empty bars, steady "Scanned"', async () => {
    render(<PrivacyScoreCard score={100} />);
    await advance(2000);
    expect(screen.getByTestId('privacy-score')).toHaveTextContent('100');
    expect(card()).toHaveAttribute('data-band', 'Strong');
    expect(card()).toHaveTextContent('Very little stored data. Keep it that way with auto-clean.');
    expect(Number(part('arc')!.getAttribute('stroke-dashoffset'))).toBeCloseTo(0);
    expect(fills()).toEqual(['0.0', '0.0', '0.0', '0.0']);
    expect(screen.getByTestId('score-status')).toHaveTextContent('Scanned');
    expect(part('halo')).toBeNull();
    expect(part('radar')).toBeNull();
  });

  it('runs a score of 0 down from 100 through every band in 1.6 s', async () => {
    render(<PrivacyScoreCard score={0} />);
    expect(screen.getByTestId('privacy-score')).toHaveTextContent('100');
    const bands = new Set<string>();
    for (let t = 0; t < 1700; t += 16) {
      await advance(16);
      bands.add(card().getAttribute('data-band')!);
    }
    expect([...bands]).toEqual(['Strong', 'OK', 'Weak', 'Poor', 'Critical Exposure']);
    expect(screen.getByTestId('privacy-score')).toHaveTextContent('0');
    expect(part('halo')).not.toBeNull();
    expect(part('radar')).not.toBeNull();
    expect(screen.getByTestId('score-status')).toHaveTextContent('Live threat');
    expect(fills()).toEqual(['100.0', '100.0', '100.0', '100.0']);
    expect(Number(part('arc')!.getAttribute('stroke-dashoffset'))).toBeCloseTo(2 * Math.PI * 88);
    expect(Number(part('knob')!.getAttribute('cx'))).toBeCloseTo(110);
    expect(Number(part('knob')!.getAttribute('cy'))).toBeCloseTo(22);
  });

  it.each([
    [50, 'Weak', false, '0.0'],
    [49, 'Poor', true, '100.0'],
    [30, 'Poor', true, '100.0'],
  ])('ends a score of %d in %s (halo %s, logins bar %s)', async (score, band, halo, logins) => {
    render(<PrivacyScoreCard score={score} />);
    await advance(1800);
    expect(screen.getByTestId('privacy-score')).toHaveTextContent(String(score));
    expect(card()).toHaveAttribute('data-band', band);
    expect(part('halo') !== null).toBe(halo);
    expect(part('radar')).toBeNull();
    expect(fills()[3]).toBe(logins);
  });

  it('starts again from 100 when the score changes', async () => {
    const { rerender } = render(<PrivacyScoreCard score={60} />);
    await advance(1800);
    expect(screen.getByTestId('privacy-score')).toHaveTextContent('60');
    rerender(<PrivacyScoreCard score={20} />);
    await advance(16);
    expect(Number(screen.getByTestId('privacy-score').textContent)).toBeGreaterThan(90);
    await advance(1800);
    expect(screen.getByTestId('privacy-score')).toHaveTextContent('20');
  });
});
