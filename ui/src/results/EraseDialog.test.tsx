import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { formatCount } from '../lib/formatCount';
import { browserScan, multiScan } from '../test/scanFixtures';
import EraseDialog from './EraseDialog';
import ToggleSwitch from './ToggleSwitch';

const sites = (n: number) => Array.from({ length: n }, (_, i) => ({ host: `site${i}.com`, visit_count: 100 - i }));

const SCAN = multiScan([browserScan('Chrome', { top_sites: sites(7) })], {
  total_history: 12000,
  total_cookies: 900,
  total_third_party: 150,
  total_passwords: 4,
  total_autofill: 60,
});

function open(scan = SCAN) {
  const onCancel = vi.fn();
  const onConfirm = vi.fn();
  render(<EraseDialog scan={scan} onCancel={onCancel} onConfirm={onConfirm} />);
  return { onCancel, onConfirm, dialog: screen.getByRole('dialog', { name: 'Customize your erase' }) };
}

const total = () => screen.getByTestId('erase-total').textContent;
const candidate = (host: string) => screen.getAllByTestId('keep-candidate').find((b) => b.getAttribute('data-host') === host)!;

describe('EraseDialog', () => {
  it('starts with the defaults: five kept sites, every switch on but saved logins', () => {
    const { dialog } = open();
    const candidates = screen.getAllByTestId('keep-candidate');
    expect(candidates).toHaveLength(7);
    expect(candidates.filter((c) => c.getAttribute('aria-pressed') === 'true')).toHaveLength(5);
    expect(candidate('site0.com')).toHaveTextContent('✓ Keep');
    expect(candidate('site6.com')).toHaveTextContent('+ Add');
    expect(screen.getByTestId('erase-kept')).toHaveTextContent('5 sites');

    const switches = within(dialog).getAllByRole('switch');
    expect(switches.map((s) => [s.getAttribute('aria-label'), s.getAttribute('aria-checked')])).toEqual([
      ['Browser history', 'true'],
      ['Tracking cookies', 'true'],
      ['Other cookies', 'true'],
      ['Search query history', 'true'],
      ['Form autofill', 'true'],
      ['Saved browser logins', 'false'],
    ]);
    expect(total()).toBe(formatCount(12000 + 150 + 750 + 60));
    expect(dialog).toHaveTextContent(`${formatCount(12000)} entries across 1 browser`);
    expect(dialog).toHaveTextContent('750 first-party (sites you keep are excluded)');
    expect(dialog).toHaveTextContent('4 passwords saved in the browser — usually safer to keep');
  });

  it('updates the total with the switches; search history adds nothing', () => {
    const { dialog } = open();
    for (const s of within(dialog).getAllByRole('switch')) {
      if (s.getAttribute('aria-checked') === 'true') fireEvent.click(s);
    }
    expect(total()).toBe('0');
    fireEvent.click(screen.getByRole('switch', { name: 'Search query history' }));
    expect(total()).toBe('0');
    fireEvent.click(screen.getByRole('switch', { name: 'Saved browser logins' }));
    expect(total()).toBe('4');
    expect(screen.getByRole('switch', { name: 'Saved browser logins' })).toHaveAttribute('aria-checked', 'true');
  });

  it('confirms the switches and the kept sites in the order they entered the set', () => {
    const { onConfirm } = open();
    fireEvent.click(candidate('site1.com'));
    expect(screen.getByTestId('erase-kept')).toHaveTextContent('4 sites');
    fireEvent.click(candidate('site6.com'));
    fireEvent.click(candidate('site1.com'));
    fireEvent.click(screen.getByRole('switch', { name: 'Tracking cookies' }));
    fireEvent.click(screen.getByRole('button', { name: 'ERASE SELECTED →' }));
    expect(onConfirm).toHaveBeenCalledWith({
      history: true,
      cookies_third_party: false,
      cookies_first_party: true,
      search_history: true,
      autofill: true,
      saved_logins: false,
      keep_signed_in_hosts: ['site0.com', 'site2.com', 'site3.com', 'site4.com', 'site6.com', 'site1.com'],
    });
  });

  it('cancels from the Cancel and Close buttons', () => {
    const { onCancel, onConfirm } = open();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onCancel).toHaveBeenCalledTimes(2);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it('takes candidates from every browser, installed or not, and words the browser count', () => {
    const scan = multiScan(
      [browserScan('Chrome', { top_sites: sites(10) }), browserScan('Edge', { installed: false, top_sites: [{ host: 'edge-only.com', visit_count: 500 }] }), browserScan('Brave', { top_sites: sites(10) })],
      { total_third_party: 50, total_cookies: 10 },
    );
    const { dialog } = open(scan);
    const candidates = screen.getAllByTestId('keep-candidate');
    expect(candidates).toHaveLength(11);
    expect(candidates[0]).toHaveAttribute('data-host', 'edge-only.com');
    expect(dialog).toHaveTextContent('0 entries across 2 browsers');
    expect(dialog).toHaveTextContent('0 first-party (sites you keep are excluded)');
  });
});

describe('ToggleSwitch', () => {
  it('reports the opposite of its state', () => {
    const onChange = vi.fn();
    const { rerender } = render(<ToggleSwitch on={false} onChange={onChange} ariaLabel="Thing" />);
    fireEvent.click(screen.getByRole('switch', { name: 'Thing' }));
    expect(onChange).toHaveBeenLastCalledWith(true);
    rerender(<ToggleSwitch on onChange={onChange} ariaLabel="Thing" />);
    expect(screen.getByRole('switch')).toHaveAttribute('aria-checked', 'true');
    fireEvent.click(screen.getByRole('switch'));
    expect(onChange).toHaveBeenLastCalledWith(false);
  });
});
