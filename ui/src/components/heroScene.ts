// The welcome hero's fixed scene: its geometry, the six samples that pass
// the lens and the digit and particle sets drawn from fixed seeds, so the
// hero looks the same on every start.
import { seededRandom } from '../lib/seededRandom';

export const STAGE_WIDTH = 580;
export const STAGE_HEIGHT = 240;
export const LENS_X = 230;
export const LENS_Y = 110;
export const LENS_R = 78;
/** Seconds between two samples; six of them make one 9.6 s cycle. */
export const SAMPLE_GAP_S = 1.6;

export const heroSamples: readonly string[] = [
  'search: anxiety symptoms',
  'history: chatgpt.com/c/68f2a1…',
  'cookie: chase.com',
  'prompt: “my therapist said…”',
  'cache: claude.ai/chat/3b9e…',
  'login: gmail · saved password',
];

export interface HeroDigit {
  char: '0' | '1';
  top: number;
  fontSize: number;
  delay: number;
  duration: number;
  opacity: number;
}

export interface HeroParticle {
  endX: number;
  endY: number;
  x: number;
  y: number;
  size: number;
  delay: number;
  duration: number;
}

export function heroDigits(): HeroDigit[] {
  const rand = seededRandom(13);
  return Array.from({ length: 48 }, () => {
    const char = rand() > 0.5 ? '1' : '0';
    const top = 12 + rand() * 216;
    const fontSize = 11 + Math.floor(rand() * 5);
    const delay = rand() * 5;
    const duration = 4.5 + rand() * 2.5;
    const opacity = 0.18 + rand() * 0.32;
    return { char, top, fontSize, delay, duration, opacity };
  });
}

export function heroParticles(): HeroParticle[] {
  const rand = seededRandom(37);
  return Array.from({ length: 34 }, () => {
    const angle = (rand() - 0.5) * 0.9;
    const distance = 60 + rand() * 90;
    const x = 360 + rand() * 30;
    const y = 80 + rand() * 60;
    const size = 1.5 + rand() * 2;
    const delay = rand() * 9.6;
    const duration = 1.4 + rand() * 0.9;
    return { endX: Math.cos(angle) * distance, endY: Math.sin(angle) * distance, x, y, size, delay, duration };
  });
}
