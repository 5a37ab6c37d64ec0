// Loads the page's own bridge module (ui/src/bridge.ts, with its types
// stripped by the front end's toolchain) into the running app's page as an
// inline module, and makes its exports reachable as window.__e2eBridge, so
// that the tests call invoke/listen/openUrl exactly as the React code does.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { repoRoot } from './harness.mjs';

let compiled;

async function bridgeSource() {
  if (compiled) return compiled;
  const uiRequire = createRequire(join(repoRoot, 'ui', 'package.json'));
  const vite = await import(pathToFileURL(uiRequire.resolve('vite')).href);
  const file = join(repoRoot, 'ui', 'src', 'bridge.ts');
  const { code } = await vite.transformWithOxc(readFileSync(file, 'utf8'), file, { lang: 'ts' });
  compiled = `${code}\nwindow.__e2eBridge = { invoke, listen, openUrl };\n`;
  return compiled;
}

export async function loadBridge(driver) {
  const source = await bridgeSource();
  await driver.executeScript(
    `const s = document.createElement('script');
     s.type = 'module';
     s.textContent = arguments[0];
     document.head.appendChild(s);`,
    source,
  );
  await driver.wait(async () => driver.executeScript('return !!window.__e2eBridge'), 5000);
}
