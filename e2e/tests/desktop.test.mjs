// The app started as a person starts it, with a tray host on the display:
// the title bar drags the window, closing the window hides it, the tray icon
// brings it back, the tray menu ends the program. Clicks, keys and drags are
// real X input (XTEST) on the window and on the tray icon that the app
// embedded in the tray host.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  TRAY_ID,
  WINDOW_TITLE,
  fixtureEnvironment,
  sleep,
  startApp,
  startTrayHost,
  waitFor,
  windowState,
  xtool,
} from '../lib/harness.mjs';

const trayIcon = () => xtool('tray', TRAY_ID);
const trayMenu = () => xtool('menu', 'corvane');

// Opens the tray menu with the context click and waits until it is shown.
async function openTrayMenu() {
  xtool('tray-click', TRAY_ID, '3');
  await waitFor(() => trayMenu() !== 'absent', { what: 'the tray menu' });
  // The menu takes keys once it has grabbed the keyboard, just after showing;
  // on a busy machine that can take a while.
  await sleep(400);
}

// Opens the tray menu, picks an entry with the keyboard and waits for
// `done()`. A key sent before the menu grabbed the keyboard is lost, so the
// whole choice is tried again (up to three times) when nothing happened.
async function chooseFromTrayMenu(keys, done, what) {
  for (let attempt = 1; ; attempt++) {
    await openTrayMenu();
    for (const key of keys) {
      xtool('key', key);
      await sleep(150);
    }
    xtool('key', 'Return');
    const closed = await waitFor(() => trayMenu() === 'absent', { timeoutMs: 3000, what: 'the tray menu to close' }).then(
      () => true,
      () => false,
    );
    if (!closed) {
      xtool('key', 'Escape');
      await waitFor(() => trayMenu() === 'absent', { what: 'the tray menu to close' });
    }
    const ok = await waitFor(done, { timeoutMs: 5000, what }).then(
      () => true,
      () => false,
    );
    if (ok) return;
    if (attempt === 3) assert.fail(`${what}: nothing happened after three tries`);
  }
}

describe('window and tray', () => {
  let fixture;
  let tray;
  let app;

  before(async () => {
    fixture = fixtureEnvironment();
    tray = await startTrayHost();
    app = startApp(fixture.env);
    await waitFor(() => windowState().state === 'viewable', { what: 'the window' });
    await waitFor(() => trayIcon() !== 'absent', { what: 'the tray icon' });
  });

  after(async () => {
    await app?.stop();
    await tray?.stop();
    fixture?.remove();
  });

  it('shows the window and puts its icon in the tray', () => {
    const state = windowState();
    assert.deepEqual([state.width, state.height], [1180, 880]);
    assert.match(trayIcon(), /^\d+x\d+\+\d+\+\d+$/);
  });

  it('a press on the title bar drags the window', async () => {
    const before = windowState();
    // The page's title bar is the top 44 px; its left 88 px stay free. A
    // press that reaches a page still loading starts nothing (the page asks
    // for the move only once it handles the press, and a move is started
    // only while the button is still down): try again a little later.
    let after = null;
    for (let attempt = 0; attempt < 4 && !after; attempt++) {
      await sleep(500);
      xtool('drag', String(before.x + 400), String(before.y + 20), '100', '60');
      // Moved, and come to rest.
      let last = before;
      after = await waitFor(
        async () => {
          await sleep(150);
          const s = windowState();
          const settled = (s.x !== before.x || s.y !== before.y) && s.x === last.x && s.y === last.y;
          last = s;
          return settled ? s : null;
        },
        { timeoutMs: 2000, intervalMs: 0, what: 'the window to move' },
      ).catch(() => null);
    }
    assert.ok(after, 'the window never moved');
    assert.deepEqual([after.x - before.x, after.y - before.y], [100, 60]);
    assert.deepEqual([after.width, after.height], [before.width, before.height]);
  });

  it('hides the window on a close request and keeps running', async () => {
    xtool('close', WINDOW_TITLE);
    await waitFor(() => windowState().state === 'hidden', { what: 'the window to hide' });
    await sleep(300);
    assert.ok(app.alive(), 'the process ended');
    assert.equal(windowState().state, 'hidden');
    assert.notEqual(trayIcon(), 'absent');
  });

  it('shows the window again on a left click on the tray icon', async () => {
    assert.equal(windowState().state, 'hidden');
    xtool('tray-click', TRAY_ID, '1');
    await waitFor(() => windowState().state === 'viewable', { what: 'the window to come back' });
  });

  it('a right click opens the menu and does not show the window; "Run new scan" shows it', async () => {
    xtool('close', WINDOW_TITLE);
    await waitFor(() => windowState().state === 'hidden', { what: 'the window to hide' });
    await openTrayMenu();
    assert.equal(windowState().state, 'hidden');
    xtool('key', 'Escape');
    await waitFor(() => trayMenu() === 'absent', { what: 'the tray menu to close' });
    assert.equal(windowState().state, 'hidden');
    // Entries: Show Corvane, Run new scan, separator, Quit Corvane.
    await chooseFromTrayMenu(['Down', 'Down'], () => windowState().state === 'viewable', 'the window to come back');
    assert.ok(app.alive());
  });

  it('"Quit Corvane" ends the process with exit code 0', async () => {
    await chooseFromTrayMenu(['Up'], () => !app.alive(), 'the process to end');
    const code = await Promise.race([app.exit, sleep(10000).then(() => 'still running')]);
    assert.equal(code, 0, app.stderr());
    await waitFor(() => trayIcon() === 'absent', { what: 'the tray icon to go' });
  });
});
