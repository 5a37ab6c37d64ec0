// What the end-to-end tests share: the paths of the app and of xtool, a
// fixture environment (home, browser and temporary folders in a fresh
// temporary directory, so the app reads nothing of the real user), the app
// started directly or through WebKitWebDriver, a tray host, and polling.
//
// Paths come from the environment that ctest sets (CORVANE_BIN,
// CORVANE_INVOKE, XTOOL, OPEN_GATE, ARTIFACTS_DIR); they default to the
// build/ folder beside e2e/.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { createInterface } from 'node:readline';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder } from 'selenium-webdriver';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = join(here, '..', '..');
export const appBinary = process.env.CORVANE_BIN ?? join(repoRoot, 'build', 'corvane');
export const invokeBinary = process.env.CORVANE_INVOKE ?? join(repoRoot, 'build', 'corvane-invoke');
export const xtoolBinary = process.env.XTOOL ?? join(repoRoot, 'build', 'e2e', 'xtool');
export const openGateBinary = process.env.OPEN_GATE ?? join(repoRoot, 'build', 'e2e', 'open_gate');
export const artifactsDir = process.env.ARTIFACTS_DIR ?? join(repoRoot, 'build', 'artifacts');

export const WINDOW_TITLE = 'Corvane 2026';
export const TRAY_ID = 'cv-main';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it returns a truthy value; throws after `timeoutMs`.
export async function waitFor(probe, { timeoutMs = 10000, intervalMs = 50, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    last = await probe();
    if (last) return last;
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}

// Runs one command headless (build/corvane-invoke) in `env`: its answer and
// the "scan-progress" events it sent. A rejection throws, with the
// rejection's text in the error's `stderr`.
export function invokeHeadless(env, cmd, args = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'corvane-invoke-'));
  try {
    const events = join(dir, 'events.jsonl');
    const answer = execFileSync(invokeBinary, [cmd, JSON.stringify(args), '--events', events], {
      env,
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const lines = readFileSync(events, 'utf8').split('\n').filter(Boolean);
    return { answer: JSON.parse(answer), events: lines.map((l) => JSON.parse(l)) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export function xtool(...args) {
  return execFileSync(xtoolBinary, args, { encoding: 'utf8' }).trim();
}

// A rectangle of the screen (root coordinates): its size and its pixels,
// three bytes (red, green, blue) each, row by row.
export function screenPixels(x, y, width, height) {
  const ppm = execFileSync(xtoolBinary, ['shot', String(x), String(y), String(width), String(height)]);
  return { width, height, pixels: ppm.subarray(ppm.length - width * height * 3) };
}

// {width, height, x, y} of a "WxH+X+Y" geometry; null for anything else.
export function parseGeometry(text) {
  const m = /^(\d+)x(\d+)\+(-?\d+)\+(-?\d+)$/.exec(text);
  return m && { width: +m[1], height: +m[2], x: +m[3], y: +m[4] };
}

// "viewable", "hidden" or "absent", with the geometry when there is a window.
export function windowState() {
  const [state, geometry] = xtool('state', WINDOW_TITLE).split(' ');
  if (!geometry) return { state };
  return { state, ...parseGeometry(geometry) };
}

// Holds the first open of a file called `name` in `folder` (build/e2e/open_gate,
// which needs root), from when this resolves. `held()` resolves once an open
// is held and throws after `timeoutMs`; `release()` lets it go on and
// resolves when the gate has ended.
export async function startOpenGate(folder, name) {
  const child = spawn(openGateBinary, [folder, name], { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => {
    stderr += d;
  });
  const exit = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const lines = createInterface({ input: child.stdout });
  const said = (line) =>
    new Promise((resolve, reject) => {
      lines.on('line', (l) => l === line && resolve());
      exit.then((code) => reject(new Error(`open_gate ended (${code}) before "${line}": ${stderr}`)));
    });
  const held = said('held');
  held.catch(() => {});
  await said('ready');
  return {
    held: ({ timeoutMs = 60000 } = {}) =>
      withinMs(held, timeoutMs, () => new Error(`no open of ${name} in ${folder} within ${timeoutMs} ms`)),
    release: async () => {
      child.stdin.end();
      await exit;
    },
  };
}

// A fresh home with empty browser and temporary folders; `env` is the
// environment to start the app with.
export function fixtureEnvironment() {
  const root = mkdtempSync(join(tmpdir(), 'corvane-e2e-'));
  const dirs = {};
  for (const name of ['home', 'localappdata', 'appdata', 'tmp', 'runtime']) {
    dirs[name] = join(root, name);
    mkdirSync(dirs[name], { mode: 0o700 });
  }
  const env = {
    ...process.env,
    HOME: dirs.home,
    LOCALAPPDATA: dirs.localappdata,
    APPDATA: dirs.appdata,
    TMPDIR: dirs.tmp,
    XDG_RUNTIME_DIR: dirs.runtime,
    XDG_CONFIG_HOME: join(dirs.home, '.config'),
    XDG_CACHE_HOME: join(dirs.home, '.cache'),
    XDG_DATA_HOME: join(dirs.home, '.local', 'share'),
    NO_AT_BRIDGE: '1',
    // Software GL would otherwise keep writing its shader cache into the
    // fixture home after the app has gone.
    MESA_SHADER_CACHE_DISABLE: 'true',
  };
  // The web process may still be writing its caches for a moment after the
  // app has ended: retry, and leave the folder behind rather than fail.
  const remove = () => {
    try {
      rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
    } catch (error) {
      console.error(`left ${root} behind: ${error.message}`);
    }
  };
  return { root, dirs, env, remove };
}

// Process helpers over /proc.
export function childrenOf(pid) {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid) out.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return out;
}

export function processName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

// Alive and not a zombie.
export function processAlive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts the app as a child process; `exit` resolves with its exit code.
export function startApp(env, args = []) {
  const child = spawn(appBinary, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stdout.resume();
  child.stderr.on('data', (d) => {
    stderr += d;
  });
  const exit = new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal)));
  return {
    child,
    exit,
    stderr: () => stderr,
    alive: () => child.exitCode === null && child.signalCode === null,
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exit;
    },
  };
}

// A tray host for the session's X display: the app's icon embeds in it.
export async function startTrayHost() {
  const child = spawn(
    'trayer',
    ['--edge', 'top', '--align', 'right', '--widthtype', 'pixel', '--width', '64', '--heighttype', 'pixel',
      '--height', '32', '--SetDockType', 'false', '--transparent', 'false'],
    { stdio: 'ignore' },
  );
  const exit = new Promise((resolve) => child.on('exit', resolve));
  await sleep(300);
  return {
    stop: async () => {
      if (child.exitCode === null) child.kill('SIGTERM');
      await exit;
    },
  };
}

// The real app (or `binary`, which runs it) started by WebKitWebDriver (with
// --automation unless `args` says otherwise), and a Selenium session driving
// its window. When no session can be had, the app and the driver are ended
// and the error thrown. A driver that gives no answer within `answerMs`
// counts as no session: the error then names the apps it had running and
// ends with what the driver and the app wrote, so that a stalled start is a
// failure that says where it stalled rather than a suite that never ends.
export async function startSession(
  env,
  { args = ['--automation'], browserName = 'corvane', binary = appBinary, answerMs = 60000 } = {},
) {
  const port = await freePort();
  // The app inherits the driver's output: both are kept, the last 8 KiB.
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const keep = (d) => {
    output = (output + d).slice(-8192);
  };
  driverProcess.stdout.on('data', keep);
  driverProcess.stderr.on('data', keep);
  const driverExit = new Promise((resolve) => driverProcess.on('exit', resolve));
  const builder = new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName,
    'webkitgtk:browserOptions': { binary, args },
  });
  const endDriver = async () => {
    if (driverProcess.exitCode === null && driverProcess.signalCode === null) driverProcess.kill('SIGTERM');
    const ended = await Promise.race([driverExit.then(() => true), sleep(5000).then(() => false)]);
    if (!ended) driverProcess.kill('SIGKILL');
    await driverExit;
  };
  let driver;
  try {
    await waitFor(
      async () => {
        try {
          driver = await withinMs(builder.build(), answerMs, () => {
            const apps = appsStartedBy(driverProcess.pid);
            return new Error(
              `WebKitWebDriver gave no answer to the new session within ${answerMs} ms ` +
                `(apps it had running: ${apps.length ? apps.join(', ') : 'none'}); its output:\n${output}`,
            );
          });
          return true;
        } catch (error) {
          if (/ECONNREFUSED/.test(String(error))) return false;
          throw error;
        }
      },
      { timeoutMs: 20000, what: 'WebKitWebDriver' },
    );
  } catch (error) {
    // The driver may have started the app before it refused the session
    // (another browser name, say); the driver's end does not end it, and
    // left running it would take part in the next tests (its tray icon in
    // their tray host). It goes first.
    const apps = appsStartedBy(driverProcess.pid);
    for (const pid of apps) signal(pid, 'SIGTERM');
    await Promise.all(apps.map(awaitAppEnd));
    await endDriver();
    throw error;
  }
  const [appPid] = appsStartedBy(driverProcess.pid);
  return {
    driver,
    appPid,
    stop: async () => {
      // Ending the session closes the page, which ends the app.
      await driver.quit().catch(() => {});
      if (appPid) await awaitAppEnd(appPid);
      await endDriver();
    },
  };
}

// `promise`, or the error `late()` makes once `ms` have passed without it
// settling.
function withinMs(promise, ms, late) {
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(late()), ms);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

function appsStartedBy(driverPid) {
  return childrenOf(driverPid).filter((pid) => processName(pid) === 'corvane');
}

// Sends `name` to `pid`, which may have ended and been reaped meanwhile.
function signal(pid, name) {
  try {
    process.kill(pid, name);
  } catch (error) {
    if (error.code !== 'ESRCH') throw error;
  }
}

// Waits for an app that was asked to end; one still running after 5 s is
// killed. Resolves once it is gone.
async function awaitAppEnd(pid) {
  const ended = await waitFor(() => !processAlive(pid), { timeoutMs: 5000, what: 'the app to end' }).catch(() => false);
  if (ended) return;
  signal(pid, 'SIGKILL');
  await waitFor(() => !processAlive(pid), { what: 'the killed app to end' });
}

// Saves a screenshot of the page as `name` in the artifacts folder and
// returns the PNG bytes.
export async function saveScreenshot(driver, name) {
  const png = Buffer.from(await driver.takeScreenshot(), 'base64');
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(join(artifactsDir, name), png);
  return png;
}

// Calls the native channel from the page; resolves with ["ok", value] or
// ["err", text].
export function callFromPage(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__CORVANE_IPC__.call(arguments[0], arguments[1]).then(
       (v) => done(['ok', v]), (e) => done(['err', String(e)]));`,
    cmd,
    args,
  );
}
