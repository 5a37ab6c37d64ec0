// The desktop app ended by SIGTERM while a scan copies a browser store: the
// copies go with it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import {
  callFromPage,
  fixtureEnvironment,
  processAlive,
  startOpenGate,
  startSession,
  waitFor,
} from '../lib/harness.mjs';
import { storeSchema } from '../lib/profile_fixture.mjs';

// The names in a folder; none when it is gone.
function namesIn(folder) {
  try {
    return readdirSync(folder);
  } catch {
    return [];
  }
}

describe('desktop app ended by a signal', () => {
  it('removes its snapshot copies when SIGTERM comes during a scan', async () => {
    const fixture = fixtureEnvironment();
    let session;
    let gate;
    try {
      // A Chrome History with its (empty) log: a scan copies the store, then
      // opens the log to copy it too. The gate holds the scan at that open,
      // with the store's copy on disk, until the signal has been sent.
      const profile = join(fixture.dirs.localappdata, 'Google', 'Chrome', 'User Data', 'Default');
      mkdirSync(profile, { recursive: true });
      execFileSync('sqlite3', [join(profile, 'History')], {
        input:
          `${storeSchema('kChromeHistorySchema')}\n` +
          'WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000) ' +
          'INSERT INTO urls(url, title, visit_count, last_visit_time) ' +
          "SELECT 'https://site' || (i % 97) || '.example/page/' || i, 'Visit number ' || i, i % 13, " +
          '13300000000000000 + i * 1000000 FROM c;\n',
      });
      writeFileSync(join(profile, 'History-wal'), '');
      session = await startSession(fixture.env);
      await waitFor(async () => session.driver.executeScript("return document.readyState === 'complete'"), {
        what: 'the page',
      });
      gate = await startOpenGate(profile, 'History-wal');
      // The call never gets its answer: the app ends first.
      callFromPage(session.driver, 'scan_browsers').catch(() => {});
      await gate.held();
      const tmp = fixture.dirs.tmp;
      assert.ok(
        namesIn(tmp).some((n) => n.startsWith('cv_snapshots_') && namesIn(join(tmp, n)).length > 0),
        `no snapshot copy while the scan is held: ${JSON.stringify(namesIn(tmp))}`,
      );
      process.kill(session.appPid, 'SIGTERM');
      await gate.release();
      await waitFor(() => !processAlive(session.appPid), { what: 'the app to end' });
      assert.deepEqual(namesIn(tmp), []);
    } finally {
      await gate?.release();
      await session?.stop();
      fixture.remove();
    }
  });
});
