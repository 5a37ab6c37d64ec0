// Measures the desktop app once: cold start to first paint, and idle memory
// (proportional set size of the app and every process it started, i.e. the
// web and network processes). Run under a display, after building:
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" node bench/shell_footprint.mjs
//
// Start to first paint: from the moment the app is asked for (a WebDriver
// session request, which starts the app with --automation) to the page's
// first contentful paint. Idle memory: the app started directly, left alone
// for IDLE_SECONDS (default 5) after its page has loaded.
import { readFileSync } from 'node:fs';
import {
  childrenOf,
  fixtureEnvironment,
  processName,
  sleep,
  startApp,
  startSession,
  waitFor,
  windowState,
} from '../e2e/lib/harness.mjs';

function tree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) all.push(...childrenOf(all[i]));
  return all;
}

function pssKiB(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]);
}

const fixture = fixtureEnvironment();
try {
  // Start to first paint.
  const requested = performance.timeOrigin + performance.now();
  const session = await startSession(fixture.env);
  const paint = await waitFor(
    () =>
      session.driver.executeScript(`
        const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
        return p ? performance.timeOrigin + p.startTime : null;`),
    { what: 'the first contentful paint' },
  );
  console.log(`start to first contentful paint: ${(paint - requested).toFixed(0)} ms`);
  await session.stop();

  // Idle memory.
  const idleSeconds = Number(process.env.IDLE_SECONDS ?? 5);
  const app = startApp(fixture.env);
  await waitFor(() => windowState().state === 'viewable', { what: 'the window' });
  await sleep(idleSeconds * 1000);
  let total = 0;
  for (const pid of tree(app.child.pid)) {
    const kib = pssKiB(pid);
    total += kib;
    console.log(`  ${processName(pid).padEnd(20)} pid ${pid}: ${(kib / 1024).toFixed(1)} MiB PSS`);
  }
  console.log(`idle memory after ${idleSeconds} s: ${(total / 1024).toFixed(1)} MiB PSS in total`);
  await app.stop();
} finally {
  fixture.remove();
}
