// The first view: the animated hero, what the scan does, the scan button and
// what exactly it inspects on this platform. Its blocks rise in one after
// another unless the user has asked for reduced motion.
import type { ReactNode } from 'react';
import { blurredDisc } from '../lib/blurredDisc';
import { aiEngineName, isMac, thisDevice, yourDevice } from '../lib/platform';
import { useReducedMotion } from '../lib/useReducedMotion';
import HeroAnimation from './HeroAnimation';

// Behind the content: a 520 px brand-tinted (10 %) disc blurred by 64 px,
// centred 132 px below the view's top (raised 128 px), painted as the
// gradient of its blurred profile.
const GLOW = blurredDisc(260, 64, [185, 28, 28], 0.1);
const GLOW_TOP = 260 - 128 - GLOW.size / 2;

export interface WelcomeScreenProps {
  onBegin: () => void;
}

function Rise({ delayMs, reduced, className = '', children }: {
  delayMs: number;
  reduced: boolean;
  className?: string;
  children: ReactNode;
}) {
  return (
    <div
      data-rise
      className={`${reduced ? '' : 'motion-safe:animate-hero-rise'} ${className}`}
      style={reduced ? undefined : { animationDelay: `${delayMs}ms` }}
    >
      {children}
    </div>
  );
}

interface InspectGroup {
  heading: string;
  text: ReactNode;
  detail?: string;
}

const classifierModel = isMac ? 'Apple’s on-device language model' : 'an on-device classifier';

const inspectGroups: readonly InspectGroup[] = [
  {
    heading: '🌐 Web browsers (' + 6 + ')',
    text: isMac
      ? 'Chrome · Brave · Arc · Edge · Safari · Firefox'
      : 'Chrome · Brave · Edge · Firefox · Opera · Vivaldi',
    detail: 'History · cookies · saved logins · cache · trackers',
  },
  {
    heading: '🤖 AI desktop apps',
    text: isMac
      ? 'Claude.app · ChatGPT.app · Cursor · Perplexity · VS Code Copilot'
      : 'ChatGPT · Cursor · Perplexity · VS Code Copilot',
    detail: 'Conversation caches · WebKit storage · OS temp folders',
  },
  {
    heading: '🧠 AI prompt classifier',
    text: (
      <>
        {'Every prompt you typed scored by '}
        <b className="font-semibold text-fg">{classifierModel}</b>
        {'. The 8 things you’d least want read aloud.'}
      </>
    ),
  },
  {
    heading: '💬 AI website caches',
    text: 'claude.ai · chatgpt.com · gemini · perplexity · poe · character.ai · copilot',
    detail: 'IndexedDB · LocalStorage · HTTP cache',
  },
];

export default function WelcomeScreen({ onBegin }: WelcomeScreenProps) {
  const reduced = useReducedMotion();

  return (
    <section
      aria-label="Welcome"
      data-view="welcome"
      className="relative flex min-h-[calc(100vh-3rem)] flex-col items-center px-8 pt-12 pb-16 text-center sm:pt-20"
    >
      <div
        aria-hidden="true"
        data-glow=""
        className="pointer-events-none absolute top-0 left-1/2"
        style={{
          width: GLOW.size,
          height: GLOW.size,
          backgroundImage: GLOW.backgroundImage,
          transform: `translate(-50%, ${GLOW_TOP}px)`,
        }}
      />

      <div className="relative flex flex-col items-center">
        <Rise delayMs={0} reduced={reduced} className="-mt-6">
          <HeroAnimation />
        </Rise>

        <Rise delayMs={120} reduced={reduced} className="mt-2">
          <p className="eyebrow">Corvane 2026 · by meridax</p>
        </Rise>

        <Rise delayMs={200} reduced={reduced} className="mt-4">
          <h1 className="headline text-5xl sm:text-6xl">
            See everything {thisDevice}
            <br />
            <span className="text-mute">knows about you.</span>
          </h1>
        </Rise>

        <Rise delayMs={320} reduced={reduced} className="mt-6 max-w-2xl">
          <p className="text-lg text-mute">
            {'Browser history. Cookies. Saved logins. '}
            <b className="font-semibold text-fg">Plus your AI conversations</b>
            {' — every prompt you typed into Claude, ChatGPT, Cursor, Copilot, Perplexity. Every search. ' +
              'Every cached chat in Chrome, Brave, Arc, Edge, Safari, and Firefox. The scan is'}{' '}
            <b className="font-semibold text-fg">read-only</b>
            {'. Nothing is deleted until you say so.'}
          </p>
        </Rise>

        <Rise delayMs={440} reduced={reduced} className="mt-10">
          <button
            type="button"
            onClick={onBegin}
            className="h-14 cursor-pointer rounded-full bg-brand px-9 text-[15px] font-semibold text-white shadow-[0_12px_40px_-12px_rgb(185_28_28_/_0.6)] transition-all duration-200 hover:-translate-y-0.5 hover:bg-brand-hover hover:shadow-[0_16px_48px_-12px_rgb(185_28_28_/_0.7)]"
          >
            BEGIN PRIVACY SCAN
          </button>
        </Rise>

        <Rise delayMs={560} reduced={reduced} className="mt-6">
          <ul className="flex flex-wrap justify-center gap-x-5 gap-y-1 text-xs text-mute">
            <li>✓ 100% offline · no data leaves {thisDevice}</li>
            <li>✓ Read-only scan</li>
            <li>
              ✓ <b className="font-semibold text-fg">{aiEngineName}</b> on-device classifier
            </li>
            <li>✓ 6 browsers + 5 AI tools</li>
          </ul>
        </Rise>

        <Rise delayMs={700} reduced={reduced} className="mt-14 w-full max-w-4xl">
          <div className="rounded-2xl border border-line bg-white/60 p-6 text-left backdrop-blur-xl">
            <h2 className="text-[11px] font-bold tracking-[0.14em] text-brand uppercase">
              {'🔍 \u00a0 What this scan actually inspects on ' + yourDevice}
            </h2>
            <div className="mt-4 grid gap-5 sm:grid-cols-2">
              {inspectGroups.map((g) => (
                <div key={g.heading}>
                  <h3 className="text-[11px] font-bold tracking-[0.08em] text-fg uppercase">{g.heading}</h3>
                  <p className="mt-1 text-xs text-mute">{g.text}</p>
                  {g.detail && <p className="mt-0.5 text-xs text-mute">{g.detail}</p>}
                </div>
              ))}
            </div>
          </div>
        </Rise>
      </div>
    </section>
  );
}
