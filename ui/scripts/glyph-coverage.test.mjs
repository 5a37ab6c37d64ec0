// Every character the built page can show has a font on this machine
// (scripts/bootstrap installs them), and the check itself tells a font set
// that lacks them. Needs the built page in ../dist and fontconfig's fc-list.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { describe, it } from 'node:test';
import {
  describeMissing,
  distDir,
  glyphsOfText,
  markupText,
  missingGlyphs,
  pageGlyphs,
  scriptTexts,
  styleText,
} from './glyph-coverage.mjs';

// Code point -> needs a colour font, of everything a source gives.
const glyphsOf = (texts) => Object.fromEntries([...glyphsOfText(texts.join('\n'))].map(([cp, c]) => [cp.toString(16), c]));

describe('characters the page can show', () => {
  const cases = [
    ['plain text and punctuation', ['“Hide” · 4 MB → ✓'], { '201c': false, '201d': false, b7: false, 2192: false, 2713: false }],
    ['a text symbol followed by U+FE0F is an emoji; the selector is no glyph', ['⚠️ ok'], { '26a0': true }],
    ['U+FE0E asks for text: no colour needed', ['☁︎'], { 2601: false }],
    ['emoji presentation by default', ['🧹 wipe'], { '1f9f9': true }],
    ['a joined sequence: its parts, not the joiner', ['👩‍💻'], { '1f469': true, '1f4bb': true }],
    ['a skin tone is a glyph of the emoji font', ['👍🏽'], { '1f44d': true, '1f3fd': true }],
    ['a keycap: the digit is ASCII, the mark is a glyph', ['1️⃣'], { '20e3': false }],
    ['a subdivision flag: its tags are no glyphs', ['🏴󠁧󠁢󠁳󠁣󠁴󠁿'], { '1f3f4': true }],
    ['soft hyphen and zero-width space are invisible', ['a\u00adb\u200bc'], {}],
  ];
  for (const [name, texts, expected] of cases) {
    it(name, () => assert.deepEqual(glyphsOf(texts), expected));
  }

  it('a script: its strings and templates with escapes decoded, not its regular expressions', () => {
    const texts = scriptTexts('const a = "\\u2713 done", b = `\\xa0${a}\\u{1F50D}`, r = /[\\u3001-\\uD7FF…]/u;');
    assert.deepEqual(glyphsOf(texts), { 2713: false, a0: false, '1f50d': true });
  });

  it('a stylesheet: escapes decoded, comments left out', () => {
    assert.deepEqual(glyphsOf([styleText('/* ⓘ */ .a::before { content: "\\2192  x"; } .\\31 0 { }')]), { 2192: false });
  });

  it('markup: numeric references decoded', () => {
    assert.deepEqual(glyphsOf([markupText('<p>&#x2014; &#8230; ✓</p>')]), { 2014: false, 2026: false, 2713: false });
  });
});

describe('fonts for the built page', () => {
  const glyphs = pageGlyphs(distDir);

  it('every character the built page can show has a font on this machine', () => {
    assert.ok(glyphs.has(0x24d8) && glyphs.has(0x1f9f9), 'the page shows ⓘ and 🧹');
    const missing = missingGlyphs(glyphs);
    assert.equal(missing.length, 0, `no font for:\n${describeMissing(missing)}`);
  });

  it('a machine with DejaVu alone has no font for the emoji and ⓘ', () => {
    const dejavu = execFileSync('fc-list', [':family=DejaVu Sans', 'file'], { encoding: 'utf8' })
      .split('\n').filter(Boolean)[0]?.replace(/:\s*$/, '');
    assert.ok(dejavu, 'DejaVu Sans is installed');
    const dir = mkdtempSync(join(tmpdir(), 'glyph-coverage-'));
    try {
      const conf = join(dir, 'fonts.conf');
      writeFileSync(conf, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>${dirname(dejavu)}</dir><cachedir>${join(dir, 'cache')}</cachedir></fontconfig>\n`);
      const missing = missingGlyphs(glyphs, { ...process.env, FONTCONFIG_FILE: conf }).map((m) => m.char);
      for (const ch of ['ⓘ', '🧹', '🔍', '⚠']) assert.ok(missing.includes(ch), `${ch} found a font: ${missing}`);
      // DejaVu has the text symbols.
      for (const ch of ['✓', '→', '·']) assert.ok(!missing.includes(ch), ch);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
