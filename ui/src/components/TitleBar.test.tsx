import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../test/fakeBridge';
import TitleBar from './TitleBar';

vi.mock('../bridge', async () => (await import('../test/fakeBridge')).bridgeModule);

function bar(): HTMLElement {
  return screen.getByRole('banner');
}

describe('TitleBar', () => {
  beforeEach(() => fake.reset());

  it('shows the name and the Hide button with its tooltip', () => {
    render(<TitleBar />);
    expect(bar()).toHaveTextContent('Corvane2026');
    const hide = screen.getByRole('button', { name: /Hide/ });
    expect(hide).toHaveAttribute('title', 'Hide to menu bar — app keeps running so you can scrub anytime');
    expect(hide).toHaveTextContent('Hide⌘H');
  });

  it('starts a window drag on a primary press on the bar, the icon or the name', () => {
    fake.on('start_window_drag', null);
    const { container } = render(<TitleBar />);
    const icon = container.querySelector('img')!;
    for (const target of [bar(), icon, screen.getByText('Corvane'), screen.getByText('2026')]) {
      const notCancelled = fireEvent.mouseDown(target, { button: 0 });
      expect(notCancelled).toBe(false);
    }
    expect(fake.commands()).toEqual(['start_window_drag', 'start_window_drag', 'start_window_drag', 'start_window_drag']);
  });

  it('does not drag on a right or middle press', () => {
    render(<TitleBar />);
    fireEvent.mouseDown(bar(), { button: 2 });
    fireEvent.mouseDown(bar(), { button: 1 });
    expect(fake.calls).toHaveLength(0);
  });

  it('hides the window from the Hide button or its key-cap without starting a drag', () => {
    fake.on('tray_hide_window', null);
    render(<TitleBar />);
    const hide = screen.getByRole('button', { name: /Hide/ });
    const keycap = screen.getByText('⌘H');
    for (const target of [hide, keycap]) {
      fireEvent.mouseDown(target, { button: 0 });
      fireEvent.click(target);
    }
    expect(fake.commands()).toEqual(['tray_hide_window', 'tray_hide_window']);
  });

  it('ignores failures of both commands', async () => {
    fake.reject('start_window_drag', 'denied');
    fake.reject('tray_hide_window', 'denied');
    render(<TitleBar />);
    fireEvent.mouseDown(bar(), { button: 0 });
    fireEvent.click(screen.getByRole('button', { name: /Hide/ }));
    await Promise.resolve();
    expect(fake.commands()).toEqual(['start_window_drag', 'tray_hide_window']);
  });

  it('marks the bar, its name group, the icon and the texts as drag regions', () => {
    const { container } = render(<TitleBar />);
    expect(bar()).toHaveAttribute('data-drag-region');
    expect(container.querySelector('img')).toHaveAttribute('data-drag-region');
    expect(screen.getByText('Corvane')).toHaveAttribute('data-drag-region');
    expect(screen.getByText('2026')).toHaveAttribute('data-drag-region');
    expect(screen.getByRole('button', { name: /Hide/ })).not.toHaveAttribute('data-drag-region');
  });
});
