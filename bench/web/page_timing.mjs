// The page's times against their anchors, in pairs (the order within a pair alternates), many
// runs, medians of each and of the pair ratios. Reports; asserts nothing. Run by
// bench/page_timing.sh, which says what it takes.
//
//   first  navigation to the first picture on the page's canvas (window.demoPage.firstPictureMs)
//          against a page that only compiles and instantiates the same module from the same
//          server (bench/web/compile_only.html: window.compiledMs); each run in a fresh browser
//          context, so nothing is cached.
//   gif    Save GIF in the page (from the click to the file's bytes, window.demoPage.lastGifMs; a
//          fresh page each time, the module in the browser's cache as for a person who has the
//          page open) against the native recorder (`PROGRAM --headless --adapter A --record x.gif`,
//          the whole process).
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const require = createRequire(path.join(root, 'web/package.json'));
const puppeteer = require('puppeteer-core');

const [mode, siteArg, runsText, ...rest] = process.argv.slice(2);
const site = path.resolve(siteArg);
const runs = Number(runsText);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'page-timing-'));

// The site as built, and the anchor page beside it: the same folder, the same server.
const served = path.join(work, 'site');
fs.mkdirSync(served);
for (const f of fs.readdirSync(site)) fs.symlinkSync(path.join(site, f), path.join(served, f));
fs.copyFileSync(path.join(root, 'bench/web/compile_only.html'), path.join(served, 'compile_only.html'));

const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', served],
  { stdio: ['ignore', 'pipe', 'ignore'] });
const port = await new Promise((resolve) => {
  server.stdout.on('data', (d) => { const m = /port (\d+)/.exec(String(d)); if (m) resolve(m[1]); });
});
const base = `http://127.0.0.1:${port}/`;
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', `--user-data-dir=${fs.mkdtempSync(path.join(work, 'profile-'))}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });

const median = (v) => { const s = [...v].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };

async function fresh(url, ready) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 860 });
  await page.goto(url);
  const value = await page.waitForFunction(ready, { timeout: 30000 }).then((h) => h.jsonValue(),
    (e) => { throw new Error(`${url}: ${e.message}`); });
  await context.close();
  return value;
}

const pageMs = [];
const anchorMs = [];
const ratios = [];
let label = '';
if (mode === 'first') {
  const query = rest[0] || 'program=lintarshow&adapter=ega';
  label = `first picture of index.html?${query} against compile_only.html (same server, same demo.wasm), ms after navigation`;
  const one = () => fresh(`${base}index.html?${query}`, () => window.demoPage && window.demoPage.firstPictureMs);
  const anchor = () => fresh(`${base}compile_only.html`, () => window.compiledMs);
  await one(); await anchor();  // the browser's own start-up is no part of either
  for (let i = 0; i < runs; i++) {
    let a; let b;
    if (i % 2) { b = await anchor(); a = await one(); } else { a = await one(); b = await anchor(); }
    pageMs.push(a); anchorMs.push(b); ratios.push(a / b);
  }
} else if (mode === 'gif') {
  const [program, adapter, native] = rest;
  label = `Save GIF of ${program} on ${adapter} in the page against \`${path.basename(native)} --headless --adapter ${adapter} --record x.gif\`, ms`;
  const context = await browser.createBrowserContext();
  const inPage = async () => {
    const page = await context.newPage();
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'deny' });
    await page.goto(`${base}index.html?program=${program}&adapter=${adapter}`);
    await page.waitForFunction(() => { const s = window.demoPage && window.demoPage.state(); return s && s.total > 0; });
    await page.click('#save-gif');
    const ms = await page.waitForFunction(() => window.demoPage.lastGifMs, { timeout: 30000 }).then((h) => h.jsonValue());
    await page.close();
    return ms;
  };
  const out = path.join(work, 'x.gif');
  const natively = () => {
    const t0 = process.hrtime.bigint();
    const r = spawnSync(native, ['--headless', '--adapter', adapter, '--record', out], { stdio: 'ignore' });
    const t1 = process.hrtime.bigint();
    if (r.status !== 0) throw new Error(`${native} ended with ${r.status}`);
    return Number(t1 - t0) / 1e6;
  };
  await inPage(); natively();
  for (let i = 0; i < runs; i++) {
    let a; let b;
    if (i % 2) { b = natively(); a = await inPage(); } else { a = await inPage(); b = natively(); }
    pageMs.push(a); anchorMs.push(b); ratios.push(a / b);
  }
  await context.close();
} else {
  throw new Error(`unknown mode ${mode}`);
}
await browser.close();
server.kill();
fs.rmSync(work, { recursive: true, force: true });
console.log(`${label}, ${runs} pairs:`);
console.log(`  page median ${median(pageMs).toFixed(1)}, anchor median ${median(anchorMs).toFixed(1)}, median of the pair ratios ${median(ratios).toFixed(3)}`);
const range = (v, d) => `${Math.min(...v).toFixed(d)} to ${Math.max(...v).toFixed(d)}`;
console.log(`  ranges: page ${range(pageMs, 1)}, anchor ${range(anchorMs, 1)}, pair ratios ${range(ratios, 3)}`);
