// The flagged AI prompts, each blurred until the user reveals it. Prompts
// found in a device cache are shown plainly.
import { formatCount } from '../lib/formatCount';
import { isMac, thisDevice } from '../lib/platform';
import { shortenProject } from '../lib/textFormat';
import { timeAgoY } from '../lib/timeAgo';
import type { PromptHit, PromptScanResult } from '../records';
import { aiSiteList } from './aiTools';
import CountChips from './CountChips';
import { useRevealed } from './revealSet';
import { RevealButton } from './RevealButton';

export const DEVICE_CACHE_CATEGORY = 'DEVICE CACHE';

export interface AiPromptsSectionProps {
  scan: PromptScanResult | null;
}

function RowHead({ hit }: { hit: PromptHit }) {
  return (
    <p className="flex flex-wrap items-center gap-x-1.5 text-[11px] text-mute">
      <span className="font-semibold tracking-wider text-brand uppercase">{hit.category}</span>
      <span aria-hidden="true">·</span>
      <span>{`${hit.source_emoji} ${hit.source_label}`}</span>
      {hit.project !== null && hit.project !== '' && (
        <>
          <span aria-hidden="true">·</span>
          <span className="font-mono" title={hit.project}>
            {shortenProject(hit.project)}
          </span>
        </>
      )}
      {hit.timestamp_unix !== null && hit.timestamp_unix !== 0 && (
        <>
          <span aria-hidden="true">·</span>
          <span>{timeAgoY(hit.timestamp_unix)}</span>
        </>
      )}
    </p>
  );
}

export default function AiPromptsSection({ scan }: AiPromptsSectionProps) {
  const { isRevealed, toggle, reveal } = useRevealed();
  if (scan === null || scan.flagged.length === 0) return null;

  return (
    <section
      aria-label="AI Prompt Classifier"
      data-section="ai-prompts"
      className="mt-10 rounded-3xl border border-line/70 bg-white p-6 shadow-sm motion-safe:animate-stagger-rise sm:p-8"
      style={{ animationDelay: '850ms' }}
    >
      <p className="flex flex-wrap items-center gap-2 text-[11px] font-semibold tracking-[0.14em] text-mute uppercase">
        <span>🧠 AI Prompt Classifier</span>
        <span aria-hidden="true" className="h-1.5 w-1.5 rounded-full bg-brand motion-safe:animate-blink-dot" />
        <span className="rounded-full bg-brand px-2 py-px text-[10px] font-bold text-white">NEW</span>
        {isMac && <span className="rounded-full bg-brand px-2 py-px text-[10px] font-bold text-white"> APPLE INTELLIGENCE</span>}
      </p>
      <h2 className="headline mt-3 text-3xl">
        {'We found '}
        <span className="text-brand">{formatCount(scan.flagged.length)}</span>
        {` AI prompts on ${thisDevice} you’d least want read aloud.`}
      </h2>
      <p className="mt-3 text-sm text-mute">
        {'Pulled from Claude & ChatGPT desktop apps + their caches and OS temp folders, plus IndexedDB / Local Storage / HTTP cache / history across '}
        <b className="font-semibold text-fg">
          {isMac ? 'Chrome, Brave, Arc, Edge, Safari, Firefox' : 'Chrome, Brave, Edge, Firefox, Opera, Vivaldi'}
        </b>
        {` for ${aiSiteList} (${formatCount(scan.total_files_scanned)} files inspected in <8s).`}
        <b className="font-semibold text-fg">
          {isMac ? ' Classified by Apple’s on-device language model' : ' Classified on-device'}
        </b>
        {` — nothing left ${thisDevice}.`}
      </p>

      {scan.source_counts.length > 0 && (
        <div className="mt-4">
          <CountChips heading="Sources:" pairs={scan.source_counts.slice(0, 6)} />
        </div>
      )}

      <ul className="mt-5 space-y-3">
        {scan.flagged.map((hit, i) => {
          const device = hit.category === DEVICE_CACHE_CATEGORY;
          const revealed = device || isRevealed(i);
          return (
            <li
              key={i}
              data-testid="flagged-prompt"
              data-revealed={revealed ? 'true' : 'false'}
              className="flex items-start gap-3 rounded-2xl border border-line/60 p-3"
            >
              <span aria-hidden="true" className="flex h-9 w-9 shrink-0 items-center justify-center rounded-xl bg-brand-soft text-lg">
                {hit.category_emoji}
              </span>
              <div className="min-w-0 flex-1">
                <RowHead hit={hit} />
                {device ? (
                  <p className="mt-1.5 rounded-lg bg-brand-soft/60 px-3 py-2 text-sm break-words text-fg">{hit.prompt}</p>
                ) : (
                  <p
                    data-testid="prompt-text"
                    onClick={revealed ? undefined : () => reveal(i)}
                    className={`mt-1.5 rounded-lg bg-soft px-3 py-2 font-mono text-[13px] break-words text-fg transition-[filter] duration-200 ${
                      revealed ? '' : 'cursor-pointer blur-[6px] select-none hover:blur-[3px]'
                    }`}
                  >
                    {`“${hit.prompt}”`}
                  </p>
                )}
              </div>
              {!device && (
                <RevealButton revealed={revealed} onToggle={() => toggle(i)} testId="prompt-reveal" />
              )}
            </li>
          );
        })}
      </ul>

      {scan.category_counts.length > 0 && (
        <div className="mt-5 border-t border-line/60 pt-4">
          <CountChips heading="Categories detected:" pairs={scan.category_counts.slice(0, 10)} />
        </div>
      )}
    </section>
  );
}
