// The app started as a person starts it, with a tray host on the display:
// the title bar drags the window, closing the window hides it, the tray icon
// brings it back, the tray menu ends the program. Clicks and drags are real
// X input (XTEST) on the window, on the tray icon that the app embedded in
// the tray host and on the tray menu.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  TRAY_ID,
  WINDOW_TITLE,
  fixtureEnvironment,
  parseGeometry,
  screenPixels,
  sleep,
  startApp,
  startTrayHost,
  waitFor,
  windowState,
  xtool,
} from '../lib/harness.mjs';

const trayIcon = () => xtool('tray', TRAY_ID);
const trayMenu = () => xtool('menu', 'corvane');

// The tray menu holds Show Corvane, Run new scan, a separator and Quit
// Corvane: three rows of one height and a thin line between the last two.
// The middle of each row, as a part of the menu's height, leaves about a
// third of a row to either side for the menu's border and padding.
const MENU_ROW = { 'Show Corvane': 1 / 6, 'Run new scan': 3 / 6, 'Quit Corvane': 5 / 6 };

// Opens the tray menu with the context click; resolves with its geometry
// once it is shown.
async function openTrayMenu() {
  xtool('tray-click', TRAY_ID, '3');
  return waitFor(() => parseGeometry(trayMenu()), { what: 'the tray menu' });
}

// Whether the menu draws the entry at `y` (root coordinates) highlighted:
// left of its text, inside the border, a band of one colour around `y`,
// unlike the menu's own background just below the top border. A band of
// nine pixels is less than an entry's height and more than the separator's.
function highlightedAt(menu, y) {
  const { pixels } = screenPixels(menu.x + 3, menu.y, 1, menu.height);
  const at = (row) => pixels.subarray(row * 3, row * 3 + 3).toString('hex');
  const band = [-4, 0, 4].map((d) => at(y - menu.y + d));
  return band.every((c) => c === band[0]) && band[0] !== at(2);
}

// Points at `entry` of an open tray menu and waits until the menu shows it
// highlighted: the app has then handled every input sent before, the
// context click that opened the menu included. Resolves with the point.
async function pointAtEntry(menu, entry) {
  const x = menu.x + Math.round(menu.width / 2);
  const y = menu.y + Math.round(menu.height * MENU_ROW[entry]);
  xtool('move', String(x), String(y));
  await waitFor(() => highlightedAt(menu, y), { timeoutMs: 30000, what: `"${entry}" to be highlighted` });
  return { x, y };
}

// Clicks `entry` of an open tray menu with the pointer. A menu item is
// activated by the button's release, without the keyboard grab that keys
// would need; the menu ignores a release that comes within half a second of
// the click that opened it, so the click waits at least that long.
async function clickEntry(menu, entry) {
  const { x, y } = await pointAtEntry(menu, entry);
  await sleep(600);
  xtool('click', String(x), String(y), '1');
  await waitFor(() => trayMenu() === 'absent', { what: 'the tray menu to close' });
}

// The page has drawn its title bar: the app's name, dark text on the bar's
// light background. The page handles a press
// on the bar from then on: its listeners are in place before it draws.
function titleBarDrawn(win) {
  const { pixels } = screenPixels(win.x + 88, win.y, 160, 44);
  let dark = 0;
  let light = 0;
  for (let i = 0; i < pixels.length; i += 3) {
    const [r, g, b] = pixels.subarray(i, i + 3);
    if (Math.max(r, g, b) < 96) dark++;
    else if (Math.min(r, g, b) >= 240) light++;
  }
  return dark >= 40 && light >= pixels.length / 3 / 2;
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
    await waitFor(() => titleBarDrawn(before), { timeoutMs: 30000, what: 'the page to draw its title bar' });
    // The page's title bar is the top 44 px; its left 88 px stay free. The
    // drag keeps the button down until the window has started to follow.
    xtool('drag', WINDOW_TITLE, String(before.x + 400), String(before.y + 20), '100', '60');
    const after = await waitFor(
      () => {
        const s = windowState();
        return s.x === before.x + 100 && s.y === before.y + 60 && s;
      },
      { what: 'the window to move by 100,60' },
    );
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
    const menu = await openTrayMenu();
    await pointAtEntry(menu, 'Run new scan');
    assert.equal(windowState().state, 'hidden');
    await clickEntry(menu, 'Run new scan');
    await waitFor(() => windowState().state === 'viewable', { what: 'the window to come back' });
    assert.ok(app.alive());
  });

  it('"Quit Corvane" ends the process with exit code 0', async () => {
    await clickEntry(await openTrayMenu(), 'Quit Corvane');
    const code = await Promise.race([app.exit, sleep(10000).then(() => 'still running')]);
    assert.equal(code, 0, app.stderr());
    await waitFor(() => trayIcon() === 'absent', { what: 'the tray icon to go' });
  });
});
