// The bar above every view: the app's name on the left, the Hide button on
// the right. A primary press on the bar (not on a control) starts a native
// window drag; the bar and its name group are also drag regions for the
// bridge, which turns a double press there into a maximise toggle.
import type { MouseEvent } from 'react';
import { invoke } from '../bridge';

const CONTROLS = 'button, a, input, textarea, kbd, [role="button"]';

function ignore(): void {}

function startsWindowDrag(event: Pick<MouseEvent, 'button' | 'target'>): boolean {
  if (event.button !== 0) return false;
  const target = event.target;
  if (target instanceof Element && target.closest(CONTROLS)) return false;
  return true;
}

export default function TitleBar() {
  const onMouseDown = (event: MouseEvent<HTMLElement>) => {
    if (!startsWindowDrag(event)) return;
    event.preventDefault();
    invoke('start_window_drag').catch(ignore);
  };

  const hide = () => {
    invoke('tray_hide_window').catch(ignore);
  };

  return (
    <header
      data-drag-region
      onMouseDown={onMouseDown}
      className="sticky top-0 z-40 flex h-11 shrink-0 items-center justify-between border-b border-black/5 bg-white/55 pr-3 pl-[88px] backdrop-blur-xl backdrop-saturate-150"
    >
      <div data-drag-region className="flex items-center gap-2">
        <img
          data-drag-region
          src={`${import.meta.env.BASE_URL}icon.png`}
          alt=""
          width={22}
          height={22}
          draggable={false}
          className="h-[22px] w-[22px] rounded-[6px] shadow-sm"
        />
        <span data-drag-region className="flex items-baseline gap-1.5">
          <span data-drag-region className="text-[13px] font-semibold text-fg">
            Corvane
          </span>
          <span data-drag-region className="font-mono text-[10px] text-mute/70">
            2026
          </span>
        </span>
      </div>
      <button
        type="button"
        onClick={hide}
        title="Hide to menu bar — app keeps running so you can scrub anytime"
        className="flex items-center gap-1.5 rounded-full border border-line bg-white/70 px-2.5 py-0.5 text-[11px] font-medium text-fg transition-colors hover:bg-white"
      >
        Hide
        <kbd className="rounded-[4px] border border-line px-1 font-mono text-[9px] leading-[14px] text-mute">⌘H</kbd>
      </button>
    </header>
  );
}
