import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../test/fakeBridge';
import InstallPrompt from './InstallPrompt';

vi.mock('../bridge', async () => (await import('../test/fakeBridge')).bridgeModule);

async function flush() {
  await act(async () => {
    await Promise.resolve();
    await Promise.resolve();
  });
}

describe('InstallPrompt', () => {
  beforeEach(() => fake.reset());

  it('stays hidden when the question is rejected, as it always is here', async () => {
    const { container } = render(<InstallPrompt />);
    await flush();
    expect(fake.commands()).toEqual(['is_running_from_dmg']);
    expect(container).toBeEmptyDOMElement();
  });

  it('stays hidden on a false answer', async () => {
    fake.on('is_running_from_dmg', false);
    const { container } = render(<InstallPrompt />);
    await flush();
    expect(container).toBeEmptyDOMElement();
  });

  it('installs, shows a failure and lets the user go on without installing', async () => {
    fake.on('is_running_from_dmg', true);
    let fail!: (reason: unknown) => void;
    fake.on('install_to_applications', () => new Promise((_, reject) => (fail = reject)));
    render(<InstallPrompt />);
    await flush();
    expect(screen.getByRole('dialog', { name: 'Install Corvane' })).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Install & Launch' }));
    expect(screen.getByRole('button', { name: 'Installing…' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Continue without installing' })).toBeDisabled();
    await act(async () => fail({ code: 1 }));
    expect(screen.getByRole('alert')).toHaveTextContent('Install failed. You can drag Corvane to Applications manually.');

    fake.reject('install_to_applications', 'copy refused');
    fireEvent.click(screen.getByRole('button', { name: 'Install & Launch' }));
    expect(screen.queryByRole('alert')).toBeNull();
    await flush();
    expect(screen.getByRole('alert')).toHaveTextContent('copy refused');

    fireEvent.click(screen.getByRole('button', { name: 'Continue without installing' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
