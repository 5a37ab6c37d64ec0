import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { formatCount } from '../lib/formatCount';
import TrackerRow from './TrackerRow';

const N1234 = formatCount(1234);

function renderRows(rows: { host: string; cookies: number }[]) {
  render(
    <ul>
      {rows.map((r) => (
        <TrackerRow key={r.host} host={r.host} cookies={r.cookies} />
      ))}
    </ul>,
  );
  return screen.getAllByTestId('tracker-row');
}

describe('TrackerRow', () => {
  it('opens the profile on a click and closes it again', () => {
    const [row] = renderRows([{ host: 'ad.doubleclick.net', cookies: 1234 }]);
    const button = within(row).getByRole('button');
    expect(button).toHaveAttribute('aria-expanded', 'false');
    expect(button).toHaveTextContent('ad.doubleclick.net');
    expect(button).toHaveTextContent('— Google DoubleClick');
    expect(button).toHaveTextContent(`${N1234} cookies`);
    expect(within(row).queryByText('What they collect about you')).toBeNull();

    fireEvent.click(button);
    expect(button).toHaveAttribute('aria-expanded', 'true');
    expect(row).toHaveAttribute('data-expanded', 'true');
    expect(within(row).getByText('🎯 Ad network')).toBeInTheDocument();
    expect(within(row).getByText('🏢 Google (Alphabet)')).toBeInTheDocument();
    expect(within(row).getByText('📍 United States')).toBeInTheDocument();
    expect(within(row).getByText(`🍪 ${N1234} on your disk`)).toBeInTheDocument();
    expect(within(row).getAllByRole('listitem')).toHaveLength(4);

    fireEvent.click(button);
    expect(button).toHaveAttribute('aria-expanded', 'false');
    expect(within(row).queryByText('What they collect about you')).toBeNull();
  });

  it('shows Amazon Advertising with its own emoji and its category chip', () => {
    const [row] = renderRows([{ host: 'aax.amazon-adsystem.com', cookies: 3 }]);
    const button = within(row).getByRole('button');
    expect(button.textContent?.startsWith('🛒')).toBe(true);
    fireEvent.click(button);
    expect(within(row).getByText('🔁 Retargeting')).toBeInTheDocument();
  });

  it('shows the fallback for an unknown domain and always the plural', () => {
    const [row] = renderRows([{ host: 'px.tiny-tracker.io', cookies: 1 }]);
    const button = within(row).getByRole('button');
    expect(button).toHaveTextContent('1 cookies');
    expect(button).toHaveTextContent('— tiny-tracker.io');
    fireEvent.click(button);
    expect(within(row).getByText('🎯 Ad network')).toBeInTheDocument();
    expect(within(row).getByText('🏢 Unknown')).toBeInTheDocument();
    expect(within(row).getByText('📍 Unknown')).toBeInTheDocument();
    expect(within(row).getByText('🍪 1 on your disk')).toBeInTheDocument();
    expect(within(row).getByText("Page visits where this domain's script loaded")).toBeInTheDocument();
  });

  it('keeps two hosts of one site as two rows with the same profile, opening independently', () => {
    const rows = renderRows([
      { host: 'a.criteo.com', cookies: 5 },
      { host: 'b.criteo.com', cookies: 2 },
    ]);
    expect(rows).toHaveLength(2);
    for (const row of rows) expect(within(row).getByRole('button')).toHaveTextContent('— Criteo');
    fireEvent.click(within(rows[1]).getByRole('button'));
    expect(rows[0]).toHaveAttribute('data-expanded', 'false');
    expect(rows[1]).toHaveAttribute('data-expanded', 'true');
  });
});
