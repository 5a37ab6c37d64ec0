// The app driven through WebKitWebDriver: its window, its page and the
// bridge between the two.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import {
  artifactsDir,
  callFromPage,
  fixtureEnvironment,
  invokeHeadless,
  startSession,
  waitFor,
  windowState,
} from '../lib/harness.mjs';
import { loadBridge } from '../lib/page_bridge.mjs';

describe('app session', () => {
  let fixture;
  let session;
  let driver;

  before(async () => {
    fixture = fixtureEnvironment();
    session = await startSession(fixture.env);
    driver = session.driver;
    // The front end has rendered into its root element.
    await waitFor(
      async () => driver.executeScript(
        "return document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0"),
      { what: 'the page' },
    );
    // ... and painted it.
    await driver.executeAsyncScript(
      'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
  });

  after(async () => {
    await session?.stop();
    fixture?.remove();
  });

  it('opens the page of the embedded front end in a 1180 x 880 window, centred', async () => {
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
    const rect = await driver.manage().window().getRect();
    assert.equal(rect.width, 1180);
    assert.equal(rect.height, 880);
    const state = windowState();
    assert.equal(state.state, 'viewable');
    assert.deepEqual([state.width, state.height], [1180, 880]);
    // Xvfb's screen is 1920 x 1200.
    assert.deepEqual([state.x, state.y], [(1920 - 1180) / 2, (1200 - 880) / 2]);
    const [w, h] = await driver.executeScript('return [innerWidth, innerHeight]');
    assert.deepEqual([w, h], [1180, 880]);
  });

  it('saves a screenshot of the window', async () => {
    const png = Buffer.from(await driver.takeScreenshot(), 'base64');
    mkdirSync(artifactsDir, { recursive: true });
    writeFileSync(join(artifactsDir, 'main-window.png'), png);
    assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
  });

  it('will not shrink below 960 x 720', async () => {
    await driver.manage().window().setRect({ width: 500, height: 400 });
    const rect = await driver.manage().window().getRect();
    assert.ok(rect.width >= 960 && rect.height >= 720, JSON.stringify(rect));
    await driver.manage().window().setRect({ width: 1000, height: 760 });
    const grown = await driver.manage().window().getRect();
    assert.deepEqual([grown.width, grown.height], [1000, 760]);
    await driver.manage().window().setRect({ width: 1180, height: 880 });
  });

  it('answers a command through the page bridge and rejects with the exact text', async () => {
    await loadBridge(driver);
    const result = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const b = window.__e2eBridge;
      const settle = (p) => p.then((v) => ['ok', v], (e) => ['err', e]);
      Promise.all([
        settle(b.invoke('plugin:app|version')),
        settle(b.invoke('plugin:app|name')),
        settle(b.invoke('no_such_command', { x: 1 })),
        settle(b.invoke('SCAN_BROWSERS')),
      ]).then(done);`);
    assert.deepEqual(result, [
      ['ok', '0.2.0'],
      ['ok', 'Corvane 2026'],
      ['err', 'Command no_such_command not found'],
      ['err', 'Command SCAN_BROWSERS not found'],
    ]);
  });

  it('hides the window on tray_hide_window and the page may show it again', async () => {
    assert.deepEqual(await callFromPage(driver, 'tray_hide_window'), ['ok', null]);
    await waitFor(() => windowState().state === 'hidden', { what: 'the window to hide' });
    assert.deepEqual(await callFromPage(driver, 'plugin:window|show'), ['ok', null]);
    await waitFor(() => windowState().state === 'viewable', { what: 'the window to show' });
  });

  it('refuses window requests outside the grant', async () => {
    for (const cmd of ['plugin:window|close', 'plugin:window|minimize', 'plugin:window|maximize', 'plugin:window|set_size']) {
      const [kind, text] = await callFromPage(driver, cmd);
      assert.equal(kind, 'err', cmd);
      assert.match(text, /not allowed/, cmd);
    }
    assert.equal(windowState().state, 'viewable');
  });

  it('refuses opener addresses outside http, https, mailto and tel', async () => {
    await loadBridge(driver);
    const result = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.__e2eBridge.openUrl('file:///etc/passwd').then(() => done('opened'), (e) => done(e));`);
    assert.equal(result, 'Not allowed to open url file:///etc/passwd');
  });

  it('delivers "scan-progress" events to every listener', async () => {
    await loadBridge(driver);
    const result = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const b = window.__e2eBridge;
      const first = [], second = [];
      (async () => {
        const unlisten = await b.listen('scan-progress', (p) => first.push(p));
        await b.listen('scan-progress', (p) => second.push(p));
        // Sent from a worker thread of the app, before the call's answer.
        await b.invoke('plugin:e2e|emit_progress', { count: 3 });
        unlisten();
        await b.invoke('plugin:e2e|emit_progress', { count: 1 });
        done({ first, second });
      })().catch((e) => done({ error: String(e) }));`);
    const expected = [1, 2, 3].map((i) => ({
      stage: 'browsers',
      status: 'active',
      label: `fixture ${i}`,
      path: `/fixture/${i}`,
    }));
    assert.deepEqual(result.first, expected);
    assert.deepEqual(result.second, [...expected, { ...expected[0] }]);
  });

  it('runs real commands with the fixture environment as the headless runner does', async () => {
    await loadBridge(driver);
    const result = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const b = window.__e2eBridge;
      const out = {};
      (async () => {
        // One listener per command, so that each command's events stay apart.
        const run = async (cmd, args) => {
          const events = [];
          const unlisten = await b.listen('scan-progress', (p) => events.push(p));
          try {
            out[cmd] = { answer: await b.invoke(cmd, args), events };
          } finally {
            unlisten();
          }
        };
        await run('scan_browsers');
        await run('privacy_score', { scan: out.scan_browsers.answer });
        await run('scan_ai_history');
        // Background commands: answered from worker threads.
        await run('classify_ai_prompts', { topN: 8 });
        await run('estimate_ai_cache_size');
        done(out);
      })().catch((e) => done({ error: String(e) }));`);
    assert.equal(result.error, undefined);
    const headless = {
      scan_browsers: invokeHeadless(fixture.env, 'scan_browsers'),
      scan_ai_history: invokeHeadless(fixture.env, 'scan_ai_history'),
      classify_ai_prompts: invokeHeadless(fixture.env, 'classify_ai_prompts', { topN: 8 }),
      estimate_ai_cache_size: invokeHeadless(fixture.env, 'estimate_ai_cache_size'),
    };
    headless.privacy_score = invokeHeadless(fixture.env, 'privacy_score', { scan: headless.scan_browsers.answer });
    for (const [cmd, expected] of Object.entries(headless)) {
      assert.deepEqual(result[cmd].answer, expected.answer, cmd);
      assert.deepEqual(result[cmd].events, expected.events, cmd);
    }
    assert.ok(result.scan_browsers.events.length > 0);
    assert.ok(result.scan_ai_history.events.every((e) => e.stage === 'ai_history'));
    assert.equal(result.scan_browsers.answer.browsers.length, 6);
  });

  it('serves known assets with their types and answers any other key as not found', async () => {
    const result = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const script = document.querySelector('script[src]').getAttribute('src');
      const probe = (u) => fetch(u).then((r) => [u, r.status, r.headers.get('content-type')], (e) => [u, 'error', String(e)]);
      Promise.all([
        probe('app://localhost/index.html'),
        probe(new URL(script, location.href).href),
        probe('app://localhost/no-such-asset.js'),
        probe('app://localhost/'),
      ]).then(done);`);
    assert.deepEqual(result[0].slice(1), [200, 'text/html']);
    assert.deepEqual(result[1].slice(1), [200, 'text/javascript']);
    assert.equal(result[2][1], 404);
    assert.equal(result[3][1], 404);
  });

  it('refuses a call from a page outside the app origin', async () => {
    const report = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.addEventListener('message', (e) => { if (e.data && e.data.kind === 'outside') done(e.data); });
      const frame = document.createElement('iframe');
      frame.setAttribute('sandbox', 'allow-scripts');
      frame.srcdoc = '<script>' + ${JSON.stringify(`
        const report = (r) => parent.postMessage(Object.assign({ kind: 'outside' }, r), '*');
        let parentChannel;
        try { parentChannel = typeof parent.__CORVANE_IPC__; } catch (e) { parentChannel = 'blocked'; }
        const ownChannel = typeof window.__CORVANE_IPC__;
        const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.corvane;
        if (!handler) report({ parentChannel, ownChannel, handler: false });
        else handler.postMessage(JSON.stringify({ token: '0'.repeat(32), cmd: 'tray_hide_window', args: {} }))
          .then((v) => report({ parentChannel, ownChannel, handler: true, answer: String(v) }),
                (e) => report({ parentChannel, ownChannel, handler: true, error: String(e && e.message || e) }));
      `)} + '<' + '/script>';
      document.body.appendChild(frame);`);
    assert.equal(report.ownChannel, 'undefined', JSON.stringify(report));
    assert.equal(report.parentChannel, 'blocked');
    if (report.handler) assert.match(report.error, /^call refused: /);
    assert.equal(report.answer, undefined);
    assert.equal(windowState().state, 'viewable');
  });

  it('refuses navigation and new windows outside the app origin', async () => {
    await driver.executeScript(`
      window.open('https://example.com/', '_blank');
      location.href = 'http://127.0.0.1:9/elsewhere.html';`);
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
    assert.equal((await driver.getAllWindowHandles()).length, 1);
    // The app's own pages stay reachable, and get a fresh channel.
    await driver.get('app://localhost/index.html');
    assert.deepEqual(await callFromPage(driver, 'plugin:app|version'), ['ok', '0.2.0']);
  });
});
