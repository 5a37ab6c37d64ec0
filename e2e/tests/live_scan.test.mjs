// The window stays live while a long scan runs: on browser histories large
// enough that the browser scan takes seconds, the scanning view comes up at
// once after "BEGIN PRIVACY SCAN", follows the browser scan as it goes (the
// URLs counter climbs while the stage is active) and the app keeps answering
// the driver all along. The driver's calls are served by the app's main
// loop: polls that see the browser stage active show the loop serving while
// the browsers are read (with the scan on the loop, no poll would be answered
// until the stage is done), and the largest gap between two answered calls
// polled every 50 ms is the longest the window went without being served.
// The time bounds are wide, for a loaded two-core machine: they catch a
// window that stops answering, not a slow one; the tight figures belong to
// the by-hand benchmark.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import { appBinary, fixtureEnvironment, processAlive, sleep, startSession, waitFor } from '../lib/harness.mjs';
import { fillLargeHistories } from '../lib/large_history_fixture.mjs';

// Five Chromium profiles of this many addresses keep the browser scan busy
// for well over a second.
const URLS_PER_PROFILE = 150000;
// From the click to a poll that sees the scanning view (this holds the
// page's own work of drawing the new view), and between two answered polls
// while the scanning view is up. A machine busy with other work has been
// seen to hold the app for 2.5 s with the scan off the main loop, so the
// bounds leave several times that.
const SCANNING_VIEW_MS = 15000;
const MAX_GAP_MS = 10000;
const POLL_MS = 50;

// What a poll sees: the view, the URLs counter and the browser stage.
const POLL_SCRIPT = `
  return {
    view: document.querySelector('section[data-view]')?.getAttribute('data-view') ?? null,
    urls: document.querySelector('[data-counter="urls"]')?.textContent ?? null,
    browsers: document.querySelector('li[data-stage="browsers"]')?.getAttribute('data-status') ?? null,
  };`;

describe('a long browser scan', () => {
  let fixture;
  let large;
  let session;
  let driver;

  let exitFile;
  let pidFile;

  before(async () => {
    fixture = fixtureEnvironment();
    large = fillLargeHistories(fixture, { urlsPerProfile: URLS_PER_PROFILE });
    // The driver starts the app through a script that keeps its process id
    // and its exit code (named as the app, so that the session waits for it).
    exitFile = join(fixture.root, 'exit-code');
    pidFile = join(fixture.root, 'app-pid');
    mkdirSync(join(fixture.root, 'launcher'));
    const launcher = join(fixture.root, 'launcher', 'corvane');
    writeFileSync(launcher,
      `#!/bin/sh\n'${appBinary}' "$@" &\necho $! > '${pidFile}'\nwait $!\necho $? > '${exitFile}'\n`);
    chmodSync(launcher, 0o755);
    session = await startSession(fixture.env, { binary: launcher });
    driver = session.driver;
  });

  after(async () => {
    await session?.stop();
    // An app whose launcher was stopped before it ended must not outlive the test.
    const pid = pidFile && existsSync(pidFile) ? Number(readFileSync(pidFile, 'utf8')) : 0;
    if (pid && processAlive(pid)) process.kill(pid, 'SIGKILL');
    fixture?.remove();
  });

  it('leaves the window live: the scanning view at once, the counter climbing, no long stall', async (t) => {
    await waitFor(async () => (await driver.executeScript(POLL_SCRIPT)).view === 'welcome', {
      what: 'the welcome view',
    });
    await driver.executeAsyncScript(
      'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');

    await driver.findElement(By.xpath("//button[normalize-space()='BEGIN PRIVACY SCAN']")).click();
    // Every answered poll from the click's answer on, with what it saw.
    const polls = [{ at: Date.now(), view: null }];
    const deadline = Date.now() + 180000;
    while (polls.at(-1).view !== 'results') {
      assert.ok(Date.now() < deadline, `no results view; last polls ${JSON.stringify(polls.slice(-3))}`);
      await sleep(POLL_MS);
      polls.push({ ...(await driver.executeScript(POLL_SCRIPT)), at: Date.now() });
    }

    // The gaps between polls that both saw the scanning view: the one that
    // ends on the results view also holds the page's own work of drawing it.
    const firstScanning = polls.find((p) => p.view === 'scanning');
    const gaps = [];
    for (let i = 1; i < polls.length; i++) {
      if (polls[i - 1].view === 'scanning' && polls[i].view === 'scanning')
        gaps.push({ ms: polls[i].at - polls[i - 1].at, endsAfter: polls[i].at - polls[0].at });
    }
    const worst = gaps.reduce((a, b) => (b.ms > a.ms ? b : a), { ms: 0 });
    const scanning = polls.filter((p) => p.view === 'scanning');
    const active = scanning.filter((p) => p.browsers === 'active');
    const activeValues = [...new Set(active.map((p) => p.urls).filter((u) => u !== '—'))];
    const urlValues = [...new Set(scanning.map((p) => p.urls).filter((u) => u !== '—'))];
    const stages = scanning.map((p) => p.browsers).filter((b, i, all) => i === 0 || b !== all[i - 1]);
    t.diagnostic(`scanning view seen ${firstScanning ? firstScanning.at - polls[0].at : '-'} ms after the click; ` +
      `${polls.length} polls; largest gap while scanning ${worst.ms} ms, ending ${worst.endsAfter} ms ` +
      `after the click; ${active.length} polls saw the browser stage active, URLs ${activeValues.join(', ')}`);

    // The scanning view is up and served soon after the click ...
    assert.ok(firstScanning, `the scanning view was never seen: ${JSON.stringify(polls.slice(0, 5))}`);
    assert.ok(firstScanning.at - polls[0].at <= SCANNING_VIEW_MS,
      `scanning view seen ${firstScanning.at - polls[0].at} ms after the click`);
    // ... the app goes on answering while the browsers are read: the polls
    // see the browser stage go on to active and then done, active for
    // several of them, and the URLs counter at two values at least ...
    const trace = `polls ${JSON.stringify(scanning.slice(0, 30).map((p) => [p.at - polls[0].at, p.browsers, p.urls]))}`;
    assert.deepEqual(stages.filter((b) => b !== 'waiting'), ['active', 'done'], trace);
    assert.ok(active.length >= 2, `${active.length} polls saw the browser stage active; ${trace}`);
    assert.ok(urlValues.length >= 2, `URLs counter seen: ${JSON.stringify(urlValues)}; ${trace}`);
    // ... it never stops answering for long ...
    assert.ok(worst.ms <= MAX_GAP_MS, `the app answered nothing for ${worst.ms} ms: ${JSON.stringify(worst)}`);
    // ... and the results count every address.
    const history = await driver.findElement(By.css('section[data-view="results"] [data-stat="history"] [data-value]'));
    assert.equal(await history.getAttribute('data-value'), String(large.urlsTotal));
  });

  it('ends at once, with exit code 0, when its page is closed while the browsers are read', async (t) => {
    await driver.findElement(By.xpath("//button[normalize-space()='Re-run scan ↻']")).click();
    await waitFor(async () => (await driver.executeScript(POLL_SCRIPT)).view === 'welcome', {
      what: 'the welcome view',
    });
    await driver.findElement(By.xpath("//button[normalize-space()='BEGIN PRIVACY SCAN']")).click();
    await waitFor(async () => (await driver.executeScript(POLL_SCRIPT)).browsers === 'active', {
      timeoutMs: 30000,
      what: 'the browser scan',
    });
    // Ending the session closes the page, which ends the app like "Quit".
    assert.ok(!existsSync(exitFile));
    const quitAt = Date.now();
    await driver.quit();
    await waitFor(() => existsSync(exitFile) && readFileSync(exitFile, 'utf8').trim() !== '', {
      timeoutMs: 10000,
      what: 'the app to end',
    });
    t.diagnostic(`the app ended ${Date.now() - quitAt} ms after the session was ended`);
    assert.equal(readFileSync(exitFile, 'utf8').trim(), '0');
    // The scan's copies of the histories went with it.
    const left = readdirSync(fixture.dirs.tmp).filter((n) => n.startsWith('cv_'));
    assert.deepEqual(left, [], 'snapshot folders left after the app ended');
  });
});
