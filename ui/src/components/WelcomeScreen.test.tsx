import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { emulateReducedMotion } from '../test/matchMedia';
import WelcomeScreen from './WelcomeScreen';

// jsdom's user agent names Linux, so the page speaks of a PC.

describe('WelcomeScreen', () => {
  it('calls onBegin from the scan button', () => {
    const onBegin = vi.fn();
    render(<WelcomeScreen onBegin={onBegin} />);
    fireEvent.click(screen.getByRole('button', { name: 'BEGIN PRIVACY SCAN' }));
    expect(onBegin).toHaveBeenCalledTimes(1);
  });

  it('writes its texts for a PC', () => {
    render(<WelcomeScreen onBegin={() => {}} />);
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('See everything this PCknows about you.');
    expect(screen.getByText(/^Browser history\./)).toHaveTextContent(
      'Browser history. Cookies. Saved logins. Plus your AI conversations — every prompt you typed into Claude, ' +
        'ChatGPT, Cursor, Copilot, Perplexity. Every search. Every cached chat in Chrome, Brave, Arc, Edge, Safari, ' +
        'and Firefox. The scan is read-only. Nothing is deleted until you say so.',
      { normalizeWhitespace: false },
    );
    const ticks = screen.getAllByRole('listitem').map((li) => li.textContent);
    expect(ticks).toEqual([
      '✓ 100% offline · no data leaves this PC',
      '✓ Read-only scan',
      '✓ on-device AI on-device classifier',
      '✓ 6 browsers + 5 AI tools',
    ]);
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe(
      '🔍 \u00a0 What this scan actually inspects on your PC',
    );
    expect(screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent)).toEqual([
      '🌐 Web browsers (6)',
      '🤖 AI desktop apps',
      '🧠 AI prompt classifier',
      '💬 AI website caches',
    ]);
    expect(screen.getByText('Chrome · Brave · Edge · Firefox · Opera · Vivaldi')).toBeInTheDocument();
    expect(screen.getByText('ChatGPT · Cursor · Perplexity · VS Code Copilot')).toBeInTheDocument();
    expect(screen.getByText(/^Every prompt you typed/).textContent).toBe(
      'Every prompt you typed scored by an on-device classifier. The 8 things you’d least want read aloud.',
    );
  });

  it('lets its blocks rise in one after another', () => {
    const { container } = render(<WelcomeScreen onBegin={() => {}} />);
    const blocks = [...container.querySelectorAll<HTMLElement>('[data-rise]')];
    expect(blocks.map((b) => b.style.animationDelay)).toEqual(['0ms', '120ms', '200ms', '320ms', '440ms', '560ms', '700ms']);
    for (const b of blocks) expect(b.className).toContain('animate-hero-rise');
  });

  it('moves the hero: 48 digits, 34 particles and six samples in the lens and after it', () => {
    const { container } = render(<WelcomeScreen onBegin={() => {}} />);
    const hero = screen.getByTestId('hero-animation');
    expect(hero).toHaveAttribute('aria-hidden', 'true');
    expect(hero.className).toContain('animate-lock-float');
    expect(container.querySelectorAll('.animate-binary-stream-right')).toHaveLength(48);
    expect(container.querySelectorAll('.animate-particle-disperse')).toHaveLength(34);
    expect(container.querySelectorAll('.animate-snippet-through-lens')).toHaveLength(6);
    expect(container.querySelectorAll('.animate-snippet-disintegrate')).toHaveLength(6);
  });

  it('shows everything at once and holds the hero still when reduced motion is asked for', () => {
    emulateReducedMotion(true);
    const { container } = render(<WelcomeScreen onBegin={() => {}} />);
    expect(container.querySelector('[class*="animate-"]')).toBeNull();
    const hero = screen.getByTestId('hero-animation');
    expect(hero.textContent).toContain('search: anxiety symptoms');
    expect(hero.textContent).not.toContain('login: gmail');
    expect(hero.querySelectorAll('span.rounded-full')).toHaveLength(0);
    expect(hero.textContent).not.toMatch(/[01]/);
    const sample = screen.getByText('search: anxiety symptoms');
    expect(sample.getAttribute('style') ?? '').not.toMatch(/animation|transform|filter/);
    expect(screen.getByRole('button', { name: 'BEGIN PRIVACY SCAN' })).toBeVisible();
  });
});
