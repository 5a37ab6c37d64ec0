// The results view's layout in the real app, on the fixture profile set with
// an AI cache large enough that its size reads in four digits: an opened
// tracker row leaves the row beside it as it was, and the AI cache wipe
// button keeps its label on one line, uncut, at the default window width and
// at the narrowest the window allows. Screenshots of each check, taken before
// its assertions, go to the artifacts folder.
import assert from 'node:assert/strict';
import { closeSync, mkdirSync, openSync, ftruncateSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import { fixtureEnvironment, saveScreenshot, startSession, waitFor } from '../lib/harness.mjs';
import { fillProfileFixture } from '../lib/profile_fixture.mjs';

const MiB = 1024 * 1024;
// The window's default width and its minimum.
const WIDTHS = [1180, 960];
const HEIGHT = 880;

const viewName = (driver) =>
  driver.executeScript("return document.querySelector('section[data-view]')?.getAttribute('data-view') ?? null");

// Every animation of the page that ends has ended (endless ones, such as
// shimmers, go on).
const FINITE_ANIMATIONS_OVER = `
  return document.getAnimations().every((a) =>
    a.playState === 'finished' || !a.effect || a.effect.getComputedTiming().endTime === Infinity);`;

async function resizeWindow(driver, width) {
  await driver.manage().window().setRect({ width, height: HEIGHT });
  await waitFor(async () => (await driver.executeScript('return innerWidth')) === width, {
    what: `a window ${width} px wide`,
  });
  await driver.executeAsyncScript(
    'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
}

describe('results view layout', () => {
  let fixture;
  let session;
  let driver;
  let cacheBytes;

  before(async () => {
    fixture = fixtureEnvironment();
    const expected = fillProfileFixture(fixture);
    // A sparse file in a cache folder that only the cache estimate reads
    // (the prompt scan does not open it): 1023 MB in all, the widest size
    // text short of gigabytes.
    const folder = join(fixture.dirs.home, 'Library', 'Caches', 'ai.perplexity.mac');
    mkdirSync(folder, { recursive: true });
    const fd = openSync(join(folder, 'Cache.db'), 'w');
    ftruncateSync(fd, 1023 * MiB - expected.aiCache.bytes);
    closeSync(fd);
    cacheBytes = 1023 * MiB;

    session = await startSession(fixture.env);
    driver = session.driver;
    await waitFor(async () => (await viewName(driver)) === 'welcome', { timeoutMs: 20000, what: 'the welcome view' });
    // The welcome view's blocks rise in; the button is pressed once they stand still.
    await waitFor(() => driver.executeScript(FINITE_ANIMATIONS_OVER), { timeoutMs: 20000, what: 'the welcome view to settle' });
    await driver.findElement(By.xpath("//button[normalize-space()='BEGIN PRIVACY SCAN']")).click();
    await waitFor(async () => (await viewName(driver)) !== 'welcome', { timeoutMs: 20000, what: 'the scan to start' });
    await waitFor(async () => (await viewName(driver)) === 'results', { timeoutMs: 90000, what: 'the results view' });
  });

  after(async () => {
    await session?.stop();
    fixture?.remove();
  });

  it('an opened tracker row leaves the row beside it as it was', async () => {
    await resizeWindow(driver, WIDTHS[0]);
    // Layout boxes, untouched by the rows' rise-in transforms.
    const boxes = () =>
      driver.executeScript(`
        return [...document.querySelectorAll('ul[aria-label="Trackers"] > [data-testid="tracker-row"]')]
          .map((row) => ({ host: row.dataset.host, top: row.offsetTop, left: row.offsetLeft, height: row.offsetHeight }));`);
    const closed = await boxes();
    assert.ok(closed.length >= 2, JSON.stringify(closed));
    const [first, beside] = closed;
    // Two columns: the second row stands beside the first, both of a height.
    assert.equal(beside.top, first.top);
    assert.ok(beside.left > first.left);
    assert.equal(beside.height, first.height);

    const row = await driver.findElement(By.css(`[data-testid="tracker-row"][data-host="${first.host}"]`));
    const button = await row.findElement(By.css('button[aria-expanded]'));
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center', behavior: 'instant' })", button);
    await button.click();
    await waitFor(async () => (await row.getAttribute('data-expanded')) === 'true', { what: 'the tracker row to open' });

    const opened = await boxes();
    await saveScreenshot(driver, 'results-tracker-open.png');
    assert.ok(opened[0].height > first.height + 40, `the opened row is ${opened[0].height} px high`);
    assert.deepEqual(opened[1], beside, 'the row beside the opened one changed');
  });

  for (const width of WIDTHS) {
    it(`the AI cache wipe button's label is one uncut line at ${width} px`, async () => {
      await resizeWindow(driver, width);
      const section = await driver.findElement(By.css('section[data-section="ai-footprint"]'));
      await waitFor(async () => (await section.getAttribute('data-state')) === 'ready', { what: 'the cache estimate' });
      const button = await section.findElement(By.css('[data-testid="ai-wipe-button"]'));
      await driver.executeScript("arguments[0].scrollIntoView({ block: 'center', behavior: 'instant' })", button);
      const label = await driver.executeScript(`
        const button = arguments[0];
        const label = button.querySelector('[data-testid="ai-wipe-label"]');
        const style = getComputedStyle(button);
        const inner = button.getBoundingClientRect();
        const box = label.getBoundingClientRect();
        return {
          text: label.textContent,
          lines: label.getClientRects().length,
          // Inside the button's padding box edges: nothing cut off.
          fits: box.left >= inner.left + parseFloat(style.borderLeftWidth) - 0.5 &&
                box.right <= inner.right - parseFloat(style.borderRightWidth) + 0.5,
        };`, button);
      await saveScreenshot(driver, `results-wipe-button-${width}.png`);
      assert.ok(label.text.endsWith(`${Math.round(cacheBytes / MiB)} MB`), label.text);
      assert.equal(label.lines, 1, JSON.stringify(label));
      assert.ok(label.fits, JSON.stringify(label));
    });
  }
});
