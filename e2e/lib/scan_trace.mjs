// What the scanning view may show while a scan runs, checked against what the
// scan's stages sent.
//
// The page starts its four scan calls at once, so the stages' events reach it
// interleaved in any order; only the order within one stage is fixed. A
// counter fed by two stages shows the value that arrived last, whichever stage
// sent it, and the live log shows the six newest reads of all stages. So the
// checks below accept every interleaving of the stages' events and nothing
// else: each change the view shows must be explained by some next event of
// some stage, in that stage's own order.
//
// `snapshots` are what the view showed, oldest first: { stages: {key: status},
// counters: {key: text}, log: [line, ...] }. `sent` holds, per stage key, the
// events that stage sends, in its order. `checkScanTrace` returns the problems
// found, as texts; none means the trace is one the page may show.

// The counters of the view and the stages that send each of them.
export const COUNTER_SOURCES = Object.freeze({
  urls: ['browsers', 'url_classify'],
  files: ['ai_history', 'ai_prompts'],
  cookies: ['browsers'],
  ai_prompts: ['ai_prompts'],
});

export const NO_VALUE = '—';
export const AWAITING_LINE = '› awaiting first read…';
export const FEED_LIMIT = 6;
const CARET = '▍';
const STAGE_ORDER = ['waiting', 'active', 'done'];

// A counter's text as a number ("12,345" → 12345), null for "—".
export function counterNumber(text) {
  if (text === NO_VALUE) return null;
  const digits = String(text).replace(/\D/g, '');
  return digits === '' ? Number.NaN : Number(digits);
}

// The log line of a read event, as the view prints it (caret left out).
export function readLine(event) {
  return `› [${event.label || event.stage}] ${event.path}`;
}

// The values of `key` that `events` carry, in order.
function valuesOf(events, key) {
  return events.filter((e) => e.counts && typeof e.counts[key] === 'number').map((e) => e.counts[key]);
}

// Consecutive repeats dropped.
function changes(values) {
  return values.filter((v, i) => i === 0 || v !== values[i - 1]);
}

// Runs the sets of states of a small search: `step(state, item)` gives the
// states that `item` may lead to from `state`. Returns the states left after
// every item, or the index of the first item that no state explains.
function explain(items, start, step) {
  let states = new Map([[JSON.stringify(start), start]]);
  for (let i = 0; i < items.length; i++) {
    const next = new Map();
    for (const state of states.values()) {
      for (const s of step(state, items[i])) next.set(JSON.stringify(s), s);
    }
    if (next.size === 0) return { failedAt: i };
    states = next;
  }
  return { states: [...states.values()] };
}

function checkStagesSent(sent, problems) {
  for (const [stage, events] of Object.entries(sent)) {
    for (const key of new Set(events.flatMap((e) => Object.keys(e.counts ?? {})))) {
      const values = valuesOf(events, key);
      const back = values.findIndex((v, i) => i > 0 && v < values[i - 1]);
      if (back > 0) problems.push(`${stage} sent ${key} ${values[back]} after ${values[back - 1]}: ${values}`);
    }
  }
}

function checkStageStates(snapshots, problems) {
  const stages = new Set(snapshots.flatMap((s) => Object.keys(s.stages)));
  for (const stage of stages) {
    const seen = changes(snapshots.map((s) => s.stages[stage]));
    const forward = seen.every((st, i) => STAGE_ORDER.includes(st) &&
      (i === 0 || STAGE_ORDER.indexOf(st) > STAGE_ORDER.indexOf(seen[i - 1])));
    if (!forward) problems.push(`stage ${stage} went ${seen.join(' → ')}`);
  }
}

// One counter: every change shown is the next value of one of its stages
// (later in that stage's order than the last one it showed), and the last
// value shown is the final value of one of them.
function checkCounter(key, snapshots, sent, problems) {
  const sources = COUNTER_SOURCES[key].map((stage) => ({ stage, values: valuesOf(sent[stage] ?? [], key) }));
  const shown = changes(snapshots.map((s) => s.counters[key]));
  const numbers = shown.map(counterNumber);
  const trail = shown.join(' → ');

  const firstValue = numbers.findIndex((n) => n !== null);
  if (firstValue >= 0 && numbers.slice(firstValue).some((n) => n === null)) {
    problems.push(`counter ${key} went back to ${NO_VALUE}: ${trail}`);
    return;
  }
  const changed = numbers.slice(Math.max(firstValue, 0)).filter((n) => n !== null);
  // State: per stage, the index of the last of its values that may have
  // been shown (-1: none yet).
  const result = explain(changed, sources.map(() => -1), (state, value) => {
    const next = [];
    sources.forEach((src, s) => {
      const j = src.values.findIndex((v, k) => k > state[s] && v === value);
      if (j >= 0) next.push(state.map((x, t) => (t === s ? j : x)));
    });
    return next;
  });
  if (result.failedAt !== undefined) {
    const value = changed[result.failedAt];
    const anySent = sources.some((src) => src.values.includes(value));
    problems.push(anySent
      ? `counter ${key} showed ${value} out of its stages' order: ${trail}`
      : `counter ${key} showed ${value}, which none of ${COUNTER_SOURCES[key].join(', ')} sent: ${trail}`);
    return;
  }
  const finals = sources.filter((src) => src.values.length > 0).map((src) => src.values.at(-1));
  const last = numbers.at(-1) ?? null;
  if (finals.length === 0 ? last !== null : !finals.includes(last)) {
    problems.push(`counter ${key} ended at ${shown.at(-1) ?? '(nothing)'}, not at a stage's final value ` +
      `(${finals.length ? finals.join(' or ') : NO_VALUE}): ${trail}`);
  }
}

// One log as shown: the newest reads of all stages, newest first, so each
// stage's lines are consecutive reads of its own, its newest first. With
// fewer than six lines every read so far is shown; once every stage has
// sent all its reads (`complete`), each stage's newest line is its last read.
function logProblem(log, reads, complete) {
  const total = Object.values(reads).reduce((n, r) => n + r.length, 0);
  if (log.length === 1 && log[0] === AWAITING_LINE) {
    return complete && total > 0 ? `the log still awaits its first read` : null;
  }
  if (log.length === 0 || log.length > FEED_LIMIT) return `the log holds ${log.length} lines`;
  if (!log[0].endsWith(CARET) || log.slice(1).some((l) => l.endsWith(CARET)))
    return 'the caret is not on the newest line alone';
  const full = log.length === FEED_LIMIT;
  if (complete && log.length !== Math.min(FEED_LIMIT, total)) return `the log holds ${log.length} of ${total} reads`;
  const stages = Object.keys(reads);
  // State: per stage, the index of the next older read it must show, or
  // null while none of its lines has been met.
  const result = explain(log.map((l, i) => (i === 0 ? l.slice(0, -CARET.length) : l)), stages.map(() => null),
    (state, line) => {
      const next = [];
      stages.forEach((stage, s) => {
        const list = reads[stage];
        const at = state[s];
        const fits = at === null
          ? list.flatMap((l, j) => (l === line && (!complete || j === list.length - 1) ? [j] : []))
          : at >= 0 && list[at] === line ? [at] : [];
        for (const j of fits) next.push(state.map((x, t) => (t === s ? j - 1 : x)));
      });
      return next;
    });
  if (result.failedAt !== undefined)
    return `log line ${JSON.stringify(log[result.failedAt])} is not the next older read of any stage`;
  const ends = result.states.some((state) =>
    stages.every((stage, s) => (full ? true : state[s] === null ? !complete || reads[stage].length === 0 : state[s] === -1)));
  return ends ? null : 'the log leaves out a read newer than one it shows';
}

function checkLog(snapshots, sent, problems) {
  const reads = Object.fromEntries(Object.entries(sent).map(([stage, events]) =>
    [stage, events.filter((e) => e.path).map(readLine)]));
  let started = false;
  snapshots.forEach((snap, i) => {
    const awaiting = snap.log.length === 1 && snap.log[0] === AWAITING_LINE;
    if (started && awaiting) problems.push(`snapshot ${i}: the log emptied again`);
    started ||= !awaiting;
    const problem = logProblem(snap.log, reads, i === snapshots.length - 1);
    if (problem) problems.push(`snapshot ${i}: ${problem}: ${JSON.stringify(snap.log)}`);
  });
}

// The problems of a scanning view trace whose last snapshot was taken after
// every stage had sent all its events.
export function checkScanTrace(snapshots, sent) {
  const problems = [];
  if (snapshots.length === 0) return ['no snapshot of the scanning view'];
  checkStagesSent(sent, problems);
  checkStageStates(snapshots, problems);
  for (const key of Object.keys(COUNTER_SOURCES)) checkCounter(key, snapshots, sent, problems);
  checkLog(snapshots, sent, problems);
  return problems;
}
