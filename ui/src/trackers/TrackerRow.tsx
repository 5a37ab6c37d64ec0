// One row of the tracker list: a tracker cookie host with its cookie count
// and, on a click, the profile of the company behind it. Each row opens and
// closes on its own.
import { useId, useState } from 'react';
import { formatCount } from '../lib/formatCount';
import { trackerCategoryEmoji, trackerCategoryLabels, trackerProfile } from './trackerCatalogue';

export interface TrackerRowProps {
  host: string;
  cookies: number;
}

export default function TrackerRow({ host, cookies }: TrackerRowProps) {
  const [expanded, setExpanded] = useState(false);
  const panelId = useId();
  const p = trackerProfile(host);
  const count = formatCount(cookies);

  return (
    <li
      data-testid="tracker-row"
      data-host={host}
      data-expanded={expanded ? 'true' : 'false'}
      className={`group overflow-hidden rounded-2xl border bg-white transition-[border-color,box-shadow] duration-200 ${
        expanded
          ? 'border-brand/40 shadow-lg shadow-brand/10'
          : 'border-line hover:border-brand/30 hover:shadow-sm hover:shadow-brand/10'
      }`}
    >
      <button
        type="button"
        aria-expanded={expanded}
        aria-controls={panelId}
        onClick={() => setExpanded((e) => !e)}
        className="flex w-full items-center gap-3 px-4 py-3 text-left"
      >
        <span aria-hidden="true" className="shrink-0 text-lg">
          {p.emoji}
        </span>
        <span className="min-w-0 flex-1 truncate text-sm">
          <span className="font-semibold text-fg">{host}</span>
          <span className="hidden text-mute sm:inline">{' — ' + p.name}</span>
        </span>
        <span className="shrink-0 font-mono text-xs text-brand tnum">{`${count} cookies`}</span>
        <span aria-hidden="true" className="hidden shrink-0 text-[11px] text-mute sm:group-hover:inline">
          {expanded ? 'Hide' : 'Tap for details'}
        </span>
        <svg
          aria-hidden="true"
          viewBox="0 0 12 12"
          className={`h-3 w-3 shrink-0 text-mute transition-transform duration-200 ${expanded ? 'rotate-180' : ''}`}
        >
          <path d="M2 4l4 4 4-4" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
        </svg>
      </button>
      {expanded && (
        <div id={panelId} className="border-t border-brand/10 bg-linear-to-b from-brand-soft to-white px-4 pt-3 pb-4">
          <div className="flex flex-wrap gap-1.5 text-[11px]">
            <span className="rounded-full bg-white px-2 py-0.5 font-semibold tracking-wider text-brand uppercase shadow-sm">
              {trackerCategoryEmoji[p.category] + ' ' + trackerCategoryLabels[p.category]}
            </span>
            <span className="rounded-full bg-white px-2 py-0.5 text-fg shadow-sm">{'🏢 ' + p.owner}</span>
            <span className="rounded-full bg-white px-2 py-0.5 text-fg shadow-sm">{'📍 ' + p.hq}</span>
            <span className="rounded-full bg-white px-2 py-0.5 text-fg shadow-sm">{`🍪 ${count} on your disk`}</span>
          </div>
          <p className="mt-3 text-sm text-fg">{p.summary}</p>
          <div className="mt-3 rounded-xl border border-line bg-white px-3 py-2.5">
            <p className="text-[12px] font-semibold text-fg">
              <span aria-hidden="true">👁️</span> What they collect about you
            </p>
            <ul className="mt-1.5 space-y-1 text-[13px] text-fg">
              {p.tracks.map((line) => (
                <li key={line} className="flex items-start gap-2">
                  <span aria-hidden="true" className="mt-1.5 h-1.5 w-1.5 shrink-0 rounded-full bg-brand" />
                  <span>{line}</span>
                </li>
              ))}
            </ul>
          </div>
        </div>
      )}
    </li>
  );
}
