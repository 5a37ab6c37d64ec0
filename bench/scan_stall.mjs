// Measures, by hand, how live the window stays while a large scan runs:
//
//   - stall: the largest gap between answered WebDriver script calls polled
//     every 50 ms, from the click on "BEGIN PRIVACY SCAN" to the results view
//     (the driver is served by the app's main loop); printed also without
//     the last gap, which holds the page drawing its results, and counting
//     only the gaps once a poll saw the scanning view (the first gap holds
//     the page drawing that view);
//   - scanning view: from the click (seen in the page) to the end of the
//     first frame the page drew with the scanning view, and to the first
//     answered poll that saw it.
//
// Fixture: five Chromium profiles and one Firefox profile of URLS addresses
// each (default 200,000). The floor is the same polling of the same app
// left idle on its welcome view for as long as the scan took. With BEFORE
// set to another build of the app, that build's scan runs too. The runs are
// interleaved (scan, floor[, before]) PAIRS times (default 5); medians and
// the median ratio to the floor are printed. Run under a display, after
// building:
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" node bench/scan_stall.mjs
import { By } from '../e2e/node_modules/selenium-webdriver/index.js';
import { appBinary, fixtureEnvironment, sleep, startSession, waitFor } from '../e2e/lib/harness.mjs';
import { fillLargeHistories } from '../e2e/lib/large_history_fixture.mjs';

const URLS = Number(process.env.URLS ?? 200000);
const PAIRS = Number(process.env.PAIRS ?? 5);
const BEFORE = process.env.BEFORE;
const POLL_MS = 50;

const POLL_SCRIPT = "return document.querySelector('section[data-view]')?.getAttribute('data-view') ?? null";

// In the page: the click's time, and the end of the first frame drawn after
// the scanning view was put in the document (two animation frames later).
const RECORD = `
  const button = arguments[0];
  const live = (window.__bench = { clickAt: null, drawnAt: null });
  button.addEventListener('click', () => { live.clickAt = performance.now(); }, { capture: true });
  const observer = new MutationObserver(() => {
    if (!document.querySelector('section[data-view="scanning"]')) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame((t) => { live.drawnAt = t; }));
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true });`;

function largestGap(times) {
  let worst = 0;
  for (let i = 1; i < times.length; i++) worst = Math.max(worst, times[i] - times[i - 1]);
  return worst;
}

async function welcome(driver) {
  await waitFor(async () => (await driver.executeScript(POLL_SCRIPT)) === 'welcome', { what: 'the welcome view' });
  await driver.executeAsyncScript(
    'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
}

async function scanRun(env, binary) {
  const session = await startSession(env, { binary });
  const { driver } = session;
  try {
    await welcome(driver);
    const button = await driver.findElement(By.xpath("//button[normalize-space()='BEGIN PRIVACY SCAN']"));
    await driver.executeScript(RECORD, button);
    await button.click();
    const start = Date.now();
    const polls = [{ at: start, view: null }];
    while (polls.at(-1).view !== 'results') {
      if (Date.now() - start > 300000) throw new Error('no results view after 5 minutes');
      await sleep(POLL_MS);
      const view = await driver.executeScript(POLL_SCRIPT);
      polls.push({ at: Date.now(), view });
    }
    const page = await driver.executeScript('return window.__bench');
    const times = polls.map((p) => p.at);
    let whileScanning = 0;
    for (let i = 1; i < polls.length; i++) {
      if (polls[i - 1].view === 'scanning' && polls[i].view === 'scanning')
        whileScanning = Math.max(whileScanning, polls[i].at - polls[i - 1].at);
    }
    return {
      duration: times.at(-1) - start,
      stall: largestGap(times),
      stallBeforeResults: largestGap(times.slice(0, -1)),
      whileScanning,
      drawn: page.drawnAt - page.clickAt,
      served: polls.find((p) => p.view === 'scanning').at - start,
    };
  } finally {
    await session.stop();
  }
}

async function floorRun(env, durationMs) {
  const session = await startSession(env);
  const { driver } = session;
  try {
    await welcome(driver);
    const start = Date.now();
    const times = [start];
    while (Date.now() - start < durationMs) {
      await sleep(POLL_MS);
      await driver.executeScript(POLL_SCRIPT);
      times.push(Date.now());
    }
    return { stall: largestGap(times) };
  } finally {
    await session.stop();
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${Math.round(x)} ms`;

const fixture = fixtureEnvironment();
try {
  const built = Date.now();
  const { urlsTotal } = fillLargeHistories(fixture, { urlsPerProfile: URLS, firefox: true });
  console.log(`fixture: ${urlsTotal} addresses in 6 profiles, built in ${ms(Date.now() - built)}`);
  const rows = { scan: [], floor: [], before: [] };
  for (let i = 0; i < PAIRS; i++) {
    const scan = await scanRun(fixture.env, appBinary);
    rows.scan.push(scan);
    rows.floor.push(await floorRun(fixture.env, scan.duration));
    if (BEFORE) rows.before.push(await scanRun(fixture.env, BEFORE));
    const b = rows.before.at(-1);
    console.log(`pair ${i + 1}: scan ${ms(scan.duration)}, stall ${ms(scan.stall)} (${ms(scan.stallBeforeResults)} ` +
      `before the results, ${ms(scan.whileScanning)} once the scanning view was served), ` +
      `floor stall ${ms(rows.floor.at(-1).stall)}, scanning view drawn ${ms(scan.drawn)}, ` +
      `served ${ms(scan.served)}` +
      (b ? `; before: stall ${ms(b.stall)} (${ms(b.stallBeforeResults)}, ${ms(b.whileScanning)}), ` +
        `drawn ${ms(b.drawn)}, served ${ms(b.served)}` : ''));
  }
  const med = (list, key) => median(list.map((r) => r[key]));
  const ratio = median(rows.scan.map((r, i) => r.stall / rows.floor[i].stall));
  console.log(`median of ${PAIRS}: largest stall ${ms(med(rows.scan, 'stall'))} ` +
    `(${ms(med(rows.scan, 'stallBeforeResults'))} before the results view, ` +
    `${ms(med(rows.scan, 'whileScanning'))} once the scanning view was served), floor ${ms(med(rows.floor, 'stall'))}, ` +
    `median ratio ${ratio.toFixed(2)}`);
  console.log(`median of ${PAIRS}: scanning view drawn ${ms(med(rows.scan, 'drawn'))}, ` +
    `first served ${ms(med(rows.scan, 'served'))} after the click`);
  if (BEFORE) {
    const r = median(rows.scan.map((s, i) => s.stall / rows.before[i].stall));
    console.log(`before (${BEFORE}): largest stall ${ms(med(rows.before, 'stall'))} ` +
      `(${ms(med(rows.before, 'stallBeforeResults'))} before the results view, ` +
      `${ms(med(rows.before, 'whileScanning'))} once the scanning view was served), scanning view drawn ` +
      `${ms(med(rows.before, 'drawn'))}, served ${ms(med(rows.before, 'served'))}; median ratio this/before ${r.toFixed(2)}`);
  }
} finally {
  fixture.remove();
}
