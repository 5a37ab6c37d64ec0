// Draws the padlock application icon (256 x 256 RGBA PNG) into public/icon.png.
// The picture matches the page's LockBadge: a white padlock with a dark red
// keyhole on a red rounded square with a diagonal gradient. Run with node;
// it needs nothing beyond node's own zlib.
import { deflateSync } from 'node:zlib';
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const SIZE = 256;
const SUB = 4; // subsamples per axis for anti-aliasing
const BRAND = [0xb9, 0x1c, 0x1c];
const BRAND_DEEP = [0x7f, 0x1d, 0x1d];
const KEYHOLE = [0x7f, 0x1d, 0x1d];

function inRoundRect(x, y, rx, ry, w, h, r) {
  const cx = Math.min(Math.max(x, rx + r), rx + w - r);
  const cy = Math.min(Math.max(y, ry + r), ry + h - r);
  if (x < rx || x > rx + w || y < ry || y > ry + h) return false;
  return (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
}

function distToSegment(px, py, ax, ay, bx, by) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Shackle: up from (22,28) to (22,22), upper half circle of radius 10 about
// (32,22), down from (42,22) to (42,28); 6 wide with round ends (64-unit grid).
function onShackle(x, y) {
  const half = 3;
  if (distToSegment(x, y, 22, 28, 22, 22) <= half) return true;
  if (distToSegment(x, y, 42, 22, 42, 28) <= half) return true;
  if (y <= 22 && Math.abs(Math.hypot(x - 32, y - 22) - 10) <= half) return true;
  return false;
}

// Colour of one point of the icon, in icon pixels; null where transparent.
function sample(px, py) {
  if (!inRoundRect(px, py, 0, 0, SIZE, SIZE, 64)) return null;
  const t = (px + py) / (2 * SIZE);
  let rgb = BRAND.map((c, i) => c + (BRAND_DEEP[i] - c) * t);
  const scale = (SIZE * 0.55) / 64;
  const off = (SIZE - 64 * scale) / 2;
  const gx = (px - off) / scale;
  const gy = (py - off) / scale;
  if (inRoundRect(gx, gy, 14, 28, 36, 26, 6) || onShackle(gx, gy)) rgb = [255, 255, 255];
  if (Math.hypot(gx - 32, gy - 40) <= 3.2 || inRoundRect(gx, gy, 30.6, 40, 2.8, 6, 1)) rgb = KEYHOLE;
  return rgb;
}

function render() {
  const rows = Buffer.alloc(SIZE * (SIZE * 4 + 1));
  for (let y = 0; y < SIZE; y++) {
    rows[y * (SIZE * 4 + 1)] = 0; // filter: none
    for (let x = 0; x < SIZE; x++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < SUB; sy++) {
        for (let sx = 0; sx < SUB; sx++) {
          const c = sample(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB);
          if (c) { r += c[0]; g += c[1]; b += c[2]; a += 1; }
        }
      }
      const o = y * (SIZE * 4 + 1) + 1 + x * 4;
      if (a > 0) {
        rows[o] = Math.round(r / a);
        rows[o + 1] = Math.round(g / a);
        rows[o + 2] = Math.round(b / a);
      }
      rows[o + 3] = Math.round((a / (SUB * SUB)) * 255);
    }
  }
  return rows;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

const header = Buffer.alloc(13);
header.writeUInt32BE(SIZE, 0);
header.writeUInt32BE(SIZE, 4);
header[8] = 8; // bit depth
header[9] = 6; // RGBA
const png = Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk('IHDR', header),
  chunk('IDAT', deflateSync(render(), { level: 9 })),
  chunk('IEND', Buffer.alloc(0)),
]);
writeFileSync(fileURLToPath(new URL('../public/icon.png', import.meta.url)), png);
