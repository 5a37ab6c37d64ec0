// The flagged history addresses, each blurred until the user reveals it
// with its button.
import { formatCount } from '../lib/formatCount';
import { isMac, thisDevice } from '../lib/platform';
import { truncateText } from '../lib/textFormat';
import { timeAgoYr } from '../lib/timeAgo';
import type { ClassifyResult } from '../records';
import CountChips from './CountChips';
import { useRevealed } from './revealSet';
import { RevealButton } from './RevealButton';

export interface UrlClassifierSectionProps {
  result: ClassifyResult | null;
}

export default function UrlClassifierSection({ result }: UrlClassifierSectionProps) {
  const { isRevealed, toggle } = useRevealed();
  if (result === null || result.flagged.length === 0) return null;

  const n = formatCount(result.total_urls_scanned);
  const onDevice = <b className="font-semibold text-fg">100% on this device</b>;

  return (
    <section
      aria-label="AI Privacy Classifier"
      data-section="url-classifier"
      className="mt-10 rounded-3xl border border-line/70 bg-white p-6 shadow-sm motion-safe:animate-stagger-rise sm:p-8"
      style={{ animationDelay: '600ms' }}
    >
      <p className="flex flex-wrap items-center gap-2 text-[11px] font-semibold tracking-[0.14em] text-mute uppercase">
        <span>🤖 AI Privacy Classifier</span>
        <span aria-hidden="true" className="h-1.5 w-1.5 rounded-full bg-brand motion-safe:animate-blink-dot" />
        {result.used_foundation_models ? (
          <span className="rounded-full bg-brand px-2 py-px text-[10px] font-bold text-white"> APPLE INTELLIGENCE</span>
        ) : (
          <span className="rounded-full bg-soft-2 px-2 py-px text-[10px] font-bold text-mute">RULE-BASED</span>
        )}
      </p>
      <h2 className="headline mt-3 text-3xl">{`The ${formatCount(result.flagged.length)} URLs you’d least like read out loud.`}</h2>
      <p className="mt-3 text-sm text-mute">
        {result.used_foundation_models ? (
          <>
            {'Classified by '}
            <b className="font-semibold text-fg">Apple’s on-device language model</b>
            {` from ${n} URLs. Nothing left ${thisDevice}.`}
          </>
        ) : isMac ? (
          <>
            {'Classified '}
            {onDevice}
            {` from ${n} URLs (rule-based — Apple Intelligence not available).`}
          </>
        ) : (
          <>
            {'Classified '}
            {onDevice}
            {` from ${n} URLs. Nothing left ${thisDevice}.`}
          </>
        )}
      </p>

      <ul className="mt-5 space-y-3">
        {result.flagged.map((hit, i) => {
          const revealed = isRevealed(i);
          return (
            <li
              key={i}
              data-testid="flagged-url"
              data-revealed={revealed ? 'true' : 'false'}
              className="flex items-start gap-3 rounded-2xl border border-line/60 p-3"
            >
              <span aria-hidden="true" className="flex h-9 w-9 shrink-0 items-center justify-center rounded-xl bg-brand-soft text-lg">
                {hit.emoji}
              </span>
              <div className="min-w-0 flex-1">
                <p className="flex flex-wrap items-center gap-x-1.5 text-[11px] text-mute">
                  <span className="font-semibold tracking-wider text-brand uppercase">{hit.category}</span>
                  <span aria-hidden="true">·</span>
                  <span>{hit.browser}</span>
                  <span aria-hidden="true">·</span>
                  <span>{timeAgoYr(hit.last_visit_unix)}</span>
                </p>
                <p
                  data-testid="flagged-url-text"
                  className={`mt-1 font-mono text-[13px] break-all text-fg transition-[filter] duration-200 ${
                    revealed ? '' : 'blur-[5px] select-none hover:blur-[2px]'
                  }`}
                >
                  {truncateText(hit.url, 110)}
                </p>
                {hit.title !== '' && (
                  <p
                    className={`mt-0.5 text-xs break-words transition-[filter] duration-200 ${
                      revealed ? 'text-mute' : 'text-mute/70 blur-[3px] select-none'
                    }`}
                  >
                    {truncateText(hit.title, 80)}
                  </p>
                )}
              </div>
              <RevealButton revealed={revealed} onToggle={() => toggle(i)} testId="flagged-url-reveal" />
            </li>
          );
        })}
      </ul>

      {result.category_counts.length > 0 && (
        <div className="mt-5 border-t border-line/60 pt-4">
          <CountChips heading="Categories detected:" pairs={result.category_counts.slice(0, 8)} />
        </div>
      )}
    </section>
  );
}
