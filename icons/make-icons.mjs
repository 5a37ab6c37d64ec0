// Makes the application icons from the page's padlock (ui/public/icon.png,
// 256 x 256 RGBA): the bundle icons 32x32.png, 128x128.png, 128x128@2x.png,
// icon.ico (PNG images of 32, 16, 24, 48, 64 and 256 pixels, in that order)
// and icon.icns, plus the 32 x 32 RGBA pixels of the default window icon that
// the program compiles in (src/lib/shell/default_icon.inc). Run with node
// from anywhere; it needs nothing beyond node's own zlib. The outputs are
// committed, so the build does not run this.
import { deflateSync, inflateSync } from 'node:zlib';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');

function crc32(buf) {
  let c = ~0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// Decodes an 8-bit RGBA, non-interlaced PNG into { size, rgba }.
function decodePng(bytes) {
  let pos = 8;
  let width = 0;
  let height = 0;
  const idat = [];
  while (pos < bytes.length) {
    const len = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const data = bytes.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 6 || data[12] !== 0) throw new Error('expected 8-bit RGBA, non-interlaced');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * 4;
  const rgba = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 4 ? rgba[y * stride + x - 4] : 0;
      const b = y > 0 ? rgba[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? rgba[(y - 1) * stride + x - 4] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgba[y * stride + x] = v & 0xff;
    }
  }
  if (width !== height) throw new Error('expected a square icon');
  return { size: width, rgba };
}

function encodePng(size, rgba) {
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    rgba.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Area-average resampling with premultiplied alpha.
function resize(src, to) {
  const from = src.size;
  const out = Buffer.alloc(to * to * 4);
  const scale = from / to;
  for (let y = 0; y < to; y++) {
    for (let x = 0; x < to; x++) {
      const acc = [0, 0, 0, 0];
      let area = 0;
      const y0 = y * scale;
      const y1 = (y + 1) * scale;
      const x0 = x * scale;
      const x1 = (x + 1) * scale;
      for (let sy = Math.floor(y0); sy < Math.ceil(y1); sy++) {
        const wy = Math.min(y1, sy + 1) - Math.max(y0, sy);
        for (let sx = Math.floor(x0); sx < Math.ceil(x1); sx++) {
          const w = wy * (Math.min(x1, sx + 1) - Math.max(x0, sx));
          const i = (sy * from + sx) * 4;
          const alpha = src.rgba[i + 3] / 255;
          acc[0] += src.rgba[i] * alpha * w;
          acc[1] += src.rgba[i + 1] * alpha * w;
          acc[2] += src.rgba[i + 2] * alpha * w;
          acc[3] += alpha * w;
          area += w;
        }
      }
      const o = (y * to + x) * 4;
      const a = acc[3] / area;
      for (let k = 0; k < 3; k++) out[o + k] = a > 0 ? Math.round(acc[k] / area / a) : 0;
      out[o + 3] = Math.round(a * 255);
    }
  }
  return out;
}

function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, i) => {
    const e = 6 + 16 * i;
    header[e] = size >= 256 ? 0 : size;
    header[e + 1] = size >= 256 ? 0 : size;
    header.writeUInt16LE(1, e + 4);
    header.writeUInt16LE(32, e + 6);
    header.writeUInt32LE(png.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map((i) => i.png)]);
}

function icns(entries) {
  const parts = entries.map(([type, png]) => {
    const h = Buffer.alloc(8);
    h.write(type, 0, 'latin1');
    h.writeUInt32BE(png.length + 8, 4);
    return Buffer.concat([h, png]);
  });
  const h = Buffer.alloc(8);
  h.write('icns', 0, 'latin1');
  h.writeUInt32BE(8 + parts.reduce((n, p) => n + p.length, 0), 4);
  return Buffer.concat([h, ...parts]);
}

const sourcePng = readFileSync(join(root, 'ui/public/icon.png'));
const source = decodePng(sourcePng);
const png = (size) => (size === source.size ? sourcePng : encodePng(size, resize(source, size)));

writeFileSync(join(here, '32x32.png'), png(32));
writeFileSync(join(here, '128x128.png'), png(128));
writeFileSync(join(here, '128x128@2x.png'), png(256));
writeFileSync(join(here, 'icon.ico'), ico([32, 16, 24, 48, 64, 256].map((size) => ({ size, png: png(size) }))));
writeFileSync(
  join(here, 'icon.icns'),
  icns([
    ['ic11', png(32)],
    ['ic12', png(64)],
    ['ic07', png(128)],
    ['ic13', png(256)],
    ['ic08', png(256)],
  ]),
);

const pixels = resize(source, 32);
const lines = [];
for (let i = 0; i < pixels.length; i += 16) lines.push('    ' + [...pixels.subarray(i, i + 16)].join(', ') + ',');
writeFileSync(
  join(root, 'src/lib/shell/default_icon.inc'),
  '// Generated by icons/make-icons.mjs: the 32 x 32 RGBA default window icon.\n' + lines.join('\n') + '\n',
);
