import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import App from './App';
import { fake } from './test/fakeBridge';

vi.mock('./bridge', async () => (await import('./test/fakeBridge')).bridgeModule);

const SCAN = {
  browsers: [],
  total_history: 10,
  total_cookies: 4,
  total_third_party: 1,
  total_passwords: 0,
  total_autofill: 0,
  installed_count: 2,
};
const CLASSIFY = { flagged: [], total_urls_scanned: 10, category_counts: [], used_foundation_models: false };
const AI_HISTORY = { tools: [], total_disk_bytes: 0, total_conversations: 0, installed_count: 0 };
const PROMPTS = { flagged: [], total_prompts_scanned: 0, total_files_scanned: 0, category_counts: [], source_counts: [] };

function answerAll() {
  fake.on('scan_browsers', SCAN);
  fake.on('classify_history', CLASSIFY);
  fake.on('scan_ai_history', AI_HISTORY);
  fake.on('classify_ai_prompts', PROMPTS);
  fake.on('privacy_score', 72);
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function emit(payload: object) {
  act(() => fake.emit('scan-progress', payload));
}

async function pressScan() {
  fireEvent.click(screen.getByRole('button', { name: 'BEGIN PRIVACY SCAN' }));
}

describe('App', () => {
  beforeEach(() => {
    fake.reset();
    vi.useFakeTimers({
      now: 0,
      toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'Date'],
    });
  });
  afterEach(() => vi.useRealTimers());

  it('runs a scan from the welcome view through the scanning view to the results', async () => {
    answerAll();
    render(<App />);
    await advance(0);
    expect(screen.getByRole('region', { name: 'Welcome' })).toBeInTheDocument();
    expect(fake.listenerCount('scan-progress')).toBe(1);

    await pressScan();
    // The scanning view is up before any command goes out.
    expect(screen.getByRole('region', { name: 'Scanning' })).toBeInTheDocument();
    expect(fake.commands()).toEqual(['is_running_from_dmg']);

    await advance(40);
    // The four scan calls, together and in no promised order.
    const scanCalls = fake.calls.slice(1);
    expect(scanCalls.map((c) => c.cmd).sort()).toEqual(['classify_ai_prompts', 'classify_history', 'scan_ai_history', 'scan_browsers']);
    const start = Math.min(...scanCalls.map((c) => c.at));
    expect(scanCalls.every((c) => c.at === start)).toBe(true);

    emit({ stage: 'browsers', status: 'started', label: 'Browser histories' });
    emit({ stage: 'browsers', status: 'active', label: 'Chrome', path: 'History database' });
    emit({ stage: 'browsers', status: 'active', counts: { urls: 10, cookies: 4, passwords: 0, trackers: 1 } });
    expect(within(screen.getByRole('log')).getAllByRole('listitem')[0].textContent).toBe('› [Chrome] History database▍');
    for (const stage of ['browsers', 'url_classify', 'ai_history', 'ai_prompts', 'score']) emit({ stage, status: 'done' });
    // All stages report done, but the calls are not over: the bar holds at 95 %.
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '95');

    await advance(start + 1200 - Date.now());
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '100');
    expect(fake.commands()).not.toContain('privacy_score');

    await advance(700);
    const scoreCall = fake.calls.find((c) => c.cmd === 'privacy_score')!;
    expect(scoreCall.at - start).toBe(1900);
    expect(scoreCall.args).toEqual({ scan: SCAN });

    await advance(0);
    expect(screen.getByRole('region', { name: 'Results' })).toBeInTheDocument();
    // The score card counts down from 100 to the score in 1.6 s.
    expect(screen.getByTestId('privacy-score')).toHaveTextContent('100');
    await advance(1700);
    expect(screen.getByTestId('privacy-score')).toHaveTextContent('72');
  });

  it('still reaches the results when an optional call fails', async () => {
    answerAll();
    fake.reject('classify_ai_prompts', 'scan task failed: panicked');
    render(<App />);
    await advance(0);
    await pressScan();
    await advance(2000);
    expect(screen.getByRole('region', { name: 'Results' })).toBeInTheDocument();
    expect(screen.queryByText(/panicked/)).toBeNull();
  });

  it('stops on a failed browser scan, says so and goes back to the welcome view', async () => {
    answerAll();
    fake.reject('scan_browsers', 'scan exploded');
    render(<App />);
    await advance(0);
    await pressScan();
    emit({ stage: 'browsers', status: 'done' });
    await advance(5000);
    expect(screen.getByRole('region', { name: 'Scanning' })).toBeInTheDocument();
    // It says the scan stopped, never what the native side answered.
    expect(screen.getByRole('alert')).toHaveTextContent('The scan could not finish.');
    expect(screen.queryByText(/scan exploded/)).toBeNull();
    expect(fake.commands()).not.toContain('privacy_score');
    expect(Number(screen.getByRole('progressbar').getAttribute('aria-valuenow'))).toBeLessThanOrEqual(95);

    fireEvent.click(screen.getByRole('button', { name: 'Back to start' }));
    expect(screen.getByRole('region', { name: 'Welcome' })).toBeInTheDocument();

    // The next scan starts from a fresh progress state.
    answerAll();
    await pressScan();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('› awaiting first read…')).toBeInTheDocument();
    expect(within(screen.getByRole('list', { name: 'Scan stages' })).getAllByRole('listitem')[0]).toHaveAttribute(
      'data-status',
      'waiting',
    );
    await advance(2000);
    expect(screen.getByRole('region', { name: 'Results' })).toBeInTheDocument();
  });

  it('stays on the scanning view with a message when the score call fails', async () => {
    answerAll();
    fake.reject('privacy_score', 'invalid args');
    render(<App />);
    await advance(0);
    await pressScan();
    await advance(2000);
    expect(screen.getByRole('alert')).toHaveTextContent('The scan could not finish.');
    expect(screen.queryByText(/invalid args/)).toBeNull();
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '0');
  });

  it('re-runs: back to the welcome view, then a fresh scan with one listener for the page', async () => {
    answerAll();
    render(<App />);
    await advance(0);
    await pressScan();
    emit({ stage: 'browsers', status: 'active', label: 'Chrome', path: 'Cookie jar' });
    await advance(2000);
    fireEvent.click(screen.getByRole('button', { name: 'Re-run scan ↻' }));
    expect(screen.getByRole('region', { name: 'Welcome' })).toBeInTheDocument();

    await pressScan();
    expect(screen.getByText('› awaiting first read…')).toBeInTheDocument();
    await advance(2000);
    expect(screen.getByRole('region', { name: 'Results' })).toBeInTheDocument();
    expect(fake.listenerCount('scan-progress')).toBe(1);
    expect(fake.commands().filter((c) => c === 'scan_browsers')).toHaveLength(2);
  });

  it('opens the erase dialog over the results and closes it on cancel and confirm', async () => {
    answerAll();
    render(<App />);
    await advance(0);
    await pressScan();
    await advance(2000);
    const wipeButtons = () => screen.getAllByRole('button', { name: 'CUSTOMIZE & WIPE' });
    // Two ways in: the header and the call-to-action panel.
    expect(wipeButtons()).toHaveLength(2);
    fireEvent.click(wipeButtons()[0]);
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByTestId('erase-notice')).toBeNull();

    fireEvent.click(wipeButtons()[1]);
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'ERASE SELECTED →' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('region', { name: 'Results' })).toBeInTheDocument();
    // Confirming must not pass for a finished erase: nothing was touched.
    const notice = screen.getByTestId('erase-notice');
    expect(notice).toHaveTextContent('Nothing was erased.');
    expect(notice).toHaveTextContent('Erasing is not available in this version');
    expect(fake.commands().filter((c) => !['is_running_from_dmg', 'scan_browsers', 'classify_history', 'scan_ai_history', 'classify_ai_prompts', 'privacy_score'].includes(c))).toEqual([]);
    fireEvent.click(within(notice).getByRole('button', { name: 'Dismiss' }));
    expect(screen.queryByTestId('erase-notice')).toBeNull();
  });

  it('drops the erase notice when the scan is run again', async () => {
    answerAll();
    render(<App />);
    await advance(0);
    await pressScan();
    await advance(2000);
    fireEvent.click(screen.getAllByRole('button', { name: 'CUSTOMIZE & WIPE' })[0]);
    fireEvent.click(screen.getByRole('button', { name: 'ERASE SELECTED →' }));
    expect(screen.getByTestId('erase-notice')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Re-run scan ↻' }));
    await pressScan();
    await advance(2000);
    expect(screen.getByRole('region', { name: 'Results' })).toBeInTheDocument();
    expect(screen.queryByTestId('erase-notice')).toBeNull();
  });

  it('removes its progress listener when it goes away', async () => {
    const { unmount } = render(<App />);
    await advance(0);
    expect(fake.listenerCount('scan-progress')).toBe(1);
    unmount();
    expect(fake.listenerCount('scan-progress')).toBe(0);
  });
});
