import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { formatCount } from '../lib/formatCount';
import type { CacheClearResult } from '../records';
import { bridgeModule, fake } from '../test/fakeBridge';
import { aiReport, aiTool } from '../test/scanFixtures';
import AiFootprintSection from './AiFootprintSection';

vi.mock('../bridge', async () => (await import('../test/fakeBridge')).bridgeModule);

const REPORT = aiReport([
  aiTool('claude_code', { label: 'Claude Code (CLI)', icon: '🤖', disk_bytes: 2048, conversation_count: 12, notes: ['projects: 3'] }),
  aiTool('chatgpt', { label: 'ChatGPT Desktop', icon: '💭', disk_bytes: 5 * 1024 * 1024 }),
  aiTool('cursor', { label: 'Cursor IDE', installed: false }),
  aiTool('browser_ai_cache', { label: 'AI sites in browser cache', icon: '🌐', disk_bytes: 10 }),
]);

const CLEARED: CacheClearResult = {
  bytes_freed: 3 * 1024 * 1024,
  files_deleted: 1500,
  dirs_cleared: 2,
  paths_cleared: ['/Users/ana/Library/Caches/Claude', '/private/var/folders/xy/abc123/C/com.openai.chat'],
};

/** A promise the test settles by hand. */
function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const section = () => screen.getByRole('region', { name: 'AI Conversation Footprint' });
const estimateCalls = () => fake.commands().filter((c) => c === 'estimate_ai_cache_size').length;

async function settle() {
  await act(async () => {
    await Promise.resolve();
  });
}

describe('AiFootprintSection', () => {
  beforeEach(() => fake.reset());

  it('renders nothing and asks for no estimate without an installed tool', async () => {
    const { container, rerender } = render(<AiFootprintSection scan={aiReport([aiTool('cursor', { installed: false })])} />);
    rerender(<AiFootprintSection scan={null} />);
    await settle();
    expect(container).toBeEmptyDOMElement();
    expect(estimateCalls()).toBe(0);
  });

  it('shows "…" while the estimate is pending, then the estimate and the wipe button', async () => {
    const estimate = deferred<number>();
    fake.on('estimate_ai_cache_size', () => estimate.promise);
    render(<AiFootprintSection scan={REPORT} />);
    expect(section()).toHaveAttribute('data-state', 'estimating');
    expect(screen.getByTestId('ai-cache-estimate')).toHaveTextContent('…');
    expect(screen.getByTestId('ai-wipe-button').textContent).toBe('🧹 Customize & Wipe \u00a0·\u00a0 …');

    await act(async () => estimate.resolve(1024));
    expect(screen.getByTestId('ai-cache-estimate')).toHaveTextContent('1 KB');
    expect(screen.getByTestId('ai-wipe-button').textContent).toBe('🧹 Customize & Wipe \u00a0·\u00a0 1 KB');
    expect(section()).toHaveAttribute('data-state', 'ready');
    expect(estimateCalls()).toBe(1);
  });

  it('asks for the estimate once, also under strict mode', async () => {
    fake.on('estimate_ai_cache_size', 4096);
    render(
      <StrictMode>
        <AiFootprintSection scan={REPORT} />
      </StrictMode>,
    );
    await settle();
    expect(screen.getByTestId('ai-cache-estimate')).toHaveTextContent('4 KB');
    expect(estimateCalls()).toBe(1);
  });

  it.each([
    ['an estimate below 1 KB', () => fake.on('estimate_ai_cache_size', 1023), '1023 B'],
    ['a failed estimate', () => fake.reject('estimate_ai_cache_size', 'estimate task failed: x'), '0 B'],
  ])('is all clean after %s', async (_, answer, text) => {
    answer();
    render(<AiFootprintSection scan={REPORT} />);
    await settle();
    expect(screen.getByTestId('ai-cache-estimate')).toHaveTextContent(text);
    expect(screen.getByTestId('ai-cache-clean')).toHaveTextContent('All clean');
    expect(screen.getByText('No AI cache to wipe right now')).toBeInTheDocument();
    expect(screen.queryByTestId('ai-wipe-button')).toBeNull();
    expect(screen.queryByText(/estimate task failed/)).toBeNull();
  });

  it('confirms in a sheet that Escape or Cancel closes, then wipes and shows what was freed', async () => {
    fake.on('estimate_ai_cache_size', 5 * 1024 ** 3);
    const clear = deferred<CacheClearResult>();
    fake.on('clear_ai_caches', () => clear.promise);
    render(<AiFootprintSection scan={REPORT} />);
    await settle();

    fireEvent.click(screen.getByTestId('ai-wipe-button'));
    const dialog = screen.getByRole('dialog', { name: 'Customize & Wipe AI cache' });
    expect(dialog).toHaveTextContent('Clear 5.0 GB. Lose zero conversations.');
    // The card rises in with a transform, which would confine a fixed layer
    // inside it to the card: the backdrop lies outside the card.
    expect(section().contains(dialog)).toBe(false);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();

    fireEvent.click(screen.getByTestId('ai-wipe-button'));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(fake.commands()).not.toContain('clear_ai_caches');

    fireEvent.click(screen.getByTestId('ai-wipe-button'));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Customize & Wipe 5.0 GB →' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(section()).toHaveAttribute('data-state', 'wiping');
    const button = screen.getByTestId('ai-wipe-button');
    expect(button).toBeDisabled();
    expect(button).toHaveTextContent('Wiping…');
    // The disabled button starts nothing.
    fireEvent.click(button);
    expect(screen.queryByRole('dialog')).toBeNull();

    await act(async () => clear.resolve(CLEARED));
    expect(section()).toHaveAttribute('data-state', 'done');
    const done = screen.getByTestId('ai-wipe-result');
    expect(done).toHaveTextContent('Done');
    expect(screen.getByTestId('ai-wipe-freed')).toHaveTextContent('3 MB');
    expect(done).toHaveTextContent(`freed · ${formatCount(1500)} files`);
    expect(screen.queryByTestId('ai-wipe-button')).toBeNull();
    expect(fake.commands().filter((c) => c === 'clear_ai_caches')).toHaveLength(1);
    expect(estimateCalls()).toBe(1);

    const toggle = screen.getByRole('button', { name: /Show what was deleted/ });
    expect(toggle.textContent).toContain('▸ Show what was deleted \u00a0·\u00a0 2 cache directories');
    expect(screen.queryByText('~/Library/Caches/Claude')).toBeNull();
    fireEvent.click(toggle);
    expect(toggle.textContent).toContain('▾ Show what was deleted');
    expect(screen.getByText('~/Library/Caches/Claude')).toBeInTheDocument();
    expect(screen.getByText('/var/.../C/com.openai.chat')).toBeInTheDocument();
  });

  it('names one cleared folder in the singular and hides the panel when none was cleared', async () => {
    fake.on('estimate_ai_cache_size', 2048);
    fake.on('clear_ai_caches', { ...CLEARED, paths_cleared: ['C:\\Users\\ana\\cache'] });
    const { unmount } = render(<AiFootprintSection scan={REPORT} />);
    await settle();
    fireEvent.click(screen.getByTestId('ai-wipe-button'));
    await act(async () => fireEvent.click(screen.getByTestId('ai-wipe-confirm')));
    const toggle = screen.getByRole('button', { name: /Show what was deleted/ });
    expect(toggle.textContent).toContain('1 cache directory');
    fireEvent.click(toggle);
    expect(screen.getByText('C:\\Users\\ana\\cache')).toBeInTheDocument();
    unmount();

    fake.on('clear_ai_caches', { bytes_freed: 0, files_deleted: 0, dirs_cleared: 0, paths_cleared: [] });
    render(<AiFootprintSection scan={REPORT} />);
    await settle();
    fireEvent.click(screen.getByTestId('ai-wipe-button'));
    await act(async () => fireEvent.click(screen.getByTestId('ai-wipe-confirm')));
    expect(screen.getByTestId('ai-wipe-result')).toHaveTextContent('0 B');
    expect(screen.queryByTestId('ai-wipe-paths')).toBeNull();
  });

  it('brings the wipe button back after a failed wipe and logs the error', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.on('estimate_ai_cache_size', 2048);
    fake.reject('clear_ai_caches', 'clear task failed: boom');
    render(<AiFootprintSection scan={REPORT} />);
    await settle();
    fireEvent.click(screen.getByTestId('ai-wipe-button'));
    await act(async () => fireEvent.click(screen.getByTestId('ai-wipe-confirm')));
    expect(log).toHaveBeenCalledWith('clear_ai_caches failed:', 'clear task failed: boom');
    expect(screen.getByTestId('ai-wipe-button')).toBeEnabled();
    expect(screen.queryByTestId('ai-wipe-result')).toBeNull();
    expect(screen.queryByText(/boom/)).toBeNull();
  });

  it('lists installed tools with their storage badge and action', async () => {
    fake.on('estimate_ai_cache_size', 0);
    render(<AiFootprintSection scan={REPORT} />);
    await settle();
    const rows = screen.getAllByTestId('ai-tool-row');
    expect(rows.map((r) => r.getAttribute('data-tool'))).toEqual(['claude_code', 'chatgpt', 'browser_ai_cache']);

    const [code, chatgpt, browserCache] = rows;
    expect(code).toHaveTextContent('LOCAL ONLY');
    expect(code).toHaveTextContent('ⓘ Erase via main wipe');
    expect(code).toHaveTextContent('2 KB on disk · 12 conversations · last active —');
    expect(code).toHaveTextContent('projects: 3');
    expect(chatgpt).toHaveTextContent('🔒 ENCRYPTED');
    expect(chatgpt).not.toHaveTextContent('conversations');
    expect(browserCache).toHaveTextContent('CACHE OF CLOUD');
    expect(browserCache).toHaveTextContent('Cleared via cache');

    fireEvent.click(within(chatgpt).getByRole('button', { name: 'Manage on chatgpt.com →' }));
    await settle();
    expect(fake.openedUrls).toEqual(['https://chatgpt.com/#settings/DataControls']);
  });

  it('opens the deletion pages and logs an opener failure', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.on('estimate_ai_cache_size', 0);
    render(<AiFootprintSection scan={REPORT} />);
    await settle();
    const labels = ['claude.ai', 'chatgpt.com', 'gemini.google.com', 'perplexity.ai', 'github.com'].map((d) => `Delete on ${d} →`);
    for (const label of labels) fireEvent.click(screen.getByRole('button', { name: label }));
    await settle();
    expect(fake.openedUrls).toEqual([
      'https://claude.ai/recents',
      'https://chatgpt.com/#settings/DataControls',
      'https://gemini.google.com/app',
      'https://perplexity.ai/library',
      'https://github.com/settings/copilot',
    ]);

    vi.spyOn(bridgeModule, 'openUrl').mockRejectedValue('no handler');
    fireEvent.click(screen.getByRole('button', { name: labels[0] }));
    await settle();
    expect(log).toHaveBeenCalledWith('openUrl failed:', 'no handler');
  });
});
