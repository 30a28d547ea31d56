// Makes the page's app icons (web/icon-192.png, web/icon-512.png) from lintarshow's own title
// screen: the native program's first snapshot on EGA, the block of the two title lines fitted into
// a black square. Each icon pixel takes the brightest source pixel it covers, so the one-pixel
// strokes of the title survive the reduction.
//
//   node tools/web-icons/make-icons.mjs build/release/lintarshow/lintarshow web/
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const require = createRequire(path.join(root, 'web/package.json'));
const { PNG } = require('pngjs');

const [program, outDir] = process.argv.slice(2);
if (!program || !outDir) {
  console.error('usage: node tools/web-icons/make-icons.mjs LINTARSHOW OUT_DIR');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'icons-'));
try {
  execFileSync(program, ['--headless', '--adapter', 'ega', '--snapshots', work], { stdio: 'ignore' });
  const title = PNG.sync.read(fs.readFileSync(path.join(work, fs.readdirSync(work).sort()[0])));
  // The block of the title's two lines on the 640x350 screen.
  const block = { x: 56, y: 40, w: 384, h: 96 };
  for (const size of [192, 512]) {
    const icon = new PNG({ width: size, height: size });
    const scale = block.w / size;
    const top = Math.floor((size - block.h / scale) / 2);
    for (let y = 0; y < size; y++) {
      for (let x = 0; x < size; x++) {
        let best = [0, 0, 0];
        const sy0 = block.y + Math.floor((y - top) * scale);
        const sx0 = block.x + Math.floor(x * scale);
        if (y >= top && sy0 < block.y + block.h) {
          for (let sy = sy0; sy < Math.min(block.y + block.h, sy0 + Math.max(1, Math.ceil(scale))); sy++) {
            for (let sx = sx0; sx < sx0 + Math.max(1, Math.ceil(scale)); sx++) {
              const i = (sy * title.width + sx) * 4;
              const c = [title.data[i], title.data[i + 1], title.data[i + 2]];
              if (c[0] + c[1] + c[2] > best[0] + best[1] + best[2]) best = c;
            }
          }
        }
        const o = (y * size + x) * 4;
        icon.data[o] = best[0];
        icon.data[o + 1] = best[1];
        icon.data[o + 2] = best[2];
        icon.data[o + 3] = 255;
      }
    }
    fs.writeFileSync(path.join(outDir, `icon-${size}.png`), PNG.sync.write(icon));
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
