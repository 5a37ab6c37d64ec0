// Which characters of the built page (dist/) have no font on this machine.
//
// The page is drawn with the machine's fonts: WebKit asks fontconfig for a
// font that covers each character, and a character no font covers shows as
// an empty box. This module gathers every non-ASCII character the page can
// show and asks fontconfig (`fc-list ':charset=HEX'`) which fonts cover it.
//
// What counts as a character the page can show:
//   - scripts: the values of string and template literals (escapes decoded),
//     read from the syntax tree, so that the Unicode ranges of regular
//     expressions (code, never shown) are left out;
//   - stylesheets: the text with CSS escapes decoded, comments left out;
//   - HTML and SVG: the text with numeric character references decoded.
//
// Emoji sequences: code points that only steer how their neighbours are drawn
// have no glyph of their own and are not looked up — variation selectors
// (U+FE0E text, U+FE0F emoji presentation), the zero-width joiner U+200D that
// glues an emoji sequence, the tag characters of subdivision flags, and every
// other default-ignorable code point. The parts of a joined sequence are
// looked up one by one: a font without the joined picture draws the parts
// side by side. Skin-tone modifiers (U+1F3FB..U+1F3FF), regional indicators
// and the keycap mark U+20E3 are drawn glyphs and are looked up. A character
// that is shown as an emoji (emoji presentation by default, or followed by
// U+FE0F) needs a colour font (fontconfig's `color` property); any other
// character needs any font.
//
// Run directly it prints the report for ../dist and exits 1 when a
// character has no font.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, extname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseAst } from 'rolldown/parseAst';

const VS16 = 0xfe0f;
const ignorable = /^\p{Default_Ignorable_Code_Point}$/u;
const emojiByDefault = /^\p{Emoji_Presentation}$/u;

// The characters of `text` that need a glyph: Map code point -> true when it
// must come from a colour font. Adds to `into` when given.
export function glyphsOfText(text, into = new Map()) {
  const cps = Array.from(text, (ch) => ch.codePointAt(0));
  cps.forEach((cp, i) => {
    if (cp < 0x80) return;
    const ch = String.fromCodePoint(cp);
    if (ignorable.test(ch) || /^[\p{Cc}\p{Cs}\p{Noncharacter_Code_Point}]$/u.test(ch)) return;
    const colour = emojiByDefault.test(ch) || cps[i + 1] === VS16;
    into.set(cp, (into.get(cp) ?? false) || colour);
  });
  return into;
}

// The texts a script can show: its string literals and template parts.
export function scriptTexts(source) {
  const texts = [];
  const visit = (node) => {
    if (Array.isArray(node)) {
      node.forEach(visit);
      return;
    }
    if (node === null || typeof node !== 'object') return;
    if (node.type === 'Literal' && typeof node.value === 'string') texts.push(node.value);
    if (node.type === 'TemplateElement' && typeof node.value?.cooked === 'string') texts.push(node.value.cooked);
    for (const key of Object.keys(node)) {
      if (key !== 'type' && key !== 'start' && key !== 'end') visit(node[key]);
    }
  };
  visit(parseAst(source, { sourceType: 'module' }));
  return texts;
}

// A stylesheet's text with comments dropped and escapes decoded.
export function styleText(source) {
  return source
    .replace(/\/\*[\s\S]*?\*\//g, '')
    .replace(/\\([0-9a-fA-F]{1,6})[ \t\n]?|\\([^\n])/g, (_, hex, ch) =>
      hex ? String.fromCodePoint(Math.min(parseInt(hex, 16), 0x10ffff)) : ch);
}

// Markup with numeric character references decoded.
export function markupText(source) {
  return source.replace(/&#(?:x([0-9a-fA-F]+)|([0-9]+));/g, (_, hex, dec) =>
    String.fromCodePoint(hex ? parseInt(hex, 16) : Number(dec)));
}

const readers = {
  '.js': (s) => scriptTexts(s),
  '.mjs': (s) => scriptTexts(s),
  '.css': (s) => [styleText(s)],
  '.html': (s) => [markupText(s)],
  '.svg': (s) => [markupText(s)],
};

function filesBelow(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? filesBelow(join(dir, e.name)) : [join(dir, e.name)]);
}

// Every character of the built page that needs a glyph: Map code point ->
// { colour, files }.
export function pageGlyphs(distDir) {
  const glyphs = new Map();
  const files = filesBelow(distDir).filter((f) => readers[extname(f)]);
  if (!files.some((f) => f.endsWith('.js'))) throw new Error(`no built scripts in ${distDir}`);
  for (const file of files) {
    const found = new Map();
    for (const text of readers[extname(file)](readFileSync(file, 'utf8'))) glyphsOfText(text, found);
    for (const [cp, colour] of found) {
      const entry = glyphs.get(cp) ?? { colour: false, files: [] };
      entry.colour ||= colour;
      entry.files.push(relative(distDir, file));
      glyphs.set(cp, entry);
    }
  }
  return glyphs;
}

const hex = (cp) => cp.toString(16);

// The font families fontconfig lists for `cp` (colour fonts only when
// `colour`), under the environment `env` (FONTCONFIG_FILE picks the fonts).
export function fontsFor(cp, colour, env = process.env) {
  const pattern = `:charset=${hex(cp)}${colour ? ':color=True' : ''}`;
  const out = execFileSync('fc-list', [pattern, 'family'], { env, encoding: 'utf8' });
  return [...new Set(out.split('\n').filter(Boolean))].sort();
}

// The characters of `glyphs` without a font: [{ cp, char, colour, files }].
export function missingGlyphs(glyphs, env = process.env) {
  const missing = [];
  for (const [cp, { colour, files }] of [...glyphs].sort((a, b) => a[0] - b[0])) {
    if (fontsFor(cp, colour, env).length === 0) missing.push({ cp, char: String.fromCodePoint(cp), colour, files });
  }
  return missing;
}

export function describeMissing(missing) {
  return missing
    .map((m) => `U+${hex(m.cp).toUpperCase().padStart(4, '0')} ${m.char} needs ${m.colour ? 'a colour' : 'a'} font (${m.files.join(', ')})`)
    .join('\n');
}

export const distDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'dist');

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const glyphs = pageGlyphs(process.argv[2] ?? distDir);
  const missing = missingGlyphs(glyphs);
  console.log(`${glyphs.size} characters need a glyph, ${missing.length} have no font`);
  if (missing.length > 0) {
    console.log(describeMissing(missing));
    process.exit(1);
  }
}
