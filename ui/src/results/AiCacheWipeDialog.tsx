// The confirmation sheet of the AI cache wipe: what gets cleared, what stays,
// and the confirm button with the size. Escape anywhere closes it.
//
// Its backdrop covers the whole window, so it is rendered at the end of the
// document body: the section that opens it rises in with a transform, and a
// transformed ancestor would confine a fixed layer to its own box.
import { useEffect } from 'react';
import { createPortal } from 'react-dom';
import { isMac, thisDevice } from '../lib/platform';
import { formatBytes } from '../lib/textFormat';
import { wipeShareRows } from './aiTools';

export interface AiCacheWipeDialogProps {
  totalBytes: number;
  onCancel: () => void;
  onConfirm: () => void;
}

const NBSP = '\u00a0';

const staysLines = [
  'Every conversation in every AI tool',
  'Custom instructions, memories, system prompts',
  'Project context (Claude Code, Cursor)',
  'Login sessions — you stay signed in',
  'Browser bookmarks, history, autofill',
  'Anything in Application Support, Containers, or Keychain',
];

function Check() {
  return (
    <span aria-hidden="true" className="font-bold text-success">
      ✓
    </span>
  );
}

export default function AiCacheWipeDialog({ totalBytes, onCancel, onConfirm }: AiCacheWipeDialogProps) {
  const size = formatBytes(totalBytes);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onCancel();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onCancel]);

  return createPortal(
    <div className="fixed inset-0 z-50 flex items-end justify-center bg-black/60 backdrop-blur-sm sm:items-center">
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Customize & Wipe AI cache"
        data-testid="ai-wipe-dialog"
        className="max-h-[90vh] w-full max-w-[32rem] overflow-y-auto rounded-t-3xl bg-white p-6 shadow-2xl sm:rounded-3xl motion-safe:animate-slide-up-sheet"
      >
        <p className="flex items-center gap-2 text-[11px] font-semibold tracking-[0.14em] text-mute uppercase">
          <span aria-hidden="true">🧹</span>
          <span>Customize & Wipe AI cache</span>
          <span className="rounded-full bg-success/10 px-2 py-px text-[10px] font-bold text-success">SAFE</span>
        </p>
        <h2 className="headline mt-3 text-2xl">
          {'Clear '}
          <span className="text-brand">{size}</span>
          {'. Lose '}
          <span className="text-success">zero</span>
          {' conversations.'}
        </h2>
        <p className="mt-2 text-sm text-mute">
          {'We’re only touching files Apple itself classifies as'} <em className="text-fg">throwaway cache</em>
          {'. The OS purges these the moment you’re low on disk. Nothing important lives here.'}
        </p>

        <p className="mt-5 text-[11px] font-semibold tracking-[0.14em] text-mute uppercase">{`🗑 ${NBSP} What gets cleared`}</p>
        <ul className="mt-2 divide-y divide-line/60 rounded-2xl border border-line/70">
          {wipeShareRows(isMac).map((row) => (
            <li key={row.label} className="flex items-center gap-3 px-3 py-2 text-sm">
              <Check />
              <span className="min-w-0 flex-1">
                <span className="font-semibold">{row.label}</span>
                <span className="block truncate text-xs text-mute">{row.hint}</span>
              </span>
              <span className="shrink-0 font-mono text-xs text-mute tnum">{`~${row.pct}%`}</span>
            </li>
          ))}
        </ul>

        <p className="mt-5 text-[11px] font-semibold tracking-[0.14em] text-mute uppercase">{`✅ ${NBSP} What stays — guaranteed`}</p>
        <ul className="mt-2 grid grid-cols-1 gap-x-4 gap-y-1 text-sm sm:grid-cols-2">
          {staysLines.map((line) => (
            <li key={line} className="flex items-start gap-2">
              <Check />
              <span>{line}</span>
            </li>
          ))}
        </ul>
        <p className="mt-3 text-xs text-mute italic">
          {'Worst case: AI websites take '}
          <b className="font-semibold text-fg">1 extra second</b>
          {' to load once. Then back to normal.'}
        </p>

        <div className="mt-6 flex gap-3">
          <button
            type="button"
            onClick={onCancel}
            className="flex-1 rounded-full border border-line px-4 py-3 text-sm font-semibold transition-colors hover:bg-soft"
          >
            Cancel
          </button>
          <button
            type="button"
            data-testid="ai-wipe-confirm"
            onClick={onConfirm}
            className="relative flex-[2] overflow-hidden rounded-full bg-brand px-4 py-3 text-sm font-semibold text-white transition-colors hover:bg-brand-hover"
          >
            <span className="relative">{`Customize & Wipe ${size}`} →</span>
            <span
              aria-hidden="true"
              className="pointer-events-none absolute inset-0 bg-linear-to-r from-transparent via-white/30 to-transparent animate-shimmer-bar"
            />
          </button>
        </div>
        <p className="mt-3 text-center text-xs text-mute">{`🔒 Cache cleared on ${thisDevice} — never sent anywhere.`}</p>
      </div>
    </div>,
    document.body,
  );
}
