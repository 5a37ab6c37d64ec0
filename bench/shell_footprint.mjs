// Measures what the desktop app costs, next to Chromium showing the same
// built page (dist/) in an app window of the same size on the same display.
// Run by hand under a display, after building; not part of CI:
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" node bench/shell_footprint.mjs
//
// Each pair runs the app, then Chromium (A B A B ...), and for each side:
//
// - start to first contentful paint: from the start of the process that shows
//   the page (its start time in /proc) to the page's first contentful paint.
//   The app is started by WebKitWebDriver (with --automation), which reads the
//   paint entry; Chromium's page posts its own paint entry to the small local
//   server that serves it dist/ (one observer script added to its copy of
//   index.html, in this run only);
// - idle, welcome view: CPU of the whole process tree over IDLE_SECONDS
//   (default 10) once the page has settled (SETTLE_SECONDS after the window
//   appeared, default 5), then the proportional set size (PSS) of the tree,
//   and its unique set size (USS: private pages only), which other WebKit or
//   Chromium processes on the machine do not lower as they lower PSS;
// - hidden (the app only: Chromium has no hidden state to compare): the
//   window is closed, which hides it; HIDDEN_SECONDS later (default 15) the
//   tree's PSS, then its CPU over the next HIDDEN_CPU_SECONDS (default 5).
//
// Prints every run, then per figure the medians of both sides and the median
// of the per-pair ratios (app / Chromium). PAIRS (default 5) sets the number
// of pairs. FIRST_PAINT_ONLY=1 measures the first contentful paint alone (no
// idle or hidden phase), for quick comparisons of start-up changes. Without `chromium` on the PATH only the app is measured.
// CORVANE_BIN picks the app binary (default build/corvane), so two builds can
// be compared on the same machine.
//
// Chromium runs as a peer for measuring only, with its own fresh profile in
// the fixture folder, --no-sandbox when run as root (it refuses otherwise),
// and no GPU flags: it picks its own rendering on this display, as the app
// picks its own.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { join, normalize } from 'node:path';
import {
  appBinary,
  childrenOf,
  fixtureEnvironment,
  processAlive,
  processName,
  repoRoot,
  sleep,
  startApp,
  startSession,
  waitFor,
  windowState,
  xtool,
} from '../e2e/lib/harness.mjs';

const PAIRS = Number(process.env.PAIRS ?? 5);
const SETTLE_SECONDS = Number(process.env.SETTLE_SECONDS ?? 5);
const IDLE_SECONDS = Number(process.env.IDLE_SECONDS ?? 10);
const HIDDEN_SECONDS = Number(process.env.HIDDEN_SECONDS ?? 15);
const HIDDEN_CPU_SECONDS = Number(process.env.HIDDEN_CPU_SECONDS ?? 5);
const FIRST_PAINT_ONLY = process.env.FIRST_PAINT_ONLY === '1';
const APP_TITLE = 'Corvane 2026';
const WIDTH = 1180;
const HEIGHT = 880;
const distDir = join(repoRoot, 'dist');
const CLOCK_TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

// ---- processes ---------------------------------------------------------------

function tree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) all.push(...childrenOf(all[i]));
  return all;
}

function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

// User and system CPU ticks of one process (0 when it has ended).
function cpuTicks(pid) {
  try {
    const f = statFields(pid);
    return Number(f[11]) + Number(f[12]);
  } catch {
    return 0;
  }
}

// The process's start as milliseconds since the epoch (to 1/CLK_TCK s).
function startEpochMs(pid) {
  const startTicks = Number(statFields(pid)[19]);
  const uptime = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  return Date.now() - (uptime - startTicks / CLOCK_TICKS) * 1000;
}

// PSS and USS (private pages only) of one process, in KiB. PSS shares each
// library page among every process that maps it, so other WebKit or Chromium
// processes on the machine lower it; USS does not depend on them.
function memoryKiB(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)[1]);
    return { pss: field('Pss'), uss: field('Private_Clean') + field('Private_Dirty') };
  } catch {
    return { pss: 0, uss: 0 };
  }
}

// PSS and USS of the whole tree in MiB, with each process's PSS.
function treePss(root) {
  const parts = tree(root).map((pid) => {
    const m = memoryKiB(pid);
    return { pid, name: processName(pid), mib: m.pss / 1024, uss: m.uss / 1024 };
  });
  return {
    total: parts.reduce((s, p) => s + p.mib, 0),
    uss: parts.reduce((s, p) => s + p.uss, 0),
    parts,
  };
}

// CPU of the whole tree over `seconds`, in % of one core. Processes that
// start meanwhile count from their start, those that end are not counted.
async function treeCpu(root, seconds) {
  const before = new Map(tree(root).map((pid) => [pid, cpuTicks(pid)]));
  const t0 = performance.now();
  await sleep(seconds * 1000);
  const elapsed = (performance.now() - t0) / 1000;
  let ticks = 0;
  for (const pid of tree(root)) ticks += cpuTicks(pid) - (before.get(pid) ?? 0);
  return (ticks / CLOCK_TICKS / elapsed) * 100;
}

// ---- the app -------------------------------------------------------------------

async function appFirstPaint(env) {
  const session = await startSession(env);
  try {
    const paint = await waitFor(
      () =>
        session.driver.executeScript(`
          const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
          return p ? performance.timeOrigin + p.startTime : null;`),
      { what: 'the first contentful paint' },
    );
    return paint - startEpochMs(session.appPid);
  } finally {
    await session.stop();
  }
}

async function appIdle(env) {
  const app = startApp(env);
  try {
    await waitFor(() => windowState().state === 'viewable', { what: 'the window' });
    await sleep(SETTLE_SECONDS * 1000);
    const pid = app.child.pid;
    const cpu = await treeCpu(pid, IDLE_SECONDS);
    const pss = treePss(pid);
    xtool('close', APP_TITLE);
    await waitFor(() => windowState().state === 'hidden', { what: 'the window to hide' });
    await sleep(HIDDEN_SECONDS * 1000);
    const hiddenPss = treePss(pid);
    const hiddenCpu = await treeCpu(pid, HIDDEN_CPU_SECONDS);
    return { cpu, pss, hiddenPss, hiddenCpu };
  } finally {
    await app.stop();
  }
}

// ---- Chromium -------------------------------------------------------------------

function chromiumBinary() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim() || null;
  } catch {
    return null;
  }
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png' };

// Serves dist/ on the loopback interface. With `reportPaint`, index.html
// carries an observer that posts the first contentful paint (epoch ms) back;
// `paints` receives them.
function startPageServer() {
  const paints = [];
  let reportPaint = false;
  const observer = `<script>new PerformanceObserver((l) => { for (const e of l.getEntries())
    if (e.name === 'first-contentful-paint') fetch('/__paint', { method: 'POST', body: String(performance.timeOrigin + e.startTime) });
  }).observe({ type: 'paint', buffered: true });</script>`;
  const server = createServer((req, res) => {
    if (req.method === 'POST' && req.url === '/__paint') {
      let body = '';
      req.on('data', (d) => (body += d));
      req.on('end', () => {
        paints.push(Number(body));
        res.end();
      });
      return;
    }
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(distDir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(distDir)) return res.writeHead(404).end();
    try {
      let body = readFileSync(file);
      if (reportPaint && file.endsWith('index.html')) body = body.toString().replace('</head>', `${observer}</head>`);
      const type = TYPES[file.slice(file.lastIndexOf('.'))] ?? 'application/octet-stream';
      res.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}/index.html`,
        paints,
        setReportPaint: (on) => (reportPaint = on),
        close: () => new Promise((r) => server.close(r)),
      }),
    ),
  );
}

function startChromium(binary, url, env, profileDir) {
  const args = [
    `--app=${url}`,
    `--window-size=${WIDTH},${HEIGHT}`,
    `--user-data-dir=${profileDir}`,
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-sync',
    '--password-store=basic',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const child = spawn(binary, args, { env, stdio: 'ignore' });
  const exit = new Promise((resolve) => child.on('exit', resolve));
  return {
    child,
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await Promise.race([exit, sleep(5000)]);
      for (const pid of tree(child.pid)) if (processAlive(pid)) process.kill(pid, 'SIGKILL');
    },
  };
}

let profileCount = 0;

async function chromiumFirstPaint(binary, server, fixture) {
  server.setReportPaint(true);
  server.paints.length = 0;
  const browser = startChromium(binary, server.url, fixture.env, join(fixture.root, `chromium-${profileCount++}`));
  try {
    const paint = await waitFor(() => server.paints[0], { timeoutMs: 20000, what: "Chromium's first paint" });
    return paint - startEpochMs(browser.child.pid);
  } finally {
    server.setReportPaint(false);
    await browser.stop();
  }
}

async function chromiumIdle(binary, server, fixture) {
  const browser = startChromium(binary, server.url, fixture.env, join(fixture.root, `chromium-${profileCount++}`));
  try {
    // Its app window takes the page's own title.
    await waitFor(() => xtool('state', 'Corvane').startsWith('viewable'), {
      timeoutMs: 20000,
      what: "Chromium's window",
    });
    await sleep(SETTLE_SECONDS * 1000);
    const pid = browser.child.pid;
    const cpu = await treeCpu(pid, IDLE_SECONDS);
    const pss = treePss(pid);
    return { cpu, pss };
  } finally {
    await browser.stop();
  }
}

// ---- report ------------------------------------------------------------------------

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

function breakdown(pss) {
  return pss.parts.map((p) => `${p.name}:${p.mib.toFixed(0)}`).join(' ');
}

const fixture = fixtureEnvironment();
const chromium = chromiumBinary();
const server = chromium ? await startPageServer() : null;
const rows = { fcp: [], cpu: [], pss: [], uss: [], hiddenPss: [], hiddenUss: [], hiddenCpu: [] };
try {
  console.log(`app: ${process.env.CORVANE_BIN ?? appBinary}`);
  console.log(`peer: ${chromium ?? 'none (chromium is not installed)'}`);
  console.log(`${PAIRS} pairs; idle ${IDLE_SECONDS} s after ${SETTLE_SECONDS} s; hidden ${HIDDEN_SECONDS} s\n`);
  for (let i = 1; i <= PAIRS; i++) {
    const a = { fcp: await appFirstPaint(fixture.env) };
    let b = chromium ? { fcp: await chromiumFirstPaint(chromium, server, fixture) } : null;
    rows.fcp.push([a.fcp, b?.fcp]);
    if (FIRST_PAINT_ONLY) {
      console.log(`pair ${i}: app fcp ${a.fcp.toFixed(0)} ms` + (b ? `, chromium fcp ${b.fcp.toFixed(0)} ms` : ''));
      continue;
    }
    Object.assign(a, await appIdle(fixture.env));
    if (b) Object.assign(b, await chromiumIdle(chromium, server, fixture));
    rows.cpu.push([a.cpu, b?.cpu]);
    rows.pss.push([a.pss.total, b?.pss.total]);
    rows.uss.push([a.pss.uss, b?.pss.uss]);
    rows.hiddenPss.push([a.hiddenPss.total]);
    rows.hiddenUss.push([a.hiddenPss.uss]);
    rows.hiddenCpu.push([a.hiddenCpu]);
    console.log(
      `pair ${i}: app fcp ${a.fcp.toFixed(0)} ms, idle cpu ${a.cpu.toFixed(1)} %, pss ${a.pss.total.toFixed(1)} MiB` +
        ` (${breakdown(a.pss)}), hidden pss ${a.hiddenPss.total.toFixed(1)} MiB (${breakdown(a.hiddenPss)}),` +
        ` hidden cpu ${a.hiddenCpu.toFixed(1)} %`,
    );
    if (b) {
      console.log(
        `        chromium fcp ${b.fcp.toFixed(0)} ms, idle cpu ${b.cpu.toFixed(1)} %, pss ${b.pss.total.toFixed(1)} MiB` +
          ` (${b.pss.parts.length} processes)`,
      );
    }
  }

  console.log('\nmedians:');
  const line = (label, unit, pairs) => {
    const app = median(pairs.map((p) => p[0]));
    let text = `  ${label.padEnd(40)} app ${app.toFixed(1).padStart(7)} ${unit}`;
    if (pairs[0].length > 1 && pairs.every((p) => p[1] !== undefined)) {
      const peer = median(pairs.map((p) => p[1]));
      const ratio = median(pairs.map((p) => p[0] / p[1]));
      text += `   chromium ${peer.toFixed(1).padStart(7)} ${unit}   ratio ${ratio.toFixed(2)}x`;
    }
    console.log(text);
  };
  line('start to first contentful paint', 'ms', rows.fcp);
  if (!FIRST_PAINT_ONLY) {
  line(`idle CPU over ${IDLE_SECONDS} s, whole tree`, '%', rows.cpu);
  line('idle PSS, whole tree', 'MiB', rows.pss);
  line('idle USS (private pages), whole tree', 'MiB', rows.uss);
  line(`PSS ${HIDDEN_SECONDS} s after hiding`, 'MiB', rows.hiddenPss);
  line(`USS ${HIDDEN_SECONDS} s after hiding`, 'MiB', rows.hiddenUss);
  line(`CPU while hidden (${HIDDEN_CPU_SECONDS} s)`, '%', rows.hiddenCpu);
  }
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`\nload average at the end: ${load} on ${readdirSync('/sys/devices/system/cpu').filter((d) => /^cpu\d+$/.test(d)).length} CPUs`);
} finally {
  await server?.close();
  fixture.remove();
}
