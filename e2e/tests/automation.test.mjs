// WebKitWebDriver may drive the app only when it was started with
// --automation, and only under the app's own name.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { fixtureEnvironment, startSession } from '../lib/harness.mjs';

describe('automation', () => {
  it('no driver session attaches to the app started without --automation', async () => {
    const fixture = fixtureEnvironment();
    try {
      await assert.rejects(startSession(fixture.env, { args: [] }), /SessionNotCreated|capabilities/);
    } finally {
      fixture.remove();
    }
  });

  it('the app reports itself as "corvane" and no other browser name matches', async () => {
    const fixture = fixtureEnvironment();
    try {
      await assert.rejects(startSession(fixture.env, { browserName: 'MiniBrowser' }), /SessionNotCreated|capabilities/);
      const session = await startSession(fixture.env);
      const caps = await session.driver.getCapabilities();
      assert.equal(caps.get('browserName'), 'corvane');
      // WebKit writes the version without trailing zero parts.
      assert.match(caps.get('browserVersion'), /^0\.2(\.0)?$/);
      await session.stop();
    } finally {
      fixture.remove();
    }
  });
});
