// The desktop app ended by SIGTERM while a scan copies a browser store: the
// copies go with it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { callFromPage, fixtureEnvironment, processAlive, startSession, waitFor } from '../lib/harness.mjs';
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
    try {
      // A History large enough that the scan is still reading it when the signal comes.
      const profile = join(fixture.dirs.localappdata, 'Google', 'Chrome', 'User Data', 'Default');
      mkdirSync(profile, { recursive: true });
      execFileSync('sqlite3', [join(profile, 'History')], {
        input:
          `${storeSchema('kChromeHistorySchema')}\n` +
          'WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 150000) ' +
          'INSERT INTO urls(url, title, visit_count, last_visit_time) ' +
          "SELECT 'https://site' || (i % 997) || '.example/page/' || i, 'Visit number ' || i, i % 13, " +
          '13300000000000000 + i * 1000000 FROM c;\n',
      });
      session = await startSession(fixture.env);
      await waitFor(async () => session.driver.executeScript("return document.readyState === 'complete'"), {
        what: 'the page',
      });
      // The call never gets its answer: the app ends first.
      callFromPage(session.driver, 'scan_browsers').catch(() => {});
      const tmp = fixture.dirs.tmp;
      await waitFor(
        () => namesIn(tmp).some((n) => n.startsWith('cv_snapshots_') && namesIn(join(tmp, n)).length > 0),
        { timeoutMs: 30000, intervalMs: 1, what: 'a snapshot copy' },
      );
      process.kill(session.appPid, 'SIGTERM');
      await waitFor(() => !processAlive(session.appPid), { what: 'the app to end' });
      assert.deepEqual(namesIn(tmp), []);
    } finally {
      await session?.stop();
      fixture.remove();
    }
  });
});
