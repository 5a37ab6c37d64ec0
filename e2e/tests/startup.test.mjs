// Start-up failures end the process with exit code 101 and a message.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { fixtureEnvironment, startApp } from '../lib/harness.mjs';

describe('start-up', () => {
  it('exits with 101 and a message on standard error without a display', async () => {
    const fixture = fixtureEnvironment();
    try {
      const env = { ...fixture.env };
      delete env.DISPLAY;
      delete env.WAYLAND_DISPLAY;
      const app = startApp(env);
      const code = await app.exit;
      assert.equal(code, 101);
      assert.match(app.stderr(), /error while running the application/);
    } finally {
      fixture.remove();
    }
  });
});
