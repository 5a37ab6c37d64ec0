// The scanning view's trace check on hand-made traces: the interleavings
// the page may show pass, and each kind of wrong trace is caught.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { AWAITING_LINE, checkScanTrace, counterNumber } from './scan_trace.mjs';

const read = (stage, label, path) => ({ stage, status: 'active', label, path });
const counts = (stage, c) => ({ stage, status: 'active', counts: c });

// A small scan: two browsers, the URL classifier reading one of them again
// (the same log line as the browser scan's own read), one AI tool, and the
// prompt classifier's three files against the AI history's no conversations.
const SENT = {
  browsers: [
    { stage: 'browsers', status: 'started', label: 'Browser histories' },
    read('browsers', 'Google Chrome', 'History database'),
    read('browsers', 'Google Chrome', 'Cookie jar'),
    counts('browsers', { urls: 4, cookies: 2, passwords: 0, trackers: 1 }),
    read('browsers', 'Firefox', 'places.sqlite (history)'),
    counts('browsers', { urls: 7, cookies: 5, passwords: 0, trackers: 1 }),
    { stage: 'browsers', status: 'done' },
  ],
  url_classify: [
    { stage: 'url_classify', status: 'started', label: 'URL sensitivity classifier' },
    read('url_classify', 'Google Chrome', 'History database'),
    counts('url_classify', { urls: 4 }),
    { stage: 'url_classify', status: 'done' },
  ],
  ai_history: [
    { stage: 'ai_history', status: 'started', label: 'AI conversation caches' },
    read('ai_history', 'ChatGPT', 'App data dir'),
    counts('ai_history', { files: 0 }),
    { stage: 'ai_history', status: 'done' },
  ],
  ai_prompts: [
    { stage: 'ai_prompts', status: 'started', label: 'AI prompt classifier' },
    counts('ai_prompts', { files: 3, ai_prompts: 2 }),
    { stage: 'ai_prompts', status: 'done' },
  ],
  score: [
    { stage: 'score', status: 'started', label: 'Computing privacy score' },
    counts('score', { privacy_score: 40 }),
    { stage: 'score', status: 'done' },
  ],
};

const WAITING = { browsers: 'waiting', url_classify: 'waiting', ai_history: 'waiting', ai_prompts: 'waiting', score: 'waiting' };
const DONE = { browsers: 'done', url_classify: 'done', ai_history: 'done', ai_prompts: 'done', score: 'waiting' };
const EMPTY = { urls: '—', files: '—', cookies: '—', ai_prompts: '—' };
const FINAL_LOG = [
  '› [Firefox] places.sqlite (history)▍',
  '› [ChatGPT] App data dir',
  '› [Google Chrome] History database',
  '› [Google Chrome] Cookie jar',
  '› [Google Chrome] History database',
];

const snap = (stages, counters, log = [AWAITING_LINE]) => ({ stages: { ...WAITING, ...stages }, counters: { ...EMPTY, ...counters }, log });
const start = snap({}, {});
const end = (counters, log = FINAL_LOG) => snap(DONE, { urls: '7', cookies: '5', ai_prompts: '2', ...counters }, log);

// Traces the page may show: each is some interleaving of the stages' events.
const LEGAL = [
  ['the prompt files first, the conversations last: files 3 then 0', [start,
    snap({ ai_prompts: 'done', browsers: 'active' }, { files: '3', ai_prompts: '2' }),
    end({ files: '0' })]],
  ['the conversations first, the prompt files last: files 0 then 3', [start,
    snap({ ai_history: 'done' }, { files: '0' }, ['› [ChatGPT] App data dir▍']),
    end({ files: '3' })]],
  ['the URL classifier last: urls 4, 7, then 4', [start,
    snap({ browsers: 'active' }, { urls: '4', cookies: '2' },
      ['› [Google Chrome] Cookie jar▍', '› [Google Chrome] History database']),
    snap({ browsers: 'done' }, { urls: '7', cookies: '5' },
      ['› [Firefox] places.sqlite (history)▍', '› [Google Chrome] Cookie jar', '› [Google Chrome] History database']),
    end({ urls: '4', files: '3' })]],
  ['a run seen only at its start and end', [start, end({ files: '0' })]],
  ['grouped thousands in a counter', [start, end({ files: '0' })].map((s, i) =>
    (i === 1 ? { ...s, counters: { ...s.counters, urls: '7' } } : s))],
  ['the URL classifier\'s read newest in the log', [start,
    snap({ url_classify: 'active' }, {}, ['› [Google Chrome] History database▍']),
    end({ files: '0' }, [
      '› [Google Chrome] History database▍',
      '› [Firefox] places.sqlite (history)',
      '› [ChatGPT] App data dir',
      '› [Google Chrome] Cookie jar',
      '› [Google Chrome] History database',
    ])]],
];

// Traces the page never shows, and the problem each must be reported with.
const WRONG = [
  ['a counter shows a value that no stage sent', [start, end({ files: '5' })],
    /counter files showed 5, which none of ai_history, ai_prompts sent/],
  ['a counter never leaves "—"', [start, end({ files: '—' })], /counter files ended at —/],
  ['a counter goes back to "—"', [start, snap({}, { cookies: '2' }), end({ cookies: '—', files: '0' })],
    /counter cookies went back to —/],
  ['a one-stage counter goes backwards', [start, snap({}, { cookies: '5' }), end({ files: '0', cookies: '2' })],
    /counter cookies showed 2 out of its stages' order/],
  ['a two-stage counter shows a stage\'s values backwards', [start, snap({}, { urls: '7' }), snap({}, { urls: '4' }),
    snap({}, { urls: '4', files: '3' }), end({ urls: '4', files: '0' })].map((s, i) =>
    (i === 3 ? { ...s, counters: { ...s.counters, urls: '7' } } : s)),
  /counter urls showed 7 out of its stages' order/],
  ['a counter ends on a value that is no stage\'s last', [start, end({ files: '0', cookies: '2' })],
    /counter cookies ended at 2, not at a stage's final value \(5\)/],
  ['a stage goes back from done to active', [start, snap({ browsers: 'done' }, {}), end({ files: '0' }, FINAL_LOG)].map(
    (s, i) => (i === 2 ? { ...s, stages: { ...s.stages, browsers: 'active' } } : s)),
  /stage browsers went waiting → done → active/],
  ['the log shows a line never read', [start, end({ files: '0' }, ['› [Opera] History database▍', ...FINAL_LOG.slice(1)])],
    /is not the next older read/],
  ['the log skips a newer read of a stage', [start, end({ files: '0' }, [
    '› [Firefox] places.sqlite (history)▍',
    '› [ChatGPT] App data dir',
    '› [Google Chrome] History database',
    '› [Google Chrome] History database',
  ])], /log holds 4 of 5 reads|not the next older read/],
  ['the log ends short of all reads', [start, end({ files: '0' }, FINAL_LOG.slice(0, 3))], /log holds 3 of 5 reads/],
  ['the caret on an older line', [start, end({ files: '0' }, FINAL_LOG.map((l, i) => (i === 0 ? l.slice(0, -1) : `${l}▍`)))],
    /caret is not on the newest line alone/],
];

describe('scanning view trace check', () => {
  for (const [name, trace] of LEGAL) {
    it(`accepts ${name}`, () => assert.deepEqual(checkScanTrace(trace, SENT), []));
  }
  for (const [name, trace, problem] of WRONG) {
    it(`catches ${name}`, () => {
      const problems = checkScanTrace(trace, SENT);
      assert.ok(problems.some((p) => problem.test(p)), JSON.stringify(problems));
    });
  }

  it('catches a stage whose own values go backwards', () => {
    const sent = { ...SENT, ai_prompts: [counts('ai_prompts', { files: 3, ai_prompts: 2 }), counts('ai_prompts', { files: 1 })] };
    const problems = checkScanTrace([start, end({ files: '1' })], sent);
    assert.ok(problems.some((p) => /ai_prompts sent files 1 after 3/.test(p)), JSON.stringify(problems));
  });

  it('catches a trace without any snapshot', () => {
    assert.deepEqual(checkScanTrace([], SENT), ['no snapshot of the scanning view']);
  });

  it('reads counters with digit grouping, and "—" as no value', () => {
    assert.deepEqual(['—', '0', '12,345', '1 234 567'].map(counterNumber), [null, 0, 12345, 1234567]);
  });
});
