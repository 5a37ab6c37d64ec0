// The page in the real app, driven as a person uses it: the welcome view,
// the scan with its live progress, and the results of a known fixture
// profile set (browser stores and AI caches in a fixture home), including the
// AI cache wipe. Then the welcome view once more with reduced motion asked
// for through the desktop's GTK settings. Screenshots of the three views go
// to the artifacts folder.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import {
  fixtureEnvironment,
  invokeHeadless,
  repoRoot,
  saveScreenshot,
  sleep,
  startSession,
  waitFor,
} from '../lib/harness.mjs';
import { fillProfileFixture } from '../lib/profile_fixture.mjs';
import { AWAITING_LINE, checkScanTrace } from '../lib/scan_trace.mjs';

const SCORE_BANDS = ['Critical Exposure', 'Poor', 'Weak', 'OK', 'Strong'];

// The page has rendered its first view and painted it.
async function pageShown(driver) {
  const view = await waitFor(async () => (await driver.findElements(By.css('section[data-view]')))[0], {
    what: 'the first view',
  });
  await driver.executeAsyncScript(
    'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
  return view;
}

async function viewName(driver) {
  return driver.executeScript("return document.querySelector('section[data-view]')?.getAttribute('data-view') ?? null");
}

async function waitForView(driver, name, timeoutMs = 15000) {
  await waitFor(async () => (await viewName(driver)) === name, { timeoutMs, what: `the ${name} view` });
  return driver.findElement(By.css(`section[data-view="${name}"]`));
}

// Waits for every animation of the page that ends (running or still delayed)
// to end; endless ones (shimmers, pulses) are left running.
async function animationsSettled(driver) {
  await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const ending = document.getAnimations()
      .filter((a) => a.effect && a.effect.getComputedTiming().endTime !== Infinity);
    Promise.all(ending.map((a) => a.finished.catch(() => undefined)))
      .then(() => requestAnimationFrame(() => requestAnimationFrame(() => done())));`);
}

// Two pictures of `element` `gapMs` apart.
async function twoPictures(element, gapMs) {
  const first = await element.takeScreenshot();
  await sleep(gapMs);
  return [first, await element.takeScreenshot()];
}

// Clicks `element` after bringing it to the middle of the window. The page
// scrolls smoothly (scroll-behavior: smooth), so the driver's own scrolling
// would leave the element still on its way when it checks where it is.
async function press(driver, element) {
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'center', behavior: 'instant' })", element);
  await element.click();
}

const attr = (el, name) => el.getAttribute(name);
// The text of an element and its descendants. (The driver's rendered text
// leaves out the text of a one-line box cut with an ellipsis.)
const textOf = (driver, el) => driver.executeScript('return arguments[0].textContent', el);
const formatBytesKb = (bytes) => `${Math.round(bytes / 1024)} KB`;

// From inside the page: every change of the scanning view's progress hooks
// is recorded (view, bar, stage states, counters, log lines, status line).
const RECORD_SCAN = `
  window.__scanTrace = [];
  let last = '';
  const text = (el) => (el ? el.textContent : null);
  const record = () => {
    const bar = document.querySelector('[role="progressbar"][aria-label="Scan progress"]');
    const snap = {
      view: document.querySelector('section[data-view]')?.getAttribute('data-view') ?? null,
      percent: bar ? Number(bar.getAttribute('aria-valuenow')) : null,
      stages: Object.fromEntries([...document.querySelectorAll('ol[aria-label="Scan stages"] > li')]
        .map((li) => [li.dataset.stage, li.dataset.status])),
      counters: Object.fromEntries([...document.querySelectorAll('[data-counter]')]
        .map((e) => [e.dataset.counter, e.textContent])),
      log: [...document.querySelectorAll('[role="log"] > li')].map(text),
      status: text(document.querySelector('[data-testid="scan-status"]')),
    };
    const key = JSON.stringify(snap);
    if (key !== last) {
      last = key;
      window.__scanTrace.push(snap);
    }
  };
  window.__scanObserver = new MutationObserver(record);
  window.__scanObserver.observe(document.body,
    { subtree: true, childList: true, attributes: true, characterData: true });`;

// The page's pause between the end of the scan calls and the score request.
const scanFlowSource = readFileSync(join(repoRoot, 'ui', 'src', 'scan', 'scanFlow.ts'), 'utf8');
const SCORE_PAUSE_MS = Number(/export const SCORE_PAUSE_MS = (\d+);/.exec(scanFlowSource)[1]);

// From inside the page: the next timer of SCORE_PAUSE_MS (the pause after
// the scan calls) waits until window.__releaseScorePause() is called, so
// that the scanning view stays up, all scans done, for as long as the test
// needs (a screenshot can take longer than the pause). Only that one timer
// is held; window.__scorePauseHeld tells that it was reached.
const HOLD_SCORE_PAUSE = `
  const pause = arguments[0];
  const realSetTimeout = window.setTimeout;
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  window.__scorePauseHeld = false;
  window.__releaseScorePause = () => { window.setTimeout = realSetTimeout; release(); };
  window.setTimeout = function (handler, ms, ...rest) {
    if (ms !== pause) return realSetTimeout.call(window, handler, ms, ...rest);
    window.setTimeout = realSetTimeout;
    window.__scorePauseHeld = true;
    held.then(() => realSetTimeout.call(window, handler, ms, ...rest));
    return 0;
  };`;

// The states a stage went through, repeats dropped.
function stageHistory(trace, stage) {
  const seen = [];
  for (const snap of trace) if (seen.at(-1) !== snap.stages[stage]) seen.push(snap.stages[stage]);
  return seen;
}

// The last value of counter `key` among a stage's events.
const finalCount = (events, key) => events.filter((e) => e.counts?.[key] !== undefined).at(-1)?.counts[key];

// The headless run of a command that a build may not have yet; null without it.
function invokeIfPresent(env, cmd, args) {
  try {
    return invokeHeadless(env, cmd, args);
  } catch (error) {
    if (String(error.stderr).includes(`Command ${cmd} not found`)) return null;
    throw error;
  }
}

describe('scan flow on a fixture profile set', () => {
  let fixture;
  let expected;
  let session;
  let driver;
  let headless;

  before(async () => {
    fixture = fixtureEnvironment();
    expected = fillProfileFixture(fixture);
    // What the app must show, from the headless runner on the same folders
    // (these commands only read).
    const browsers = invokeHeadless(fixture.env, 'scan_browsers');
    const scan = browsers.answer;
    const classification = invokeIfPresent(fixture.env, 'classify_history', { topN: 8 });
    const score = invokeHeadless(fixture.env, 'privacy_score', { scan });
    headless = {
      scan,
      // The events each stage sends on these folders, in its own order (a
      // stage's events are fixed by what it reads; only the interleaving of
      // different stages varies from run to run).
      sent: {
        browsers: browsers.events,
        url_classify: classification?.events ?? [],
        ai_history: invokeHeadless(fixture.env, 'scan_ai_history').events,
        ai_prompts: invokeHeadless(fixture.env, 'classify_ai_prompts', { topN: 8 }).events,
        score: score.events,
      },
      score: score.answer,
      classification: classification?.answer ?? null,
    };
    session = await startSession(fixture.env);
    driver = session.driver;
  });

  after(async () => {
    await session?.stop();
    fixture?.remove();
  });

  it('opens on the welcome view with its moving hero and the scan button', async () => {
    const welcome = await pageShown(driver);
    assert.equal(await attr(welcome, 'data-view'), 'welcome');
    assert.equal(await attr(welcome, 'aria-label'), 'Welcome');
    assert.equal(await welcome.getAriaRole(), 'region');
    const button = await welcome.findElement(By.xpath(".//button[normalize-space()='BEGIN PRIVACY SCAN']"));
    assert.equal(await button.getAccessibleName(), 'BEGIN PRIVACY SCAN');

    // No reduced motion asked for here: the hero's digits, samples and
    // particles are drawn and moving.
    assert.equal(await driver.executeScript("return matchMedia('(prefers-reduced-motion: reduce)').matches"), false);
    const heroMotion = await driver.executeScript(`
      const hero = document.querySelector('[data-testid="hero-animation"]');
      return hero.getAnimations({ subtree: true }).filter((a) => a.playState === 'running').length;`);
    assert.ok(heroMotion > 48, `${heroMotion} hero animations running`);

    await animationsSettled(driver);
    assert.ok(await button.isDisplayed());
    await saveScreenshot(driver, 'welcome.png');
  });

  it('"BEGIN PRIVACY SCAN" shows the scanning view, which follows the scan to the results', async () => {
    await driver.executeScript(RECORD_SCAN);
    await driver.executeScript(HOLD_SCORE_PAUSE, SCORE_PAUSE_MS);
    await driver.findElement(By.xpath("//button[normalize-space()='BEGIN PRIVACY SCAN']")).click();

    // The scanning view once the scan calls are over: its counters, bar,
    // stages and log in the picture.
    await waitFor(() => driver.executeScript('return window.__scorePauseHeld'), {
      timeoutMs: 60000,
      what: 'the end of the scan calls',
    });
    assert.equal(await viewName(driver), 'scanning');
    await driver.executeScript(`
      const counters = document.querySelector('[data-counter]').closest('dl');
      window.scrollTo({ top: counters.getBoundingClientRect().top + window.scrollY - 60, behavior: 'instant' });`);
    await animationsSettled(driver);
    await saveScreenshot(driver, 'scanning.png');
    await driver.executeScript('window.__releaseScorePause()');

    await waitForView(driver, 'results');
    await driver.executeScript("window.scrollTo({ top: 0, behavior: 'instant' })");
    const scanTrace = await driver.executeScript('window.__scanObserver.disconnect(); return window.__scanTrace;');
    const scanning = scanTrace.filter((s) => s.view === 'scanning');
    assert.ok(scanning.length >= 2, JSON.stringify(scanTrace));

    // It starts empty ...
    const first = scanning[0];
    assert.deepEqual(first.stages, {
      browsers: 'waiting', url_classify: 'waiting', ai_history: 'waiting', ai_prompts: 'waiting', score: 'waiting',
    });
    assert.equal(first.percent, 0);
    assert.deepEqual(first.counters, { urls: '—', files: '—', cookies: '—', ai_prompts: '—' });
    assert.deepEqual(first.log, [AWAITING_LINE]);

    // ... and follows the stages' events. The four scans run side by side,
    // so their events reach the page in any order between stages: a counter
    // fed by two stages ends on whichever sent last, and the log holds the
    // newest reads of all of them. What holds for every interleaving: each
    // stage's own values only rise, every value shown is one a feeding stage
    // sent, in that stage's order, each counter ends on a stage's final
    // value, the stages only move forward and the log shows the newest reads.
    assert.deepEqual(checkScanTrace(scanning, headless.sent), [], JSON.stringify(scanning));
    // (The browser stage's totals are the fixture's.)
    assert.equal(finalCount(headless.sent.browsers, 'urls'), expected.historyTotal);
    assert.equal(finalCount(headless.sent.browsers, 'cookies'), expected.cookiesTotal);

    // The scans that report their reads end done (a scan of a small profile
    // set is quick: their active states may come and go between two paints) ...
    for (const stage of ['browsers', 'ai_history', 'ai_prompts']) {
      assert.equal(stageHistory(scanning, stage).at(-1), 'done', stage);
    }

    // ... the bar only grows (the stages only move forward), and the log
    // never holds more than six lines.
    for (let i = 1; i < scanning.length; i++) assert.ok(scanning[i].percent >= scanning[i - 1].percent);
    assert.ok(scanning.at(-1).percent >= 60, `bar ended at ${scanning.at(-1).percent}`);
    assert.ok(scanning.every((s) => s.log.length <= 6));
  });

  it('shows the fixture\'s figures, score, trackers and recent browsing', async () => {
    const results = await driver.findElement(By.css('section[data-view="results"]'));
    assert.equal(await attr(results, 'aria-label'), 'Results');

    const stats = {
      history: expected.historyTotal,
      'tracking-cookies': expected.trackers.reduce((sum, t) => sum + t.cookies, 0),
      cookies: expected.cookiesTotal,
      passwords: expected.passwords,
      autofill: expected.autofill,
      'tracker-companies': expected.trackers.length,
    };
    for (const [name, value] of Object.entries(stats)) {
      const figure = await results.findElement(By.css(`[data-stat="${name}"] [data-value]`));
      assert.equal(await attr(figure, 'data-value'), String(value), name);
    }
    // The counted-up figure ends on the value.
    const historyShown = await results.findElement(By.css('[data-stat="history"] [data-value] > [aria-hidden]'));
    await waitFor(async () => (await historyShown.getText()) === String(expected.historyTotal), {
      what: 'the history figure to count up',
    });

    const card = await results.findElement(By.css('[data-testid="privacy-score-card"]'));
    assert.equal(await attr(card, 'data-score'), String(headless.score));
    const scoreShown = await results.findElement(By.css('[data-testid="privacy-score"]'));
    await waitFor(async () => (await scoreShown.getText()) === String(headless.score), {
      what: 'the score to run down',
    });
    assert.ok(SCORE_BANDS.includes(await attr(card, 'data-band')));

    const trackerRows = await results.findElements(By.css('ul[aria-label="Trackers"] > [data-testid="tracker-row"]'));
    const trackers = [];
    for (const row of trackerRows) {
      trackers.push({ host: await attr(row, 'data-host'), text: await row.getText() });
    }
    assert.deepEqual(trackers.map((t) => t.host), expected.trackers.map((t) => t.host));
    expected.trackers.forEach((t, i) => assert.match(trackers[i].text, new RegExp(`\\D${t.cookies} cookies$`)));

    const recentRows = await results.findElements(By.css('[data-testid="recent-row"]'));
    const hosts = [];
    for (const row of recentRows) hosts.push(await attr(row, 'data-host'));
    assert.deepEqual(hosts, expected.recentSites);
    assert.match(await recentRows[0].getText(), /rehab centre near me - Google Search/);

    const searches = await results.findElements(By.css('[data-testid="search-row"]'));
    assert.equal(searches.length, 1);
    assert.match(await textOf(driver, searches[0]), /“rehab centre near me”/);

    await animationsSettled(driver);
    await driver.executeScript("window.scrollTo({ top: 0, behavior: 'instant' })");
    await saveScreenshot(driver, 'results.png');
  });

  it('blurs the flagged addresses until "Reveal" is pressed', async (t) => {
    if (headless.classification === null) {
      t.skip('this build has no classify_history command');
      return;
    }
    const flaggedUrls = headless.classification.flagged.map((f) => f.url);
    for (const url of expected.sensitiveUrls) assert.ok(flaggedUrls.includes(url), `${url} not flagged`);

    const rows = await driver.findElements(By.css('[data-testid="flagged-url"]'));
    assert.equal(rows.length, flaggedUrls.length);
    const shown = [];
    for (const row of rows) {
      assert.equal(await attr(row, 'data-revealed'), 'false');
      const text = await row.findElement(By.css('[data-testid="flagged-url-text"]'));
      assert.match(await text.getCssValue('filter'), /blur/);
      const reveal = await row.findElement(By.css('[data-testid="flagged-url-reveal"]'));
      assert.equal(await reveal.getText(), 'Reveal');
      await press(driver, reveal);
      await waitFor(async () => (await attr(row, 'data-revealed')) === 'true', { what: 'the address to be revealed' });
      assert.equal(await reveal.getText(), 'Hide');
      shown.push(await textOf(driver, text));
    }
    assert.deepEqual(shown, flaggedUrls);
    assert.ok(shown.includes(expected.rehabUrl));
    await waitFor(async () => {
      const text = await rows[0].findElement(By.css('[data-testid="flagged-url-text"]'));
      return (await text.getCssValue('filter')) === 'none';
    }, { what: 'the blur to clear' });
  });

  it('a tracker row opens its company profile', async () => {
    const row = await driver.findElement(By.css('[data-testid="tracker-row"][data-host="doubleclick.net"]'));
    const button = await row.findElement(By.css('button[aria-expanded]'));
    assert.equal(await attr(row, 'data-expanded'), 'false');
    assert.equal(await attr(button, 'aria-expanded'), 'false');
    await press(driver, button);
    await waitFor(async () => (await attr(row, 'data-expanded')) === 'true', { what: 'the tracker row to open' });
    assert.equal(await attr(button, 'aria-expanded'), 'true');
    const panel = await driver.findElement(By.id(await attr(button, 'aria-controls')));
    assert.ok(await panel.isDisplayed());
    assert.match(await panel.getText(), /3 on your disk/);
    // The others stay closed.
    const other = await driver.findElement(By.css('[data-testid="tracker-row"][data-host="hotjar.com"]'));
    assert.equal(await attr(other, 'data-expanded'), 'false');
  });

  it('wipes the AI cache through its dialog and reports the freed bytes', async () => {
    const section = await driver.findElement(By.css('section[data-section="ai-footprint"]'));
    await waitFor(async () => (await attr(section, 'data-state')) === 'ready', { what: 'the cache estimate' });
    const size = formatBytesKb(expected.aiCache.bytes);
    assert.equal(await section.findElement(By.css('[data-testid="ai-cache-estimate"]')).getText(), size);

    await press(driver, await section.findElement(By.css('[data-testid="ai-wipe-button"]')));
    const dialog = await waitFor(async () => (await driver.findElements(By.css('[data-testid="ai-wipe-dialog"]')))[0], {
      what: 'the wipe dialog',
    });
    assert.equal(await dialog.getAriaRole(), 'dialog');
    assert.equal(await attr(dialog, 'aria-label'), 'Customize & Wipe AI cache');
    await animationsSettled(driver);
    // Nothing is deleted before the confirmation.
    for (const file of expected.aiCache.files) assert.ok(existsSync(file), file);
    const confirm = await dialog.findElement(By.css('[data-testid="ai-wipe-confirm"]'));
    assert.match(await confirm.getText(), new RegExp(`Customize & Wipe ${size}`));
    await press(driver, confirm);

    await waitFor(async () => (await attr(section, 'data-state')) === 'done', { what: 'the wipe' });
    assert.equal((await driver.findElements(By.css('[data-testid="ai-wipe-dialog"]'))).length, 0);
    const result = await section.findElement(By.css('[data-testid="ai-wipe-result"]'));
    assert.equal(await result.findElement(By.css('[data-testid="ai-wipe-freed"]')).getText(), size);
    assert.match(await result.getText(), new RegExp(`freed · ${expected.aiCache.files.length} files`));
    const paths = await section.findElement(By.css('[data-testid="ai-wipe-paths"]'));
    assert.match(await paths.getText(), new RegExp(`${expected.aiCache.dirs.length} cache directories`));

    // The files are gone, every folder stays, the app's own data is untouched.
    for (const file of expected.aiCache.files) assert.ok(!existsSync(file), `${file} is still there`);
    for (const file of expected.aiCache.files) assert.ok(statSync(join(file, '..')).isDirectory());
    for (const dir of expected.aiCache.dirs) assert.ok(statSync(dir).isDirectory(), dir);
    assert.ok(existsSync(expected.chatgptDataFile));
    // And a new estimate finds nothing left.
    assert.equal(invokeHeadless(fixture.env, 'estimate_ai_cache_size').answer, 0);
  });
});

describe('welcome view with reduced motion', () => {
  let fixture;
  let session;
  let driver;

  before(async () => {
    fixture = fixtureEnvironment();
    // WebKitGTK answers prefers-reduced-motion from GTK's animation setting,
    // which GTK reads from this file when no settings daemon runs.
    const gtkDir = join(fixture.env.XDG_CONFIG_HOME, 'gtk-3.0');
    mkdirSync(gtkDir, { recursive: true });
    writeFileSync(join(gtkDir, 'settings.ini'), '[Settings]\ngtk-enable-animations=false\n');
    session = await startSession(fixture.env);
    driver = session.driver;
  });

  after(async () => {
    await session?.stop();
    fixture?.remove();
  });

  it('shows the welcome view at once, with the hero standing still on "search: anxiety symptoms"', async () => {
    const welcome = await pageShown(driver);
    assert.equal(await attr(welcome, 'data-view'), 'welcome');
    assert.equal(await driver.executeScript("return matchMedia('(prefers-reduced-motion: reduce)').matches"), true);

    // Every block is in place from the first paint: nothing rises in, nothing
    // is delayed, nothing on the view animates.
    const blocks = await driver.executeScript(`
      return [...document.querySelectorAll('section[data-view="welcome"] [data-rise]')].map((el) => {
        const style = getComputedStyle(el);
        return {
          animations: el.getAnimations().length,
          opacity: style.opacity,
          transform: style.transform,
          name: style.animationName,
        };
      });`);
    assert.ok(blocks.length >= 5);
    for (const b of blocks) assert.deepEqual(b, { animations: 0, opacity: '1', transform: 'none', name: 'none' });
    assert.equal(await driver.executeScript(
      "return document.querySelector('section[data-view=\"welcome\"]').getAnimations({ subtree: true }).length"), 0);

    // The hero holds its first sample in the lens and does not move.
    const hero = await welcome.findElement(By.css('[data-testid="hero-animation"]'));
    const sample = await hero.findElement(By.xpath(".//span[normalize-space()='search: anxiety symptoms']"));
    assert.ok(await sample.isDisplayed());
    const heroText = await textOf(driver, hero);
    for (const other of ['cookie: chase.com', 'login: gmail', 'prompt: ']) assert.ok(!heroText.includes(other), other);
    // (Pictures of the hero alone: the window's overlay scroll bar fades out
    // on its own after the page has loaded.)
    const [a, b] = await twoPictures(hero, 700);
    assert.equal(a, b, 'the hero moved');

    await saveScreenshot(driver, 'welcome-reduced-motion.png');
  });
});
