// The five scan stages in display order; each key is the `stage` of the
// progress events that the matching scan sends.

export type StageKey = 'browsers' | 'url_classify' | 'ai_history' | 'ai_prompts' | 'score';

export interface ScanStage {
  key: StageKey;
  icon: string;
  label: string;
}

export const scanStages: readonly ScanStage[] = [
  { key: 'browsers', icon: '🌐', label: 'Browser histories' },
  { key: 'url_classify', icon: '🔍', label: 'URL sensitivity classifier' },
  { key: 'ai_history', icon: '🤖', label: 'AI conversation caches' },
  { key: 'ai_prompts', icon: '🧠', label: 'AI prompt classifier' },
  { key: 'score', icon: '📊', label: 'Privacy score' },
];

export function isStageKey(value: unknown): value is StageKey {
  return scanStages.some((s) => s.key === value);
}
