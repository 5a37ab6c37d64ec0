// The results view: one scrolling page built from the five scan results. A
// header with the two actions, the score card beside six statistic cards,
// the per-browser block, the three analysis sections, recent browsing, top
// sites, searches, trackers and the closing call to action. It calls no
// command itself; its actions are the two callbacks from App.
import { useState, type ReactNode } from 'react';
import { formatCount } from '../lib/formatCount';
import { timeAgoHours } from '../lib/timeAgo';
import type { AiHistoryReport, BrowserScan, ClassifyResult, MultiScan, PromptScanResult } from '../records';
import { siteEmoji } from '../trackers/siteEmoji';
import TrackerRow from '../trackers/TrackerRow';
import AiFootprintSection from './AiFootprintSection';
import AiPromptsSection from './AiPromptsSection';
import { deriveDashboard, statCards, tracesTotal, type RecentRow } from './dashboardData';
import PrivacyScoreCard from './PrivacyScoreCard';
import StatCard from './StatCard';
import UrlClassifierSection from './UrlClassifierSection';

export interface ResultsDashboardProps {
  scan: MultiScan;
  score: number;
  urlClassification: ClassifyResult | null;
  aiHistory: AiHistoryReport | null;
  aiPrompts: PromptScanResult | null;
  onErase: () => void;
  onRescan: () => void;
}

const RECENT_SHOWN = 8;
const RECENT_EXPANDED = 28;
const SEARCHES_SHOWN = 8;

function WipeButton({ onClick, light = false }: { onClick: () => void; light?: boolean }) {
  return (
    <button
      type="button"
      data-action="erase"
      onClick={onClick}
      className={`relative overflow-hidden rounded-full font-semibold tracking-wide transition-colors ${
        light
          ? 'bg-white px-8 py-4 text-base text-brand hover:bg-brand-soft'
          : 'bg-brand px-5 py-2.5 text-sm text-white hover:bg-brand-hover'
      }`}
    >
      <span className="relative">
        CUSTOMIZE &amp; WIPE <span aria-hidden="true">→</span>
      </span>
      <span
        aria-hidden="true"
        className={`pointer-events-none absolute inset-0 bg-linear-to-r from-transparent to-transparent animate-shimmer-bar ${
          light ? 'via-brand/15' : 'via-white/30'
        }`}
      />
    </button>
  );
}

function Chevron({ up }: { up: boolean }) {
  return (
    <svg aria-hidden="true" viewBox="0 0 12 12" className={`h-3 w-3 transition-transform duration-200 ${up ? 'rotate-180' : ''}`}>
      <path d="M2 4l4 4 4-4" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
    </svg>
  );
}

function BrowserCard({ browser, index }: { browser: BrowserScan; index: number }) {
  const rows: [string, number][] = [
    ['history', browser.history_total],
    ['cookies', browser.cookies_total],
    ['trackers', browser.cookies_third_party_estimate],
    ['logins', browser.passwords_count],
  ];
  return (
    <li
      data-testid="browser-card"
      data-browser={browser.browser}
      className="rounded-2xl border border-line/70 bg-white p-4 motion-safe:animate-stagger-rise"
      style={{ animationDelay: `${500 + 80 * index}ms` }}
    >
      <p className="text-sm font-semibold">{browser.browser}</p>
      <dl className="mt-2 space-y-0.5 font-mono text-xs">
        {rows.map(([label, value]) => (
          <div key={label} className="flex justify-between gap-3">
            <dt className="text-mute">{label}</dt>
            <dd className="text-fg tnum">{formatCount(value)}</dd>
          </div>
        ))}
      </dl>
    </li>
  );
}

function RecentRowItem({ row }: { row: RecentRow }) {
  return (
    <li data-testid="recent-row" data-host={row.host} className="flex items-center gap-3 py-2.5">
      <span aria-hidden="true" className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-soft text-base">
        {siteEmoji(row.host)}
      </span>
      <p className="min-w-0 flex-1 truncate text-sm">
        <b className="font-semibold text-fg">{row.host}</b>
        {row.title !== '' && (
          <>
            <span className="mx-1.5 text-mute">·</span>
            <span className="text-mute">{row.title}</span>
          </>
        )}
      </p>
      <span className="hidden shrink-0 rounded-full bg-soft px-2 py-0.5 font-mono text-[11px] text-mute tnum sm:inline">
        {`${formatCount(row.visit_count)}×`}
      </span>
      <span className="w-16 shrink-0 text-right text-xs text-mute">{timeAgoHours(row.last_visit_unix)}</span>
    </li>
  );
}

function SectionHeading({ children, aside }: { children: ReactNode; aside?: ReactNode }) {
  return (
    <div className="flex flex-wrap items-baseline justify-between gap-2">
      <h2 className="text-lg font-semibold">{children}</h2>
      {aside}
    </div>
  );
}

export default function ResultsDashboard({
  scan,
  score,
  urlClassification,
  aiHistory,
  aiPrompts,
  onErase,
  onRescan,
}: ResultsDashboardProps) {
  const [recentExpanded, setRecentExpanded] = useState(false);
  const [searchesExpanded, setSearchesExpanded] = useState(false);

  const { installed, recent, searches, topSites, trackers, yearsSpan, cookieDomains } = deriveDashboard(scan);
  const trackerCompanies = trackers.length;
  const n = scan.installed_count;

  const recentShown = recent.slice(0, recentExpanded ? RECENT_EXPANDED : RECENT_SHOWN);
  const recentMore = Math.min(recent.length, RECENT_EXPANDED) - RECENT_SHOWN;
  const searchesShown = searchesExpanded ? searches : searches.slice(0, SEARCHES_SHOWN);
  const searchesMore = searches.length - SEARCHES_SHOWN;

  const ctaLines: [string, string, string][] = [
    ['history', formatCount(scan.total_history), 'sites you visited — every one cataloged on this hard drive'],
    ['cookies', formatCount(scan.total_cookies), `cookies still active across ${formatCount(cookieDomains)} sites`],
    [
      'third-party',
      formatCount(scan.total_third_party),
      `tracker cookies from ${formatCount(trackerCompanies)} advertising companies profiling you`,
    ],
    [
      'passwords',
      formatCount(scan.total_passwords),
      'browser-saved passwords visible to anyone with 30 seconds at your keyboard',
    ],
    ['caches', '41+', 'hidden caches your browser’s “Clear History” can’t reach — DNS, autocomplete, registry, thumbnails'],
  ];

  return (
    <section aria-label="Results" data-view="results" className="mx-auto w-full max-w-[64rem] px-6 pt-10 pb-16 sm:px-8">
      {/* 1. Header */}
      <header className="flex flex-wrap items-end justify-between gap-4">
        <div>
          <p className="eyebrow">Scan complete</p>
          <h1 className="headline mt-2 text-4xl sm:text-5xl">Here’s what we found.</h1>
          <p data-testid="scanned-browsers" className="mt-2 text-sm text-mute">
            {`Scanned ${formatCount(n)} browser${n === 1 ? '' : 's'}: `}
            <b className="font-semibold text-fg">
              {installed.length > 0 ? installed.map((b) => b.browser).join(' · ') : 'none detected'}
            </b>
          </p>
        </div>
        <div className="flex items-center gap-4">
          <button
            type="button"
            data-action="rescan"
            onClick={onRescan}
            className="text-sm font-medium text-accent transition-colors hover:text-accent-hover"
          >
            Re-run scan ↻
          </button>
          <WipeButton onClick={onErase} />
        </div>
      </header>

      {/* 2. Score and statistics */}
      <div className="mt-8 grid grid-cols-1 gap-4 lg:grid-cols-3">
        <div className="lg:col-span-1">
          <PrivacyScoreCard score={score} />
        </div>
        <div className="grid grid-cols-2 gap-3 lg:col-span-2">
          {statCards(scan, yearsSpan, trackerCompanies).map((card) => (
            <StatCard
              key={card.key}
              name={card.key}
              label={card.label}
              value={card.value}
              caption={card.caption}
              tone={card.tone}
              delay={card.delay}
            />
          ))}
        </div>
      </div>

      {/* 3. By browser */}
      {installed.length > 1 && (
        <div className="mt-10">
          <SectionHeading>By browser</SectionHeading>
          <ul className="mt-3 grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-3">
            {installed.map((b, i) => (
              <BrowserCard key={`${b.browser}-${i}`} browser={b} index={i} />
            ))}
          </ul>
        </div>
      )}

      {/* 4. Analysis sections */}
      <AiFootprintSection scan={aiHistory} />
      <AiPromptsSection scan={aiPrompts} />
      <UrlClassifierSection result={urlClassification} />

      {/* 5. Recent browsing */}
      {recent.length > 0 && (
        <div data-section="recent-browsing" className="mt-10 rounded-3xl border border-line/70 bg-white p-6">
          <SectionHeading
            aside={
              recent.length > RECENT_SHOWN && (
                <button
                  type="button"
                  data-testid="recent-toggle"
                  aria-expanded={recentExpanded}
                  onClick={() => setRecentExpanded((e) => !e)}
                  className="rounded-full bg-soft px-3 py-1 text-xs font-semibold text-fg transition-colors hover:bg-soft-2"
                >
                  {recentExpanded ? 'Show less ▴' : `Show ${formatCount(recentMore)} more ▾`}
                </button>
              )
            }
          >
            <span aria-hidden="true">🕒</span> Recent browsing <span className="text-mute">·</span>{' '}
            <span data-testid="recent-count" className="text-mute">
              {`${formatCount(recent.length)} unique domain${recent.length === 1 ? '' : 's'}`}
            </span>
          </SectionHeading>
          <ul aria-label="Recent browsing" className="mt-2 divide-y divide-line/50">
            {recentShown.map((row) => (
              <RecentRowItem key={row.host} row={row} />
            ))}
          </ul>
        </div>
      )}

      {/* 6. Top sites */}
      {topSites.length > 0 && (
        <div data-section="top-sites" className="mt-10 rounded-3xl border border-line/70 bg-white p-6">
          <SectionHeading>Your top 10 sites — by visit count</SectionHeading>
          <ul className="mt-3 grid grid-cols-1 gap-x-6 gap-y-1 sm:grid-cols-2">
            {topSites.map((site) => (
              <li key={site.host} data-testid="top-site" className="flex justify-between gap-3 border-b border-line/40 py-1.5 text-sm">
                <span className="truncate font-medium">{site.host}</span>
                <span className="shrink-0 font-mono text-xs text-mute tnum">{`${formatCount(site._agg)} visits`}</span>
              </li>
            ))}
          </ul>
        </div>
      )}

      {/* 7. Search queries */}
      {searches.length > 0 && (
        <div data-section="searches" className="mt-10 rounded-3xl border border-line/70 bg-white p-6">
          <SectionHeading aside={<span className="text-xs font-semibold text-brand">Anyone on this computer can read them</span>}>
            <span aria-hidden="true">🔥</span> Your last search queries
          </SectionHeading>
          <ol className="mt-3 divide-y divide-line/50">
            {searchesShown.map((s, i) => (
              <li key={i} data-testid="search-row" className="flex items-center gap-3 py-2 text-sm">
                <span className="w-6 shrink-0 font-mono text-xs text-mute tnum">{String(i + 1).padStart(2, '0')}</span>
                <span aria-hidden="true">🔍</span>
                <span className="min-w-0 flex-1 truncate font-mono text-[13px]" title={s.query}>
                  {`“${s.query}”`}
                </span>
                <span className="shrink-0 text-xs text-mute">{timeAgoHours(s.last_used_unix)}</span>
              </li>
            ))}
          </ol>
          {searchesMore > 0 && (
            <button
              type="button"
              data-testid="searches-toggle"
              aria-expanded={searchesExpanded}
              onClick={() => setSearchesExpanded((e) => !e)}
              className="mt-3 flex w-full items-center justify-center gap-2 rounded-xl border border-line py-2 text-xs font-semibold text-fg transition-colors hover:bg-soft"
            >
              {searchesExpanded
                ? 'Show fewer'
                : `Reveal ${formatCount(searchesMore)} more recent ${searchesMore === 1 ? 'search' : 'searches'}`}
              <Chevron up={searchesExpanded} />
            </button>
          )}
        </div>
      )}

      {/* 8. Trackers */}
      {trackers.length > 0 && (
        <div data-section="trackers" className="mt-10">
          <SectionHeading
            aside={
              <span className="text-xs text-mute">
                <span aria-hidden="true">👇</span> click any row for details
              </span>
            }
          >
            Companies tracking you — most cookies first
          </SectionHeading>
          <ul aria-label="Trackers" className="mt-3 grid grid-cols-1 items-start gap-2 sm:grid-cols-2">
            {trackers.map((t) => (
              <TrackerRow key={t.host} host={t.host} cookies={t._agg} />
            ))}
          </ul>
        </div>
      )}

      {/* 9. Call to action */}
      <div
        data-section="call-to-action"
        className="mt-12 rounded-3xl bg-linear-to-br from-brand-deep via-brand to-brand-deep px-6 py-10 text-white shadow-xl sm:px-10"
      >
        <p className="text-[11px] font-semibold tracking-[0.18em] text-white/70 uppercase">🚨 Stop the bleeding</p>
        <h2 className="headline mt-3 text-4xl sm:text-5xl">
          Wipe it all. Keep what matters.
          <br />
          <span data-testid="traces-total" data-value={tracesTotal(scan)}>
            {formatCount(tracesTotal(scan))}
          </span>
          {' traces. One click.'}
        </h2>
        <ul className="mt-6 space-y-2">
          {ctaLines.map(([key, figure, text]) => (
            <li key={key} data-figure={key} className="flex items-baseline gap-3">
              <span className="display-num shrink-0 text-2xl">{figure}</span>
              <span className="text-sm text-white/85">{text}</span>
            </li>
          ))}
        </ul>
        <div className="mt-8">
          <WipeButton onClick={onErase} light />
          <p className="mt-3 text-sm text-white/80">
            {'Pick what stays, pick what goes. '}
            <b className="font-semibold text-white">You decide every checkbox</b>
            {' before anything is touched.'}
          </p>
        </div>
      </div>
    </section>
  );
}
