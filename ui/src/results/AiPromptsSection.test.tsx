import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { formatCount } from '../lib/formatCount';
import type { PromptHit, PromptScanResult } from '../records';
import AiPromptsSection from './AiPromptsSection';

function promptHit(fields: Partial<PromptHit>): PromptHit {
  return {
    source: 'chrome_indexeddb',
    source_label: 'Chrome IndexedDB',
    source_emoji: '🌐',
    project: null,
    session_id: null,
    prompt: 'a prompt',
    timestamp_unix: null,
    category: 'Health',
    category_emoji: '🩺',
    score: 8,
    reason: 'medical',
    ...fields,
  };
}

function prompts(flagged: PromptHit[], extra: Partial<PromptScanResult> = {}): PromptScanResult {
  return {
    flagged,
    total_prompts_scanned: 100,
    total_files_scanned: 12345,
    category_counts: [],
    source_counts: [],
    ...extra,
  };
}

describe('AiPromptsSection', () => {
  it('renders nothing for no result or no flagged prompt', () => {
    const { container, rerender } = render(<AiPromptsSection scan={null} />);
    expect(container).toBeEmptyDOMElement();
    rerender(<AiPromptsSection scan={prompts([])} />);
    expect(container).toBeEmptyDOMElement();
  });

  it('blurs each prompt until revealed by its button or a click on the text', () => {
    render(
      <AiPromptsSection
        scan={prompts([
          promptHit({ prompt: 'first secret', project: '/Users/ana/code/app', timestamp_unix: 0 }),
          promptHit({ prompt: 'second secret' }),
        ])}
      />,
    );
    const rows = screen.getAllByTestId('flagged-prompt');
    expect(rows.map((r) => r.getAttribute('data-revealed'))).toEqual(['false', 'false']);
    expect(within(rows[0]).getByText('“first secret”')).toBeInTheDocument();
    expect(within(rows[0]).getByText('.../code/app')).toHaveAttribute('title', '/Users/ana/code/app');
    // A time of 0 shows no age.
    expect(rows[0]).not.toHaveTextContent('—');

    fireEvent.click(within(rows[0]).getByRole('button', { name: 'Reveal' }));
    expect(rows[0]).toHaveAttribute('data-revealed', 'true');
    expect(rows[1]).toHaveAttribute('data-revealed', 'false');
    fireEvent.click(within(rows[0]).getByRole('button', { name: 'Hide' }));
    expect(rows[0]).toHaveAttribute('data-revealed', 'false');

    fireEvent.click(within(rows[1]).getByText('“second secret”'));
    expect(rows[1]).toHaveAttribute('data-revealed', 'true');
    // A click on revealed text does not hide it again.
    fireEvent.click(within(rows[1]).getByText('“second secret”'));
    expect(rows[1]).toHaveAttribute('data-revealed', 'true');
  });

  it('shows device-cache findings plainly, without a button', () => {
    render(<AiPromptsSection scan={prompts([promptHit({ category: 'DEVICE CACHE', prompt: 'cached chat' })])} />);
    const row = screen.getByTestId('flagged-prompt');
    expect(row).toHaveAttribute('data-revealed', 'true');
    expect(within(row).getByText('cached chat')).toBeInTheDocument();
    expect(within(row).queryByRole('button')).toBeNull();
  });

  it('renders markup from a prompt as text', () => {
    const { container } = render(
      <AiPromptsSection scan={prompts([promptHit({ prompt: '<img src=x onerror=alert(1)><b>bold</b>' })])} />,
    );
    expect(container.querySelector('img')).toBeNull();
    expect(screen.getByText('“<img src=x onerror=alert(1)><b>bold</b>”')).toBeInTheDocument();
  });

  it('counts files and lists the first sources and categories', () => {
    const sources = Array.from({ length: 8 }, (_, i) => [`Source ${i}`, 8 - i] as [string, number]);
    const categories = Array.from({ length: 12 }, (_, i) => [`Cat ${i}`, 1] as [string, number]);
    render(<AiPromptsSection scan={prompts([promptHit({})], { source_counts: sources, category_counts: categories })} />);
    const region = screen.getByRole('region', { name: 'AI Prompt Classifier' });
    expect(region).toHaveTextContent('We found 1 AI prompts on this PC you’d least want read aloud.');
    expect(region).toHaveTextContent(`(${formatCount(12345)} files inspected in <8s).`);
    expect(region).toHaveTextContent('claude.ai · chatgpt.com · gemini.google.com · perplexity.ai · poe.com · character.ai · copilot');
    expect(screen.getByText('Source 0 ×8')).toBeInTheDocument();
    expect(screen.getByText('Source 5 ×3')).toBeInTheDocument();
    expect(screen.queryByText('Source 6 ×2')).toBeNull();
    expect(screen.getByText('Cat 9 ×1')).toBeInTheDocument();
    expect(screen.queryByText('Cat 10 ×1')).toBeNull();
  });
});
