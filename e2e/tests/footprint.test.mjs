// What the running app costs the machine beyond its window: under Xvfb,
// whose OpenGL is a software rasteriser, the page is painted without
// compositing (no compositor thread in the web process); and the web view's
// website data lives in memory only, so nothing is written under the user's
// data or cache folders.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { childrenOf, fixtureEnvironment, processName, sleep, startApp, waitFor, windowState } from '../lib/harness.mjs';

function threadNames(pid) {
  const names = [];
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      names.push(readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim());
    } catch {
      // ended meanwhile
    }
  }
  return names;
}

describe('footprint', () => {
  let fixture;
  let app;

  before(async () => {
    fixture = fixtureEnvironment();
    app = startApp(fixture.env);
    await waitFor(() => windowState().state === 'viewable', { what: 'the window' });
  });

  after(async () => {
    await app?.stop();
    fixture?.remove();
  });

  it('paints the page without compositing on a software OpenGL renderer', async () => {
    const webProcess = await waitFor(
      () => childrenOf(app.child.pid).find((pid) => processName(pid) === 'WebKitWebProces'),
      { what: 'the web process' },
    );
    // Time for the page to load and draw its first frames.
    await sleep(2000);
    const names = threadNames(webProcess);
    assert.ok(names.length > 0);
    assert.deepEqual(
      names.filter((n) => /compositor/i.test(n)),
      [],
      `web process threads: ${names.join(', ')}`,
    );
  });

  it('writes no website data or cache folders of its own', async () => {
    await app.stop();
    const { XDG_DATA_HOME, XDG_CACHE_HOME } = fixture.env;
    for (const dir of [join(XDG_DATA_HOME, 'corvane'), join(XDG_CACHE_HOME, 'corvane')])
      assert.equal(existsSync(dir), false, `${dir} exists`);
  });
});
