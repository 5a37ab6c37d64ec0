// The "Customize your erase" dialog over the results: which sites stay
// signed in, which kinds of browser data to erase, and the total. Confirming
// hands the choice to the caller as an EraseSelection.
import { useMemo, useState } from 'react';
import { formatCount } from '../lib/formatCount';
import type { MultiScan } from '../records';
import type { EraseSelection } from './eraseSelection';
import {
  defaultSwitches,
  eraseCandidates,
  eraseTotal,
  firstPartyCookies,
  initialKeepHosts,
  toggleKeep,
  type EraseSwitches,
} from './eraseModel';
import ToggleSwitch from './ToggleSwitch';

export interface EraseDialogProps {
  scan: MultiScan;
  onCancel: () => void;
  onConfirm: (selection: EraseSelection) => void;
}

export interface EraseCategoryRowProps {
  label: string;
  detail: string;
  on: boolean;
  onChange: (next: boolean) => void;
  tone?: 'default' | 'warn';
}

export function EraseCategoryRow({ label, detail, on, onChange, tone = 'default' }: EraseCategoryRowProps) {
  return (
    <li className="flex items-center gap-4 py-3">
      <div className="min-w-0 flex-1">
        <p className="text-sm font-semibold text-fg">{label}</p>
        <p className={`text-xs ${tone === 'warn' ? 'text-warn' : 'text-mute'}`}>{detail}</p>
      </div>
      <ToggleSwitch on={on} onChange={onChange} ariaLabel={label} />
    </li>
  );
}

export default function EraseDialog({ scan, onCancel, onConfirm }: EraseDialogProps) {
  const candidates = useMemo(() => eraseCandidates(scan), [scan]);
  const [keepHosts, setKeepHosts] = useState<string[]>(() => initialKeepHosts(candidates));
  const [switches, setSwitches] = useState<EraseSwitches>(() => ({ ...defaultSwitches }));

  const set = (key: keyof EraseSwitches) => (next: boolean) => setSwitches((s) => ({ ...s, [key]: next }));
  const total = eraseTotal(scan, switches);
  const browsers = scan.installed_count;

  const rows: { key: keyof EraseSwitches; label: string; detail: string; tone?: 'warn' }[] = [
    {
      key: 'history',
      label: 'Browser history',
      detail: `${formatCount(scan.total_history)} entries across ${formatCount(browsers)} browser${browsers === 1 ? '' : 's'}`,
    },
    {
      key: 'cookies_third_party',
      label: 'Tracking cookies',
      detail: `${formatCount(scan.total_third_party)} third-party tracker cookies`,
    },
    {
      key: 'cookies_first_party',
      label: 'Other cookies',
      detail: `${formatCount(firstPartyCookies(scan))} first-party (sites you keep are excluded)`,
    },
    {
      key: 'search_history',
      label: 'Search query history',
      detail: 'Things you typed into Google, Bing, Amazon search',
    },
    {
      key: 'autofill',
      label: 'Form autofill',
      detail: `${formatCount(scan.total_autofill)} stored form entries (names, emails, addresses)`,
    },
    {
      key: 'saved_logins',
      label: 'Saved browser logins',
      detail: `${formatCount(scan.total_passwords)} passwords saved in the browser — usually safer to keep`,
      tone: 'warn',
    },
  ];

  const confirm = () => onConfirm({ ...switches, keep_signed_in_hosts: [...keepHosts] });

  return (
    <div className="fixed inset-0 z-50 flex items-end justify-center bg-black/50 backdrop-blur-sm sm:items-center">
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Customize your erase"
        data-testid="erase-dialog"
        className="w-full max-w-[42rem] overflow-hidden rounded-t-3xl bg-white shadow-2xl sm:rounded-3xl"
      >
        <div className="flex items-start gap-4 border-b border-line/60 px-6 pt-6 pb-4">
          <div className="min-w-0 flex-1">
            <p className="eyebrow">Customize your erase</p>
            <h2 className="headline mt-1 text-2xl">Pick what to keep.</h2>
            <p className="mt-1 text-sm text-mute">
              Defaults are tuned to remove threats while keeping your conveniences. Override anything.
            </p>
          </div>
          <button
            type="button"
            aria-label="Close"
            onClick={onCancel}
            className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-soft text-mute transition-colors hover:bg-soft-2"
          >
            <span aria-hidden="true">✕</span>
          </button>
        </div>

        <div className="max-h-[60vh] overflow-y-auto px-6 py-4">
          <p className="text-sm font-semibold">Stay logged in to</p>
          <p className="text-xs text-mute">We keep first-party cookies for these sites so you don’t have to log back in.</p>
          <ul className="mt-3 grid grid-cols-2 gap-2 sm:grid-cols-3">
            {candidates.map((c) => {
              const kept = keepHosts.includes(c.host);
              return (
                <li key={c.host}>
                  <button
                    type="button"
                    data-testid="keep-candidate"
                    data-host={c.host}
                    aria-pressed={kept}
                    onClick={() => setKeepHosts((k) => toggleKeep(k, c.host))}
                    className={`flex w-full items-center gap-2 rounded-xl border px-3 py-2 text-left text-xs transition-colors ${
                      kept ? 'border-success/30 bg-success/10' : 'border-line bg-white hover:bg-soft'
                    }`}
                  >
                    <span className="min-w-0 flex-1 truncate font-medium text-fg">{c.host}</span>
                    <span className={`shrink-0 font-semibold ${kept ? 'text-success' : 'text-mute'}`}>
                      {kept ? '✓ Keep' : '+ Add'}
                    </span>
                  </button>
                </li>
              );
            })}
          </ul>

          <p className="mt-6 text-sm font-semibold">Categories to erase</p>
          <ul className="divide-y divide-line/60">
            {rows.map((row) => (
              <EraseCategoryRow
                key={row.key}
                label={row.label}
                detail={row.detail}
                on={switches[row.key]}
                onChange={set(row.key)}
                tone={row.tone}
              />
            ))}
          </ul>
        </div>

        <div className="border-t border-line/60 bg-soft px-6 py-4">
          <div className="flex items-end justify-between gap-4">
            <div>
              <p className="text-xs text-mute">Will erase</p>
              <p data-testid="erase-total" className="font-mono text-2xl font-bold text-fg tnum">
                {formatCount(total)}
              </p>
            </div>
            <div className="text-right">
              <p className="text-xs text-mute">Stay signed in to</p>
              <p data-testid="erase-kept" className="text-sm font-semibold text-success">{`${formatCount(keepHosts.length)} sites`}</p>
            </div>
          </div>
          <div className="mt-4 flex gap-3">
            <button
              type="button"
              onClick={onCancel}
              className="flex-1 rounded-full border border-line bg-white px-4 py-3 text-sm font-semibold transition-colors hover:bg-soft-2"
            >
              Cancel
            </button>
            <button
              type="button"
              onClick={confirm}
              className="flex-[2] rounded-full bg-brand px-4 py-3 text-sm font-semibold text-white transition-colors hover:bg-brand-hover"
            >
              ERASE SELECTED →
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
