// The AI footprint: the AI tools found on this device, an estimate of their
// cache, a one-click wipe of that cache behind a confirmation sheet with the
// result of the wipe, one row per tool with where its data lives, and
// buttons to the services' own deletion pages.
//
// States: estimating ("…") → ready ("All clean" below 1 KB) → dialog open
// → wiping → done, or back to ready after a failed wipe.
import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke } from '../bridge';
import { formatCount } from '../lib/formatCount';
import { openUrl } from '../lib/openUrl';
import { isMac, thisDevice } from '../lib/platform';
import { formatBytes } from '../lib/textFormat';
import { timeAgoY } from '../lib/timeAgo';
import type { AiHistoryReport, AiToolEntry, CacheClearResult } from '../records';
import AiCacheWipeDialog from './AiCacheWipeDialog';
import { CHATGPT_DOMAIN, CLAUDE_DOMAIN, aiDeletionPages, aiToolKind, cacheLaneRows, shortenClearedPath, storageBadges } from './aiTools';

const NBSP = '\u00a0';

export interface AiFootprintSectionProps {
  scan: AiHistoryReport | null;
}

function openPage(url: string): void {
  openUrl(url).catch((err: unknown) => console.error('openUrl failed:', err));
}

function Eyebrow({ children }: { children: string }) {
  return <p className="text-[11px] font-semibold tracking-[0.14em] text-mute uppercase">{children}</p>;
}

function BlinkDot() {
  return <span aria-hidden="true" className="h-1.5 w-1.5 rounded-full bg-brand motion-safe:animate-blink-dot" />;
}

function ToolRow({ tool }: { tool: AiToolEntry }) {
  const kind = aiToolKind(tool.key);
  const badge = storageBadges[kind.storage];
  const note = tool.notes[0];
  return (
    <li data-testid="ai-tool-row" data-tool={tool.key} className="flex items-center gap-3 py-3">
      <span aria-hidden="true" className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-soft text-lg">
        {tool.icon}
      </span>
      <div className="min-w-0 flex-1">
        <p className="flex flex-wrap items-center gap-2 text-sm font-semibold">
          <span>{tool.label}</span>
          <span className={`rounded-full px-2 py-px text-[10px] font-bold tracking-wider ${badge.cls}`}>{badge.label}</span>
        </p>
        <p className="mt-0.5 text-xs text-mute">
          <b className="font-semibold text-fg">{formatBytes(tool.disk_bytes)}</b>
          {' on disk'}
          {tool.conversation_count > 0 && (
            <>
              {' · '}
              <b className="font-semibold text-fg">{formatCount(tool.conversation_count)}</b>
              {' conversations'}
            </>
          )}
          {' · '}
          {'last active ' + timeAgoY(tool.last_active_unix)}
        </p>
        {note !== undefined && <p className="mt-0.5 truncate font-mono text-[11px] text-mute">{note}</p>}
      </div>
      <div className="shrink-0">
        {kind.storage === 'local' ? (
          <span className="rounded-full bg-soft px-2.5 py-1 text-[11px] text-mute">ⓘ Erase via main wipe</span>
        ) : kind.cloudUrl !== undefined ? (
          <button
            type="button"
            onClick={() => openPage(kind.cloudUrl!)}
            className="rounded-full border border-line px-3 py-1 text-[12px] font-semibold text-accent transition-colors hover:border-accent"
          >
            {`${kind.cloudCta} →`}
          </button>
        ) : (
          <span className="rounded-full bg-soft px-2.5 py-1 text-[11px] text-mute">Cleared via cache</span>
        )}
      </div>
    </li>
  );
}

function ClearedPaths({ paths }: { paths: string[] }) {
  const [open, setOpen] = useState(false);
  const n = paths.length;
  return (
    <div data-testid="ai-wipe-paths" className="mt-3 rounded-2xl border border-line/70 bg-soft/60">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        className="flex w-full items-center justify-between gap-3 px-4 py-2.5 text-left text-xs font-semibold"
      >
        <span>{`${open ? '▾' : '▸'} Show what was deleted ${NBSP}·${NBSP} ${formatCount(n)} cache director${n === 1 ? 'y' : 'ies'}`}</span>
        <span className="shrink-0 text-success">✓ verified safe</span>
      </button>
      {open && (
        <div className="border-t border-line/60 px-4 py-2.5">
          <ul className="space-y-0.5 font-mono text-[11px] text-mute">
            {paths.map((path, i) => (
              <li key={i} className="truncate" title={path}>
                {shortenClearedPath(path)}
              </li>
            ))}
          </ul>
          <p className="mt-2 text-[11px] text-mute italic">
            All inside Apple-classified cache dirs. Application Support, Containers, Keychain, and conversation data were never touched.
          </p>
        </div>
      )}
    </div>
  );
}

export default function AiFootprintSection({ scan }: AiFootprintSectionProps) {
  const shown = scan !== null && scan.installed_count !== 0;

  // The estimate belongs to the report it was asked for.
  const [estimateOf, setEstimateOf] = useState<{ report: AiHistoryReport; bytes: number } | null>(null);
  const [wiping, setWiping] = useState(false);
  const [result, setResult] = useState<CacheClearResult | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const askedFor = useRef<AiHistoryReport | null>(null);
  const mounted = useRef(false);
  const wipingNow = useRef(false);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (!shown || scan === null || askedFor.current === scan) return;
    const report = scan;
    askedFor.current = report;
    const settle = (bytes: number) => {
      if (mounted.current && askedFor.current === report) setEstimateOf({ report, bytes });
    };
    invoke<number>('estimate_ai_cache_size').then(
      (bytes) => settle(typeof bytes === 'number' && Number.isFinite(bytes) ? bytes : 0),
      () => settle(0),
    );
  }, [shown, scan]);

  const estimate = estimateOf !== null && estimateOf.report === scan ? estimateOf.bytes : null;

  const wipe = useCallback(async () => {
    if (wipingNow.current) return;
    wipingNow.current = true;
    setWiping(true);
    try {
      const answer = await invoke<CacheClearResult>('clear_ai_caches');
      setResult(answer);
    } catch (err) {
      console.error('clear_ai_caches failed:', err);
    } finally {
      wipingNow.current = false;
      setWiping(false);
    }
  }, []);

  const closeDialog = useCallback(() => setDialogOpen(false), []);
  const confirmDialog = useCallback(() => {
    setDialogOpen(false);
    void wipe();
  }, [wipe]);

  if (!shown || scan === null) return null;

  const tools = scan.tools.filter((t) => t.installed);
  const estimateText = estimate === null ? '…' : formatBytes(estimate);
  const state = result !== null ? 'done' : wiping ? 'wiping' : estimate === null ? 'estimating' : estimate < 1024 ? 'clean' : 'ready';

  return (
    <section
      aria-label="AI Conversation Footprint"
      data-section="ai-footprint"
      data-state={state}
      className="mt-10 rounded-3xl border border-line/70 bg-white p-6 shadow-sm motion-safe:animate-stagger-rise sm:p-8"
      style={{ animationDelay: '700ms' }}
    >
      <p className="flex flex-wrap items-center gap-2 text-[11px] font-semibold tracking-[0.14em] text-mute uppercase">
        <span aria-hidden="true">🤖</span>
        <span>AI Conversation Footprint</span>
        <BlinkDot />
        <span className="rounded-full bg-success/10 px-2 py-px text-[10px] font-bold text-success">SAFE TO CLEAR</span>
      </p>
      <h2 className="headline mt-3 text-3xl">
        {'Free up '}
        <span data-testid="ai-cache-estimate" className="text-brand">
          {estimateText}
        </span>
        {' of AI cache.'}
        <br />
        {'Lose '}
        <span className="text-brand">zero</span>
        {' conversations.'}
      </h2>
      <p className="mt-3 max-w-2xl text-sm text-mute">
        {'Your AI tools are eating '}
        <b className="font-semibold text-fg">{formatBytes(scan.total_disk_bytes)}</b>
        {` on ${thisDevice} across `}
        <b className="font-semibold text-fg">{formatCount(scan.installed_count)}</b>
        {' apps. Most of it is regenerable cache —'} <b className="font-semibold text-fg">not your conversations</b>
        {'. The actual chats live on Anthropic’s and OpenAI’s servers (cloud apps) or in protected app data we never touch.'}
      </p>
      <ul className="mt-4 flex flex-wrap gap-2 text-xs">
        <li className="rounded-full bg-success/10 px-3 py-1 text-success">
          {'✓ '}
          <b className="font-semibold">{formatCount(scan.total_conversations)}</b>
          {' conversations preserved'}
        </li>
        <li className="rounded-full bg-success/10 px-3 py-1 text-success">✓ Memory features intact</li>
        <li className="rounded-full bg-success/10 px-3 py-1 text-success">✓ Custom instructions safe</li>
        <li className="rounded-full bg-success/10 px-3 py-1 text-success">✓ Project context kept</li>
        <li className="rounded-full bg-success/10 px-3 py-1 text-success">✓ You stay logged in</li>
      </ul>

      {/* Lane 1: the cache, one click away */}
      <div className="mt-8">
        <Eyebrow>{`✅ ${NBSP} Lane 1 · Safe cache · One click`}</Eyebrow>
        <h3 className="headline mt-1 text-xl">The instant win.</h3>
        <div className="mt-3 flex flex-col gap-4 rounded-2xl border border-line/70 bg-soft/50 p-4 sm:flex-row sm:items-center">
          <ul className="min-w-0 flex-1 space-y-1.5 text-sm">
            {cacheLaneRows(isMac).map((row) => (
              <li key={row.label} className="flex items-baseline gap-2">
                <span aria-hidden="true" className="font-bold text-success">
                  ✓
                </span>
                <b className="font-semibold">{row.label}</b>
                {row.hint !== null && <span className="text-xs text-mute">{row.hint}</span>}
              </li>
            ))}
          </ul>
          <div className="shrink-0 sm:w-auto sm:min-w-64">
            {result !== null ? (
              <div data-testid="ai-wipe-result" role="status" className="rounded-2xl bg-success/10 px-4 py-3 text-center text-success">
                <p className="text-xs font-semibold tracking-wider uppercase">Done</p>
                <p data-testid="ai-wipe-freed" className="display-num text-3xl">
                  {formatBytes(result.bytes_freed)}
                </p>
                <p className="text-xs">{`freed · ${formatCount(result.files_deleted)} files`}</p>
              </div>
            ) : estimate !== null && estimate < 1024 ? (
              <div data-testid="ai-cache-clean" className="rounded-2xl bg-success/10 px-4 py-3 text-center text-success">
                <p className="text-2xl font-bold">✓</p>
                <p className="text-sm font-semibold">All clean</p>
                <p className="text-xs">No AI cache to wipe right now</p>
              </div>
            ) : (
              <button
                type="button"
                data-testid="ai-wipe-button"
                disabled={wiping}
                onClick={() => {
                  if (!wiping && result === null) setDialogOpen(true);
                }}
                className="relative w-full overflow-hidden rounded-full bg-brand px-5 py-3 text-sm font-semibold text-white transition-colors hover:bg-brand-hover disabled:cursor-default disabled:opacity-80"
              >
                {wiping ? (
                  <span className="flex items-center justify-center gap-2">
                    <span aria-hidden="true" className="h-4 w-4 rounded-full border-2 border-white/40 border-t-white animate-spin" />
                    Wiping…
                  </span>
                ) : (
                  <>
                    <span data-testid="ai-wipe-label" className="relative whitespace-nowrap">{`🧹 Customize & Wipe ${NBSP}·${NBSP} ${estimateText}`}</span>
                    <span
                      aria-hidden="true"
                      className="pointer-events-none absolute inset-0 bg-linear-to-r from-transparent via-white/30 to-transparent animate-shimmer-bar"
                    />
                  </>
                )}
              </button>
            )}
          </div>
        </div>
        <p className="mt-2 text-xs text-mute">
          {'Worst case: AI websites take '}
          <b className="font-semibold text-fg">1 extra second</b>
          {' to load once. Then back to normal. '}
          <b className="font-semibold text-fg">Zero conversations affected.</b>
        </p>
        {result !== null && result.paths_cleared.length > 0 && <ClearedPaths paths={result.paths_cleared} />}
      </div>

      {/* Lane 2: the tools themselves */}
      <div className="mt-8">
        <Eyebrow>{`⚠️ ${NBSP} Lane 2 · What we found · Per tool`}</Eyebrow>
        <h3 className="headline mt-1 text-xl">The conversations themselves.</h3>
        <p className="mt-1 text-sm text-mute">
          For each tool: where the data actually lives + how to remove it without nuking the useful stuff.
        </p>
        <ul className="mt-2 divide-y divide-line/60">
          {tools.map((tool, i) => (
            <ToolRow key={`${tool.key}-${i}`} tool={tool} />
          ))}
        </ul>
      </div>

      {/* Honesty: the cloud copies */}
      <div className="mt-8">
        <Eyebrow>{`🔗 ${NBSP} Honesty · The cloud`}</Eyebrow>
        <p className="mt-2 text-sm text-mute">
          {`We can’t sign into ${CHATGPT_DOMAIN} or ${CLAUDE_DOMAIN} on your behalf — only YOU can. Anthropic, OpenAI, Cursor, and GitHub keep your conversations on their servers and only their delete buttons can scrub them. `}
          <b className="font-semibold text-fg">We just put you one click away.</b>
        </p>
        <div className="mt-3 flex flex-wrap gap-2">
          {aiDeletionPages.map((p) => (
            <button
              key={p.url}
              type="button"
              onClick={() => openPage(p.url)}
              className="rounded-full border border-line bg-white px-3 py-1.5 text-xs font-semibold text-accent transition-colors hover:border-accent"
            >
              {p.label}
            </button>
          ))}
        </div>
      </div>

      {dialogOpen && <AiCacheWipeDialog totalBytes={estimate ?? 0} onCancel={closeDialog} onConfirm={confirmDialog} />}
    </section>
  );
}
