// The web edition in a real browser: Debian's chromium, headless, driven through puppeteer-core.
// The page is served from build/web by Python's http.server on a free loopback port.
//
//   node --test tests/web/      (scripts/test-web sets the variables below)
//
// LINTARSHOW, TORVASHOW: the native programs (the pictures to match); GIF_CHECK: the recording
// checker of tests/tools; WEB_ROOT: the built page (build/web); WEB_TEST_OUT: where the page's
// screenshot, the downloads and the measurements go.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const require = createRequire(path.join(root, 'web/package.json'));
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const env = (name, fallback) => process.env[name] || fallback;
const programs = {
  lintarshow: env('LINTARSHOW', path.join(root, 'build/release/lintarshow/lintarshow')),
  torvashow: env('TORVASHOW', path.join(root, 'build/release/torvashow/torvashow')),
};
const gifCheck = env('GIF_CHECK', path.join(root, 'build/release/tests/gif_check'));
const webRoot = env('WEB_ROOT', path.join(root, 'build/web'));
const out = env('WEB_TEST_OUT', fs.mkdtempSync(path.join(os.tmpdir(), 'web-test-')));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-work-'));
fs.mkdirSync(out, { recursive: true });

let server;
let base;
let browser;
let page;

const measurements = {};
const note = (name, value) => {
  measurements[name] = value;
  console.log(`# measured ${name}: ${value}`);
};

before(async () => {
  server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', webRoot],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('http.server did not start')), 10000);
    server.stdout.on('data', (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    server.on('exit', (code) => reject(new Error(`http.server ended with ${code}`)));
  });
  base = `http://127.0.0.1:${port}/`;
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${fs.mkdtempSync(path.join(work, 'profile-'))}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: env('CHROMIUM', execFileSync('sh', ['-c', 'command -v chromium']).toString().trim()), headless: true, args });
  page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 860 });
  page.on('pageerror', (e) => console.log(`# page error: ${e.message}`));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  fs.writeFileSync(path.join(out, 'measurements.json'), JSON.stringify(measurements, null, 2));
  fs.rmSync(work, { recursive: true, force: true });
});

const state = () => page.evaluate(() => {
  const text = document.getElementById('demo-state').textContent;
  return text ? JSON.parse(text) : null;
});

async function waitForState(predicate, what, timeoutMs = 15000) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeoutMs) {
    last = await state();
    if (last && predicate(last)) return last;
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.fail(`${what}: the page did not get there; last state ${JSON.stringify(last)}`);
}

async function open(query) {
  await page.goto(`${base}index.html?${query}`);
  await page.waitForFunction(() => window.demoPage && window.demoPage.state());
}

// A snapshot of the native program (an indexed PNG in the screen's own colours) as RGB bytes.
function readSnapshot(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let i = 0; i < png.width * png.height; i++) png.data.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return { width: png.width, height: png.height, rgb };
}

// The native run's snapshots (one when each pause begins, NNNN-TTTTTTms.png, and the final
// NNNN-TTTTTTms-final.png), one directory per program and adapter, made once.
const snapshots = {};
function nativeSnapshots(program, adapter) {
  const key = `${program}-${adapter}`;
  if (!snapshots[key]) {
    const dir = path.join(work, key);
    execFileSync(programs[program], ['--headless', '--adapter', adapter, '--snapshots', dir], { stdio: 'ignore' });
    snapshots[key] = dir;
  }
  return snapshots[key];
}
const finalSnapshot = (dir) => path.join(dir, fs.readdirSync(dir).find((f) => /^\d+-\d+ms-final\.png$/.test(f)));

// The first pixel where the page's screen and the native picture differ, or null.
async function compareScreen(expected) {
  const screen = await page.evaluate(() => {
    const s = window.demoPage.screen();
    return { width: s.width, height: s.height, t: s.t, indices: Array.from(s.indices), palette: Array.from(s.palette) };
  });
  assert.equal(`${screen.width}x${screen.height}`, `${expected.width}x${expected.height}`, 'screen size');
  for (let i = 0; i < screen.indices.length; i++) {
    const c = screen.indices[i] * 3;
    for (let k = 0; k < 3; k++) {
      if (screen.palette[c + k] !== expected.rgb[i * 3 + k]) {
        return `pixel (${i % screen.width}, ${Math.floor(i / screen.width)})`;
      }
    }
  }
  return null;
}

const runs = [];
for (const program of ['lintarshow', 'torvashow']) {
  for (const adapter of ['cga', 'ega', 'hercules']) runs.push({ program, adapter });
}

test('the page shows the native pictures at the same times, pixel for pixel', async (t) => {
  for (const { program, adapter } of runs) {
    await t.test(`${program} on ${adapter}`, async () => {
      const dir = nativeSnapshots(program, adapter);
      const files = fs.readdirSync(dir).filter((f) => /^\d+-\d+ms\.png$/.test(f)).sort();
      // Pictures spread over the whole run: panels, plots, the cursor's stops.
      const chosen = files.filter((_, i) => i % 5 === 1);
      assert.ok(chosen.length >= 3, `only ${files.length} pictures in the native run`);
      for (const file of chosen) {
        const from = Number(/-(\d+)ms\.png$/.exec(file)[1]);
        await open(`program=${program}&adapter=${adapter}&start-at=${from}ms&paused=1`);
        await waitForState((s) => s.paused && s.t === from, `${file}: paused at ${from} ms`);
        assert.equal(await compareScreen(readSnapshot(path.join(dir, file))), null, `${program} ${adapter} at ${from} ms`);
      }
      // The last screen after a run played through as fast as the page goes.
      await open(`program=${program}&adapter=${adapter}&speed=10000`);
      const end = await waitForState((s) => s.ended, 'the end', 60000);
      assert.equal(end.exitCode, 0);
      assert.equal(await compareScreen(readSnapshot(finalSnapshot(dir))), null, `${program} ${adapter} final`);
    });
  }
});

test('keys and buttons: Space pauses and resumes, Right goes to the next scene, a tap works', async () => {
  await open('program=lintarshow&adapter=ega');
  await waitForState((s) => s.scene === 1 && !s.paused, 'playing scene 1');
  await page.keyboard.press('Space');
  await waitForState((s) => s.paused, 'paused by Space');
  await page.keyboard.press('ArrowRight');
  const next = await waitForState((s) => s.scene === 2, 'scene 2 after Right');
  assert.equal(next.paused, true, 'Right keeps the pause');
  await page.tap('#play');
  await waitForState((s) => !s.paused, 'playing again after a tap on the play button');
  // The tapped button does not keep the key: Space pauses once, not twice.
  await page.keyboard.press('Space');
  await waitForState((s) => s.paused, 'paused by Space after the tap');
  await new Promise((r) => setTimeout(r, 200));
  assert.equal((await state()).paused, true, 'still paused');
  await page.keyboard.press('Space');
  await waitForState((s) => !s.paused, 'playing again');
  await page.click('button[data-key="right"]');
  await waitForState((s) => s.scene === 3, 'scene 3 after the next-scene button');
  await page.keyboard.press('+');
  await waitForState((s) => s.speed === 2, 'twice as fast');
  assert.match(await page.$eval('#status', (e) => e.textContent), / · ×2$/);
  // Back within the scene's first second: the scene before, replayed to its start, showing the
  // same picture as an unbroken native run at that time.
  await page.keyboard.press('Space');
  await waitForState((s) => s.paused, 'paused in scene 3');
  await page.keyboard.press('ArrowLeft');
  const back = await waitForState((s) => s.scene === 2 && s.paused, 'scene 2 after Left');
  const dir = nativeSnapshots('lintarshow', 'ega');
  const file = fs.readdirSync(dir).find((f) => new RegExp(`^\\d+-0*${back.t}ms\\.png$`).test(f));
  assert.ok(file, `a native picture at ${back.t} ms`);
  assert.equal(await compareScreen(readSnapshot(path.join(dir, file))), null, 'the picture after going back');
});

test('explore mode in the page: keys from the address, then from the keyboard, and the status says the level', async () => {
  await open('program=lintarshow&adapter=ega&explore=1&keys=shift%2Bright*30+shift%2Bdown*14+enter');
  await waitForState((s) => s.exploring, 'exploring');
  await page.waitForFunction(() => /explore · level 2 · \(/.test(document.getElementById('status').textContent),
    { timeout: 15000 });
  await page.keyboard.press('Backspace');
  await page.waitForFunction(() => /explore · level 1 · /.test(document.getElementById('status').textContent),
    { timeout: 5000 });
  // Tab from the script takes the controls where it stands.
  await open('program=torvashow&adapter=cga&start-at=6');
  await waitForState((s) => s.scene === 6 && !s.exploring, 'torvashow scene 6');
  await page.keyboard.press('Tab');
  await waitForState((s) => s.exploring, 'exploring after Tab');
});

test("the page lists the program's own keys, in the page's words", async () => {
  const keys = async () => page.$$eval('#help dl.keys', (lists) => lists.map((l) => l.textContent));
  await open('program=torvashow&adapter=ega');
  await waitForState((s) => s.scene >= 1, 'torvashow playing');
  const [torvaPlaying, torvaExploring] = await keys();
  assert.match(torvaPlaying, /Spacepause or resume/);
  assert.match(torvaExploring, /cclear the flow curves/);
  for (const other of ['Backspace', 'enlarge', '1 .. 5']) assert.ok(!torvaExploring.includes(other), other);
  assert.ok(!torvaExploring.includes('current directory'), torvaExploring);
  assert.match(torvaExploring, /stop the run/);
  await open('program=lintarshow&adapter=ega');
  await waitForState((s) => s.scene >= 1, 'lintarshow playing');
  const [, curveExploring] = await keys();
  assert.match(curveExploring, /Backspaceback to the parent frame/);
  assert.ok(!curveExploring.includes('flow curves'), curveExploring);
});

test('a bad URL value shows a message and plays the default', async () => {
  await open('program=torvashow&adapter=vga2&speed=fast');
  const s = await waitForState((st) => st.scene >= 1, 'playing');
  assert.equal(s.program, 'torvashow');
  assert.equal(s.adapter, 'ega');
  const messages = await page.$$eval('#messages li', (items) => items.map((li) => li.textContent));
  assert.deepEqual(messages, [
    "adapter: 'vga2' is not one of cga, ega, ega64, hercules, vga, mcga, none; using ega",
    "speed: 'fast' is not a number from 0.01 to 10000; using 1",
  ]);
});

test('while paused the page sleeps: no timer and no animation frame pending', async () => {
  await page.evaluateOnNewDocument(() => {
    window.wakeCounts = { timers: 0, frames: 0 };
    const setTimeoutOriginal = window.setTimeout;
    window.setTimeout = (...a) => { window.wakeCounts.timers++; return setTimeoutOriginal(...a); };
    const rafOriginal = window.requestAnimationFrame;
    window.requestAnimationFrame = (...a) => { window.wakeCounts.frames++; return rafOriginal(...a); };
  });
  const started = Date.now();
  await open('program=lintarshow&adapter=ega');
  await page.waitForFunction(() => window.demoPage.firstPictureMs !== null);
  note('first picture after navigation, ms', Math.round(await page.evaluate(() => window.demoPage.firstPictureMs)));
  note('first picture as the test saw it, ms', Date.now() - started);
  // The counters see the page's own timers: a playing run sets one for every step.
  await page.waitForFunction(() => window.wakeCounts.timers > 3);
  await page.keyboard.press('Space');
  await waitForState((s) => s.paused, 'paused');
  await new Promise((r) => setTimeout(r, 300));
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = (m, name) => m.metrics.find((x) => x.name === name).value;
  const before = await session.send('Performance.getMetrics');
  const countsBefore = await page.evaluate(() => ({ ...window.wakeCounts }));
  await new Promise((r) => setTimeout(r, 2000));
  const countsAfter = await page.evaluate(() => ({ ...window.wakeCounts }));
  const afterMetrics = await session.send('Performance.getMetrics');
  const busy = metric(afterMetrics, 'TaskDuration') - metric(before, 'TaskDuration');
  note('main-thread busy time in 2 s of pause, ms', (busy * 1000).toFixed(1));
  assert.deepEqual(countsAfter, countsBefore, 'nothing was scheduled while paused');
  await session.detach();
});

test('Save GIF: the page records the whole run; the file decodes, lasts the timeline and equals --record', async () => {
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await open('program=torvashow&adapter=cga');
  const s = await waitForState((st) => st.total > 0, 'playing');
  const started = Date.now();
  await page.click('#save-gif');
  const file = path.join(downloads, 'torvashow-cga.gif');
  while (!fs.existsSync(file) && Date.now() - started < 20000) await new Promise((r) => setTimeout(r, 50));
  assert.ok(fs.existsSync(file), 'no download');
  note('Save GIF of torvashow on cga, ms', Date.now() - started);
  execFileSync(gifCheck, [file, '--timeline', String(s.total)], { stdio: 'inherit' });
  const native = path.join(work, 'native.gif');
  execFileSync(programs.torvashow, ['--headless', '--adapter', 'cga', '--record', native], { stdio: 'ignore' });
  assert.ok(fs.readFileSync(file).equals(fs.readFileSync(native)), 'the page\'s GIF differs from the native recording');
  await session.detach();
});

test('the native video recordings play in the browser and last the timeline', async () => {
  for (const format of ['mp4', 'webm']) {
    const name = `video-${format}.${format}`;
    const file = path.join(webRoot, name);
    execFileSync(programs.torvashow, ['--headless', '--adapter', 'cga', '--record', file, '--trace', path.join(work, `${name}.jsonl`)],
      { stdio: 'ignore' });
    const trace = fs.readFileSync(path.join(work, `${name}.jsonl`), 'utf8').trim().split('\n');
    const timeline = Number(/"t": (\d+)/.exec(trace[trace.length - 1])[1]);
    try {
      await page.goto(`${base}index.html?program=torvashow`);
      const seen = await page.evaluate(async (src) => {
        const v = document.createElement('video');
        v.muted = true;
        v.src = src;
        document.body.appendChild(v);
        await new Promise((resolve, reject) => {
          v.onloadedmetadata = resolve;
          v.onerror = () => reject(new Error(`cannot load ${src}: ${v.error && v.error.message}`));
        });
        await v.play();
        await new Promise((r) => setTimeout(r, 500));
        const played = v.currentTime;
        v.pause();
        return { duration: v.duration, width: v.videoWidth, height: v.videoHeight, played };
      }, name);
      assert.ok(Math.abs(seen.duration * 1000 - timeline) <= 20, `${format}: lasts ${seen.duration} s, the timeline ${timeline} ms`);
      assert.equal(`${seen.width}x${seen.height}`, '1440x1080', `${format}: frame size`);
      assert.ok(seen.played > 0.2, `${format}: it played (${seen.played} s in half a second)`);
      note(`${format} of torvashow on cga: duration s`, seen.duration);
    } finally {
      fs.rmSync(file, { force: true });
    }
  }
});

test('the page as a person sees it (screenshot for the README)', async () => {
  await page.setViewport({ width: 900, height: 860 });
  await open('program=lintarshow&adapter=ega&start-at=12s&paused=1');
  await waitForState((s) => s.paused && s.scene === 3, 'scene 3, paused');
  await page.screenshot({ path: path.join(out, 'page.png') });
  const size = fs.statSync(path.join(out, 'page.png')).size;
  assert.ok(size > 10000, 'the screenshot is a real picture');
});
