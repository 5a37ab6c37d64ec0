import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { formatCount } from '../lib/formatCount';
import type { ClassifyResult, SensitiveHit } from '../records';
import UrlClassifierSection from './UrlClassifierSection';

function urlHit(fields: Partial<SensitiveHit>): SensitiveHit {
  return {
    url: 'https://clinic.example.com/results',
    title: 'Test results',
    host: 'clinic.example.com',
    last_visit_unix: null,
    browser: 'Chrome',
    category: 'Health',
    emoji: '🩺',
    score: 8,
    reason: 'medical',
    ...fields,
  };
}

function classify(flagged: SensitiveHit[], extra: Partial<ClassifyResult> = {}): ClassifyResult {
  return { flagged, total_urls_scanned: 20000, category_counts: [], used_foundation_models: false, ...extra };
}

describe('UrlClassifierSection', () => {
  it('renders nothing for no result or no flagged address', () => {
    const { container, rerender } = render(<UrlClassifierSection result={null} />);
    expect(container).toBeEmptyDOMElement();
    rerender(<UrlClassifierSection result={classify([])} />);
    expect(container).toBeEmptyDOMElement();
  });

  it('blurs each address until its Reveal button is pressed; the text itself does nothing', () => {
    const long = 'https://example.com/' + 'a'.repeat(180);
    render(<UrlClassifierSection result={classify([urlHit({ url: long }), urlHit({ title: '' })])} />);
    const rows = screen.getAllByTestId('flagged-url');
    const text = within(rows[0]).getByTestId('flagged-url-text');
    expect(text.textContent).toBe(long.slice(0, 109) + '…');
    fireEvent.click(text);
    expect(rows[0]).toHaveAttribute('data-revealed', 'false');

    const reveal = within(rows[0]).getByTestId('flagged-url-reveal');
    expect(reveal).toHaveAccessibleName('Reveal');
    fireEvent.click(reveal);
    expect(rows[0]).toHaveAttribute('data-revealed', 'true');
    expect(reveal).toHaveAccessibleName('Hide');
    expect(rows[1]).toHaveAttribute('data-revealed', 'false');
    fireEvent.click(reveal);
    expect(rows[0]).toHaveAttribute('data-revealed', 'false');

    expect(within(rows[0]).getByText('Test results')).toBeInTheDocument();
    expect(within(rows[1]).queryByText('Test results')).toBeNull();
  });

  it('words the header by classifier and cuts the categories to eight', () => {
    const categories = Array.from({ length: 10 }, (_, i) => [`Cat ${i}`, 1] as [string, number]);
    const { rerender } = render(<UrlClassifierSection result={classify([urlHit({})], { category_counts: categories })} />);
    const region = () => screen.getByRole('region', { name: 'AI Privacy Classifier' });
    expect(region()).toHaveTextContent('RULE-BASED');
    expect(region()).toHaveTextContent('The 1 URLs you’d least like read out loud.');
    expect(region()).toHaveTextContent(`Classified 100% on this device from ${formatCount(20000)} URLs. Nothing left this PC.`);
    expect(screen.getByText('Cat 7 ×1')).toBeInTheDocument();
    expect(screen.queryByText('Cat 8 ×1')).toBeNull();

    rerender(<UrlClassifierSection result={classify([urlHit({})], { used_foundation_models: true })} />);
    expect(region()).toHaveTextContent('APPLE INTELLIGENCE');
    expect(region()).toHaveTextContent('Classified by Apple’s on-device language model from');
  });

  it('renders markup from an address or title as text', () => {
    const { container } = render(
      <UrlClassifierSection result={classify([urlHit({ url: 'https://x.test/<script>alert(1)</script>', title: '<i>t</i>' })])} />,
    );
    expect(container.querySelector('script, i')).toBeNull();
    expect(screen.getByText('<i>t</i>')).toBeInTheDocument();
  });
});
