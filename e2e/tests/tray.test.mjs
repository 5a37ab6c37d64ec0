// The app started as a person starts it, with a tray host on the display:
// closing the window hides it, the tray icon brings it back, the tray menu
// ends the program. Clicks and keys are real X input (XTEST) on the tray
// icon that the app embedded in the tray host.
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

// Opens the tray menu with the context click and picks the entry `downs`
// places from the top (or the last one with `up`), with the keyboard.
async function chooseFromTrayMenu(keys) {
  xtool('tray-click', TRAY_ID, '3');
  await sleep(400);
  for (const key of keys) {
    xtool('key', key);
    await sleep(100);
  }
  xtool('key', 'Return');
}

describe('tray and close-to-hide', () => {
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
    xtool('tray-click', TRAY_ID, '3');
    await sleep(400);
    assert.equal(windowState().state, 'hidden');
    xtool('key', 'Escape');
    await sleep(200);
    // Entries: Show Corvane, Run new scan, separator, Quit Corvane.
    await chooseFromTrayMenu(['Down', 'Down']);
    await waitFor(() => windowState().state === 'viewable', { what: 'the window to come back' });
    assert.ok(app.alive());
  });

  it('"Quit Corvane" ends the process with exit code 0', async () => {
    await chooseFromTrayMenu(['Up']);
    const code = await Promise.race([app.exit, sleep(10000).then(() => 'still running')]);
    assert.equal(code, 0, app.stderr());
    await waitFor(() => trayIcon() === 'absent', { what: 'the tray icon to go' });
  });
});
