import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ScanProgress } from '../records';
import { initialProgressState, scanProgressReducer, type ProgressState } from '../scan/progress';
import ScanningScreen from './ScanningScreen';

function progressFrom(...events: ScanProgress[]): ProgressState {
  return events.reduce((s, ev, i) => scanProgressReducer(s, { type: 'event', ev, key: i + 1 }), initialProgressState);
}

function counter(label: string): string {
  const term = screen.getByText(label, { selector: 'dt' });
  return term.parentElement!.querySelector('dd')!.textContent!;
}

describe('ScanningScreen', () => {
  it('starts with all stages waiting, empty counters, 0 % and an idle log', () => {
    render(<ScanningScreen ready={false} progress={initialProgressState} />);
    expect(screen.getByRole('region', { name: 'Scanning' })).toBeInTheDocument();
    for (const label of ['URLs', 'Files', 'Cookies', 'AI prompts flagged']) expect(counter(label)).toBe('—');
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '0');
    expect(screen.getByText('0%')).toBeInTheDocument();
    expect(screen.getByTestId('scan-status').textContent).toBe('Waiting for scanner…');
    expect(within(screen.getByRole('log')).getByRole('listitem').textContent).toBe('› awaiting first read…');
    const rows = within(screen.getByRole('list', { name: 'Scan stages' })).getAllByRole('listitem');
    expect(rows.map((r) => r.getAttribute('data-status'))).toEqual(['waiting', 'waiting', 'waiting', 'waiting', 'waiting']);
  });

  it('writes its fixed texts for a PC', () => {
    render(<ScanningScreen progress={initialProgressState} />);
    expect(screen.getByText('Privacy Scan in Progress')).toBeInTheDocument();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Scanning this PC…');
    expect(screen.getByText(/^Reading installed browsers/).textContent).toBe(
      'Reading installed browsers, AI desktop apps, their caches and IndexedDB stores, and OS temp folders. ' +
        'Then running flagged hits through an on-device classifier. Nothing leaves this PC.',
    );
    expect(screen.getByText('on-device AI')).toBeInTheDocument();
    expect(screen.getByText('running locally · 0 bytes sent to any server')).toBeInTheDocument();
    expect(screen.getByText('corvane ▸ live scan log')).toBeInTheDocument();
    expect(screen.getByText('🔒 Your data is being read, never written. No network calls. No telemetry.')).toBeInTheDocument();
  });

  it('shows the counters with digit grouping, the current stage and the newest reads', () => {
    const progress = progressFrom(
      { stage: 'browsers', status: 'started', label: 'Browser histories' },
      { stage: 'browsers', status: 'active', label: 'Chrome', path: 'History database' },
      { stage: 'browsers', status: 'active', counts: { urls: 12345, cookies: 0, passwords: 3, trackers: 1 } },
      { stage: 'ai_history', status: 'started', label: 'AI conversation caches' },
      { stage: 'ai_history', status: 'active', label: 'Cursor IDE', path: 'App data dir' },
    );
    render(<ScanningScreen ready={false} progress={progress} />);
    expect(counter('URLs')).toBe((12345).toLocaleString());
    expect(counter('Cookies')).toBe('0');
    expect(counter('Files')).toBe('—');
    expect(screen.getByTestId('scan-status').textContent).toBe('🌐 Browser histories — Cursor IDE…');
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '20');
    const lines = within(screen.getByRole('log')).getAllByRole('listitem');
    expect(lines.map((l) => l.textContent)).toEqual(['› [Cursor IDE] App data dir▍', '› [Chrome] History database']);
    const active = screen.getByText('Browser histories', { selector: 'span' }).closest('li')!;
    expect(within(active).getByText('live')).toBeInTheDocument();
  });

  it('caps the bar at 95 % until the scan calls are over, then shows 100 % and "Finalising…"', () => {
    const all = (['browsers', 'url_classify', 'ai_history', 'ai_prompts', 'score'] as const).map(
      (stage): ScanProgress => ({ stage, status: 'done' }),
    );
    const progress = progressFrom(...all);
    const { rerender } = render(<ScanningScreen ready={false} progress={progress} />);
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '95');
    expect(screen.getByTestId('scan-status').textContent).toBe('Waiting for scanner…');
    rerender(<ScanningScreen ready progress={progress} />);
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '100');
    expect(screen.getByTestId('scan-status').textContent).toBe('Finalising…');
    const rows = within(screen.getByRole('list', { name: 'Scan stages' })).getAllByRole('listitem');
    for (const row of rows) expect(row.textContent).toContain('✓');
  });

  it('shows a failed scan and a way back', () => {
    const onBack = vi.fn();
    render(<ScanningScreen ready={false} progress={initialProgressState} failed onBack={onBack} />);
    const alert = screen.getByRole('alert');
    expect(alert).toHaveTextContent('The scan could not finish.');
    fireEvent.click(within(alert).getByRole('button', { name: 'Back to start' }));
    expect(onBack).toHaveBeenCalledTimes(1);
  });
});
