// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { timeAgoHours, timeAgoY, timeAgoYr } from './timeAgo';

const NOW = Date.UTC(2026, 4, 1, 12, 0, 0);
const ago = (ms: number) => (NOW - ms) / 1000;
const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

describe('age texts', () => {
  it.each([
    // [time, timeAgoYr, timeAgoY, timeAgoHours]
    [null, '—', '—', '—'],
    [0, '—', '—', '—'],
    [ago(10 * MIN), 'today', 'today', 'just now'],
    [ago(90 * MIN), 'today', 'today', '1h ago'],
    [ago(23 * HOUR + 59 * MIN), 'today', 'today', '23h ago'],
    [ago(DAY), 'yesterday', 'yesterday', 'yesterday'],
    [ago(2 * DAY), '2d ago', '2d ago', '2d ago'],
    [ago(29 * DAY), '29d ago', '29d ago', '29d ago'],
    [ago(30 * DAY), '1mo ago', '1mo ago', '1mo ago'],
    [ago(364 * DAY), '12mo ago', '12mo ago', '12mo ago'],
    [ago(365 * DAY), '1.0yr ago', '1.0y ago', '1.0y ago'],
    [ago(400 * DAY), '1.1yr ago', '1.1y ago', '1.1y ago'],
    // A time in the future counts as less than a day ago.
    [ago(-3 * DAY), 'today', 'today', 'just now'],
  ])('%s', (t, yr, y, hours) => {
    expect(timeAgoYr(t, NOW)).toBe(yr);
    expect(timeAgoY(t, NOW)).toBe(y);
    expect(timeAgoHours(t, NOW)).toBe(hours);
  });
});
