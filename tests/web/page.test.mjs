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

const state = (p = page) => p.evaluate(() => {
  const text = document.getElementById('demo-state').textContent;
  return text ? JSON.parse(text) : null;
});

async function waitForState(predicate, what, timeoutMs = 15000, p = page) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeoutMs) {
    last = await state(p);
    if (last && predicate(last)) return last;
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.fail(`${what}: the page did not get there; last state ${JSON.stringify(last)}`);
}

async function open(query, p = page) {
  await p.goto(`${base}index.html?${query}`);
  await p.waitForFunction(() => window.demoPage && window.demoPage.state());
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
async function compareScreen(expected, p = page) {
  const screen = await p.evaluate(() => {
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
  // A clicked button keeps the focus, as on any page (its Space and Enter press it again); the
  // rest of this walk gives its keys to the player.
  assert.equal(await page.evaluate(() => document.activeElement.dataset.key), 'right');
  await page.evaluate(() => document.activeElement.blur());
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
  // x from the script takes the controls where it stands (Tab moves the focus on a page).
  await open('program=torvashow&adapter=cga&start-at=6');
  await waitForState((s) => s.scene === 6 && !s.exploring, 'torvashow scene 6');
  await page.keyboard.press('x');
  await waitForState((s) => s.exploring, 'exploring after x');
});

test("the page lists the program's own keys, in the page's words", async () => {
  // The list comes once the first picture is up (or the run has ended without one).
  const keys = async () => {
    await page.waitForFunction(() => document.querySelectorAll('#help dl.keys dt').length > 0, { timeout: 5000 });
    return page.$$eval('#help dl.keys', (lists) => lists.map((l) => l.textContent));
  };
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
  // No adapter: the run ends before any picture, and the keys are listed all the same.
  await open('program=lintarshow&adapter=none');
  await waitForState((s) => s.ended, 'ended without graphics');
  assert.equal(await page.evaluate(() => window.demoPage.firstPictureMs), null);
  const [nonePlaying] = await keys();
  assert.match(nonePlaying, /Spacepause or resume/);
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

// The page's recorder takes vector paths of its own (WebAssembly's SIMD) that the native build
// never runs: the 16-colour lookup, rows of 720 pixels, screens of another width than the GIF's.
test('Save GIF equals --record for both programs on the other adapters', async () => {
  const downloads = path.join(work, 'downloads-adapters');
  fs.mkdirSync(downloads);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  for (const [program, adapter] of [['torvashow', 'ega'], ['torvashow', 'hercules'], ['lintarshow', 'cga'],
    ['lintarshow', 'ega'], ['lintarshow', 'hercules']]) {
    await open(`program=${program}&adapter=${adapter}`);
    await waitForState((st) => st.total > 0, 'playing');
    const started = Date.now();
    await page.click('#save-gif');
    const file = path.join(downloads, `${program}-${adapter}.gif`);
    while (!fs.existsSync(file) && Date.now() - started < 20000) await new Promise((r) => setTimeout(r, 50));
    assert.ok(fs.existsSync(file), `no download for ${program} on ${adapter}`);
    const native = path.join(downloads, `native-${program}-${adapter}.gif`);
    execFileSync(programs[program], ['--headless', '--adapter', adapter, '--record', native], { stdio: 'ignore' });
    assert.ok(fs.readFileSync(file).equals(fs.readFileSync(native)), `the page's GIF of ${program} on ${adapter} differs`);
  }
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
        // From memory, which the browser reads at any place (this test's server has no ranges):
        // so the seek below finds its place through the file's own index.
        v.src = URL.createObjectURL(await (await fetch(src)).blob());
        document.body.appendChild(v);
        await new Promise((resolve, reject) => {
          v.onloadedmetadata = resolve;
          v.onerror = () => reject(new Error(`cannot load ${src}: ${v.error && v.error.message}`));
        });
        await v.play();
        await new Promise((r) => setTimeout(r, 500));
        const played = v.currentTime;
        v.pause();
        // A seek near the end, as a person drags the bar: the file's index leads there.
        const target = v.duration - 5;
        await new Promise((resolve, reject) => {
          v.onseeked = resolve;
          v.onerror = () => reject(new Error(`cannot seek in ${src}: ${v.error && v.error.message}`));
          v.currentTime = target;
        });
        return { duration: v.duration, width: v.videoWidth, height: v.videoHeight, played, target, sought: v.currentTime };
      }, name);
      assert.ok(Math.abs(seen.duration * 1000 - timeline) <= 20, `${format}: lasts ${seen.duration} s, the timeline ${timeline} ms`);
      assert.equal(`${seen.width}x${seen.height}`, '1440x1080', `${format}: frame size`);
      assert.ok(seen.played > 0.2, `${format}: it played (${seen.played} s in half a second)`);
      assert.ok(Math.abs(seen.sought - seen.target) < 0.1, `${format}: sought ${seen.target} s, at ${seen.sought} s`);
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

// ---- the second round: keyboard, touch, screen readers, formulas, links, sync, offline ---------

// The screen of a page as plain arrays, to compare two pages with each other.
const screenOf = (p) => p.evaluate(() => {
  const s = window.demoPage.screen();
  return { width: s.width, height: s.height, indices: Array.from(s.indices), palette: Array.from(s.palette) };
});
const sameScreen = (a, b) => a.width === b.width && a.height === b.height &&
  a.indices.every((v, i) => a.palette.slice(v * 3, v * 3 + 3).join() === b.palette.slice(b.indices[i] * 3, b.indices[i] * 3 + 3).join());

// Waits until the page's screen equals `expected` (keys from an address take their steps first).
async function waitForScreen(p, expected, what, timeoutMs = 20000) {
  const start = Date.now();
  while (Date.now() - start < timeoutMs) {
    if (sameScreen(await screenOf(p), expected)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`${what}: the screen never became the expected one`);
}

const messagesOf = (p = page) => p.$$eval('#messages li', (items) => items.map((li) => li.textContent));
const focused = () => page.evaluate(() => {
  const e = document.activeElement;
  const style = getComputedStyle(e);
  return { id: e.id, tag: e.tagName, key: e.dataset ? e.dataset.key : undefined, text: e.textContent.trim(),
    outline: `${style.outlineStyle} ${style.outlineWidth}` };
});

// Presses Tab until the focus is on the element `selector`; returns how many presses it took.
async function tabTo(selector, most = 40) {
  for (let i = 1; i <= most; i++) {
    await page.keyboard.press('Tab');
    if (await page.evaluate((sel) => document.activeElement === document.querySelector(sel), selector)) return i;
  }
  assert.fail(`Tab never reached ${selector}`);
}

test('keyboard alone: Tab walks the controls, Enter presses them, x and Escape go to explore mode and back', async () => {
  await open('program=lintarshow&adapter=ega&start-at=3');
  await waitForState((s) => s.scene === 3 && !s.paused, 'scene 3 playing');
  // Tab and Shift+Tab move the focus through the page's controls, in order, and leave the run as it is.
  const order = [];
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press('Tab');
    const f = await focused();
    order.push(f.id || f.key || f.tag);
    assert.match(f.outline, /^solid [3-9]/, `a visible focus ring on ${order[i]}`);
  }
  assert.deepEqual(order.slice(0, 4), ['program', 'adapter', 'left', 'play']);
  assert.equal((await state()).exploring, false, 'Tab does not take the controls');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal((await focused()).key, 'right', 'Shift+Tab goes back');
  // Enter on the pause button pauses; the button keeps the focus, and Enter again resumes.
  await tabTo('#play');
  await page.keyboard.press('Enter');
  await waitForState((s) => s.paused, 'paused by Enter on the button');
  assert.equal((await focused()).id, 'play', 'the button keeps the focus');
  await page.keyboard.press('Enter');
  await waitForState((s) => !s.paused, 'playing again');
  await page.keyboard.press('Enter');
  const left = await waitForState((s) => s.paused, 'paused where the controls are taken');
  // The explore button, then the explore buttons; the focus goes to "back to the script".
  await tabTo('#explore');
  await page.keyboard.press('Enter');
  await waitForState((s) => s.exploring, 'exploring after the explore button');
  assert.equal((await focused()).id, 'back', 'the focus moves to the explore controls');
  assert.equal(await page.$eval('#explore-controls', (e) => e.hidden), false);
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => /explore · level 1 · \(/.test(document.getElementById('status').textContent));
  // Enter on a focused explore button presses it: the two-curve screen.
  await tabTo('#screens [data-key="5"]');
  await page.keyboard.press('Enter');
  await waitForState((s) => s.exploring && s.level === 1, 'the two-curve screen');
  // Back to the script with the button: where it was left, playing.
  await tabTo('#back');
  await page.keyboard.press('Enter');
  const back = await waitForState((s) => !s.exploring && s.scene === left.scene && s.t >= left.t, 'back to the script');
  assert.ok(back.t - left.t < 3000, `the script goes on from ${left.t} ms (now ${back.t})`);
  assert.equal((await focused()).id, 'explore', 'the focus is on the explore button again');
  // And with the keys: x takes the controls, Escape gives them back.
  await page.keyboard.press('x');
  await waitForState((s) => s.exploring, 'exploring after x');
  await page.keyboard.press('Escape');
  await waitForState((s) => !s.exploring && !s.ended, 'back after Escape');
  // The formula field is reached with Tab too, and Enter in it draws (as e does).
  await tabTo('#formula');
  await page.keyboard.type('y = x/2');
  await page.keyboard.press('Enter');
  await waitForState((s) => s.exploring && !s.prompt, 'the formula drawn in explore mode');
  assert.equal(await page.$eval('#formula', (e) => e.value), 'y = x/2', 'the typing went to the field, not the player');
});

test('touch: the explore buttons, a tap that places the box, a second tap that enlarges, page text at 16 px', async () => {
  const phone = await browser.newPage();
  try {
    await phone.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    await open('program=lintarshow&adapter=ega&start-at=3', phone);
    await waitForState((s) => s.scene === 3, 'scene 3', 15000, phone);
    await phone.tap('#explore');
    await waitForState((s) => s.exploring && s.level === 1, 'exploring after a tap on explore', 15000, phone);
    const visible = await phone.$$eval('#explore-controls button', (bs) => bs.filter((b) => b.offsetParent).map((b) => b.dataset.key || b.id));
    assert.deepEqual(visible, ['backspace', 'home', '1', '2', '3', '4', '5', 'enter', 'back']);
    // The readout and the status as page text, legible at this width.
    const fontPx = await phone.$eval('#status', (e) => parseFloat(getComputedStyle(e).fontSize));
    assert.ok(fontPx >= 16, `the status is ${fontPx} px`);
    const box = await phone.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
    const before = await state(phone);
    await phone.touchscreen.tap(box.x + box.w * 0.3, box.y + box.h * 0.4);
    const placed = await waitForState((s) => s.readout !== before.readout, 'the box placed by a tap', 5000, phone);
    assert.equal(placed.level, 1, 'one tap does not enlarge');
    await phone.touchscreen.tap(box.x + box.w * 0.3, box.y + box.h * 0.4);
    await waitForState((s) => s.level === 2, 'enlarged by a second tap on the same place', 10000, phone);
    const status = await phone.$eval('#status', (e) => e.textContent);
    assert.match(status, /explore · level 2 · \(/, 'the readout is in the page text');
    await phone.tap('#explore-controls [data-key="backspace"]');
    await waitForState((s) => s.level === 1, 'back to the parent frame', 10000, phone);
    await phone.tap('#explore-controls [data-key="3"]');
    await phone.tap('#explore-controls [data-key="home"]');
    await waitForState((s) => s.level === 1, 'the top frame', 10000, phone);
    await phone.tap('#back');
    await waitForState((s) => !s.exploring && s.scene === 3, 'back to the script by touch', 10000, phone);
    // torvashow has a clear button instead of the five screens.
    await open('program=torvashow&adapter=ega&explore=1', phone);
    await waitForState((s) => s.exploring, 'torvashow exploring', 15000, phone);
    const torva = await phone.$$eval('#explore-controls button', (bs) => bs.filter((b) => b.offsetParent).map((b) => b.dataset.key || b.id));
    assert.deepEqual(torva, ['backspace', 'home', 'c', 'enter', 'back']);
  } finally {
    await phone.close();
  }
});

// The native program's picture of formulas of the command line in explore mode, as a person is
// shown them (keys make a headless run explore; the one key only waits).
function nativeFormulaSnapshot(program, args) {
  const dir = fs.mkdtempSync(path.join(work, 'formula-'));
  execFileSync(programs[program], ['--headless', '--adapter', 'ega', ...args, '--keys', 'wait:1', '--snapshots', dir],
    { stdio: 'ignore' });
  return readSnapshot(finalSnapshot(dir));
}

test('formulas from the address and from the formula field equal the native --curve and --equation pictures', async (t) => {
  const cases = [
    { program: 'lintarshow', query: 'curve=y+%3D+sin(x)*x', args: ['--curve', 'y = sin(x)*x'], field: 'y = sin(x)*x' },
    { program: 'lintarshow', query: 'curve=y=x/3&curve=y=cos(2*x)&range=-2:4', args: ['--curve', 'y=x/3', '--curve', 'y=cos(2*x)', '--range', '-2:4'] },
    { program: 'lintarshow', query: 'polar=r%3Dsin(3*t)', args: ['--polar', 'r=sin(3*t)'], field: 'r=sin(3*t)' },
    { program: 'torvashow', query: 'equation=dy/dx+%3D+x+-+y', args: ['--equation', 'dy/dx = x - y'], field: 'dy/dx = x - y' },
    { program: 'torvashow', query: 'equation=dy/dx=y*y-x&field-window=-2:2:-1:1', args: ['--equation', 'dy/dx=y*y-x', '--field-window', '-2:2:-1:1'] },
  ];
  for (const c of cases) {
    await t.test(`${c.program} ${c.query}`, async () => {
      const expected = nativeFormulaSnapshot(c.program, c.args);
      await open(`program=${c.program}&adapter=ega&${c.query}`);
      await waitForState((s) => s.exploring, 'the formulas on show');
      assert.deepEqual(await messagesOf(), []);
      await waitForScreen(page, { width: expected.width, height: expected.height, ...rgbAsIndexed(expected) }, c.query);
      if (!c.field) return;
      // The same formula typed into the field on the page (from the script: it takes the controls).
      await open(`program=${c.program}&adapter=ega&start-at=2`);
      await waitForState((s) => s.scene === 2, 'the script');
      await page.click('#formula');
      await page.keyboard.type(c.field);
      await page.click('#draw');
      await waitForState((s) => s.exploring && !s.prompt, 'the typed formula drawn');
      await waitForScreen(page, { width: expected.width, height: expected.height, ...rgbAsIndexed(expected) }, `${c.field} typed`);
    });
  }
  // An error shows the formula's line with a caret under its place, in page text, and the script plays.
  await open('program=lintarshow&curve=y%3Dsin(x');
  await waitForState((s) => s.scene >= 1 && !s.exploring, 'the script instead');
  assert.deepEqual(await messagesOf(), ['curve: unexpected end at 8; playing the script\n  y=sin(x\n         ^']);
  // The field recalls the last ten formulas with Up and Down.
  await page.click('#formula');
  await page.keyboard.press('ArrowUp');
  assert.equal(await page.$eval('#formula', (e) => e.value), 'r=sin(3*t)');
  await page.keyboard.press('ArrowUp');
  assert.equal(await page.$eval('#formula', (e) => e.value), 'y = sin(x)*x');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.$eval('#formula', (e) => e.value), 'r=sin(3*t)');
});

// A native snapshot (RGB) as the page's {indices, palette}: one palette entry per distinct colour.
function rgbAsIndexed(snap) {
  const palette = [];
  const seen = new Map();
  const indices = new Array(snap.width * snap.height);
  for (let i = 0; i < indices.length; i++) {
    const key = `${snap.rgb[i * 3]},${snap.rgb[i * 3 + 1]},${snap.rgb[i * 3 + 2]}`;
    if (!seen.has(key)) { seen.set(key, palette.length / 3); palette.push(snap.rgb[i * 3], snap.rgb[i * 3 + 1], snap.rgb[i * 3 + 2]); }
    indices[i] = seen.get(key);
  }
  return { indices, palette };
}

test('a link to this moment brings back the same pixels in a fresh page', async (t) => {
  const places = [
    { what: 'lintarshow paused in scene 3', query: 'program=lintarshow&adapter=ega&start-at=3', pause: true, at: (s) => s.scene === 3 && s.t > 500 },
    { what: 'lintarshow on CGA at twice the speed, paused', query: 'program=lintarshow&adapter=cga&start-at=6&speed=2', pause: true, at: (s) => s.scene === 6 },
    { what: 'torvashow on Hercules amber, paused', query: 'program=torvashow&adapter=hercules&phosphor=amber&start-at=5', pause: true, at: (s) => s.scene === 5 },
    { what: 'torvashow at its final screen', query: 'program=torvashow&adapter=ega&speed=10000', at: (s) => s.ended },
    { what: 'lintarshow explore mode taken from the script, enlarged, with the buttons',
      query: 'program=lintarshow&adapter=ega&start-at=4', at: (s) => s.scene === 4,
      then: async () => {
        await page.keyboard.press('x');
        await waitForState((s) => s.exploring, 'exploring');
        for (let i = 0; i < 12; i++) await page.keyboard.press('ArrowRight');
        await page.keyboard.down('Shift');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.up('Shift');
        await page.click('#enlarge');
        await waitForState((s) => s.level === 2, 'enlarged');
      } },
    { what: 'torvashow explore mode from the address, a flow curve and a typed equation',
      query: 'program=torvashow&adapter=cga&explore=1&keys=right*20+enter', at: (s) => s.exploring,
      then: async () => {
        await new Promise((r) => setTimeout(r, 1500));
        await page.click('#formula');
        await page.keyboard.type('dy/dx = -x/y');
        await page.keyboard.press('Enter');
        await waitForState((s) => s.exploring && !s.prompt, 'the typed equation');
        await page.keyboard.press('ArrowUp');
        await page.keyboard.press('Enter');
        await new Promise((r) => setTimeout(r, 1500));
      } },
    { what: 'lintarshow explore mode by the pointer: moved over the picture, then clicked',
      query: 'program=lintarshow&adapter=ega&start-at=3', at: (s) => s.scene === 3,
      then: async () => {
        await page.click('#explore');
        await waitForState((s) => s.exploring, 'exploring');
        const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
        for (let i = 0; i <= 10; i++) await page.mouse.move(box.x + box.w * (0.2 + i * 0.02), box.y + box.h * 0.3);
        await page.mouse.click(box.x + box.w * 0.4, box.y + box.h * 0.3);
        await waitForState((s) => s.level === 2, 'enlarged by a click');
        assert.match(await page.evaluate(() => window.demoPage.link()), /keys=x\+point:\d+,\d+\+click:\d+,\d+$/);
      } },
    { what: 'lintarshow formulas from the address',
      query: 'program=lintarshow&adapter=ega&curve=y%3Dx*x%2F4&range=-3:3', at: (s) => s.exploring },
  ];
  const fresh = await browser.createBrowserContext();
  try {
    for (const place of places) {
      await t.test(place.what, async () => {
        await open(place.query);
        await waitForState(place.at, place.what, 60000);
        if (place.pause) {
          await page.keyboard.press('Space');
          await waitForState((s) => s.paused, 'paused');
        }
        if (place.then) await place.then();
        await new Promise((r) => setTimeout(r, 300));
        // The Link button shows (and copies) the same address as window.demoPage.link().
        await page.click('#link');
        await page.waitForFunction(() => !document.getElementById('link-line').hidden);
        const link = await page.$eval('#link-text', (a) => a.href);
        assert.equal(link, await page.evaluate(() => window.demoPage.link()));
        const expected = await screenOf(page);
        const other = await fresh.newPage();
        try {
          await other.goto(link);
          await other.waitForFunction(() => window.demoPage && window.demoPage.state());
          assert.deepEqual(await messagesOf(other), [], `no message for ${link}`);
          await waitForScreen(other, expected, `${place.what}: ${link}`);
        } finally {
          await other.close();
        }
      });
    }
  } finally {
    await fresh.close();
  }
});

test('every parameter plays or says why, in page text; the controls show what plays', async (t) => {
  const cases = [
    { query: '', messages: [], plays: { program: 'lintarshow', adapter: 'ega' } },
    { query: 'program=TORVASHOW&adapter=Cga', messages: [], plays: { program: 'torvashow', adapter: 'cga' } },
    { query: 'adapter=VGA&program=torvashow', messages: [], plays: { program: 'torvashow', adapter: 'vga' } },
    { query: 'adapter=ega64', messages: [], plays: { program: 'lintarshow', adapter: 'ega64' } },
    { query: 'adapter=mcga', ends: true,
      messages: ['lintarshow: graphics could not be started: detection found the MCGA (best mode 5), then opening CGA mode 5 failed: the CGA driver has no mode 5'] },
    { query: 'program=torvashow&adapter=none', ends: true,
      messages: ['torvashow: graphics could not be started: detection found no graphics adapter, then opening CGA mode 0 failed: no adapter that shows the CGA modes is installed'] },
    { query: 'start-at=99', messages: ['start-at: there is no scene 99 (the script has 8); playing from the beginning'], plays: { scene: 1 } },
    { query: 'start-at=100s', messages: ['start-at: 100000 ms is after the end of the script (56775 ms); playing from the beginning'], plays: { scene: 1 } },
    { query: 'keys=%00', messages: ["keys: unknown key '\\x00'; using no keys"], plays: { scene: 1 } },
    { query: 'keys=a%1Bb', messages: ["keys: unknown key 'a\\x1bb'; using no keys"], plays: { scene: 1 } },
    { query: 'program=torvashow&curve=y=x', messages: ['curve: torvashow takes equation and field-window; playing the script'], plays: { program: 'torvashow' } },
    { query: 'equation=dy/dx=x', messages: ['equation: lintarshow takes curve, polar, parametric, range, fit-step and step; playing the script'], plays: { program: 'lintarshow' } },
  ];
  for (const c of cases) {
    await t.test(c.query || 'no parameters', async () => {
      await open(c.query);
      const s = await waitForState((st) => (c.ends ? st.ended : st.scene >= 1), 'playing or ended');
      assert.deepEqual(await messagesOf(), c.messages);
      for (const [k, v] of Object.entries(c.plays || {})) assert.equal(s[k], v, k);
      if (c.ends) {
        assert.equal(s.exitCode, 1);
        assert.match(await page.$eval('#status', (e) => e.textContent), /ended: graphics could not be started$/);
      }
      const shown = await page.evaluate(() => ({ program: document.getElementById('program').value, adapter: document.getElementById('adapter').value }));
      assert.deepEqual(shown, { program: s.program, adapter: s.adapter }, 'the lists show what plays');
    });
  }
});

test('the state and the status at the greatest speed and after q', async () => {
  for (const program of ['lintarshow', 'torvashow']) {
    await open(`program=${program}&adapter=ega&speed=10000`);
    const end = await waitForState((s) => s.ended, 'the end', 60000);
    assert.equal(end.t, end.total, 'the time at the end');
    assert.equal(end.scene, end.scenes, 'the last scene');
    assert.equal(end.speed, 10000);
    assert.match(await page.$eval('#status', (e) => e.textContent),
      new RegExp(`^${program} · EGA [^·]+ · scene ${end.scenes}/${end.scenes} · .* · ×10000 · ended$`));
  }
  await open('program=lintarshow&adapter=ega&start-at=2');
  const two = await waitForState((s) => s.scene === 2, 'scene 2');
  await new Promise((r) => setTimeout(r, 600));
  await page.keyboard.press('q');
  const quit = await waitForState((s) => s.ended, 'ended by q');
  assert.equal(quit.scene, 2);
  assert.ok(quit.t >= two.t + 500, `the time where it stood (${quit.t}, scene 2 from ${two.t})`);
  assert.match(await page.$eval('#status', (e) => e.textContent), /scene 2\/8 · .* · ended$/);
  assert.equal(await page.$eval('#play', (e) => e.textContent), 'again');
});

test('Save PNG and s: named for the time on show, the native snapshot\'s bytes; an address starts no download', async () => {
  const downloads = fs.mkdtempSync(path.join(work, 'png-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const dir = nativeSnapshots('lintarshow', 'ega');
  const file = fs.readdirSync(dir).filter((f) => /^\d+-\d+ms\.png$/.test(f)).sort()[6];
  const at = Number(/-(\d+)ms\.png$/.exec(file)[1]);
  await open(`program=lintarshow&adapter=ega&start-at=${at}ms&paused=1`);
  await waitForState((s) => s.paused && s.t === at, 'paused at a native snapshot');
  await page.click('#save-png');
  const name = `lintarshow-ega-${at}ms.png`;
  const saved = path.join(downloads, name);
  for (let i = 0; i < 100 && !fs.existsSync(saved); i++) await new Promise((r) => setTimeout(r, 50));
  assert.ok(fs.existsSync(saved), `no ${name} among ${fs.readdirSync(downloads)}`);
  assert.ok(fs.readFileSync(saved).equals(fs.readFileSync(path.join(dir, file))), 'the same bytes as the native snapshot');
  // The s key names the same moment the same way.
  fs.rmSync(saved);
  await page.keyboard.press('s');
  for (let i = 0; i < 100 && !fs.existsSync(saved); i++) await new Promise((r) => setTimeout(r, 50));
  assert.ok(fs.existsSync(saved), 's saves the same name');
  // Screenshots in an address's keys start no download and say so.
  const before = fs.readdirSync(downloads).length;
  await open('program=lintarshow&adapter=ega&keys=s*50');
  await page.waitForFunction(() => document.querySelectorAll('#messages li').length > 0, { timeout: 5000 });
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal(fs.readdirSync(downloads).length, before, 'no download');
  assert.deepEqual(await messagesOf(), ['keys: a screenshot from the address is not saved: press s or use Save PNG']);
  await session.detach();
});

test('screen readers: one polite live region, a hidden state, a canvas named for what it shows, no audit violations', async (t) => {
  const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  const audit = async (what) => {
    await page.evaluate(axeSource);
    const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations', 'passes'] }));
    const violations = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    assert.deepEqual(violations, [], `${what}: axe-core found violations`);
    note(`axe-core rules passed (${what})`, result.passes.length);
    return result;
  };
  await t.test('the script playing', async () => {
    await open('program=lintarshow&adapter=ega&start-at=3&paused=1');
    const s = await waitForState((st) => st.scene === 3, 'scene 3');
    const live = await page.$$eval('[aria-live], [role="status"], [role="alert"], [role="log"], output', (es) => es.map((e) => e.id));
    assert.deepEqual(live, ['announce'], 'one live region');
    assert.equal(await page.$eval('#demo-state', (e) => e.getAttribute('aria-hidden') === 'true' && e.hidden), true);
    assert.equal(await page.$eval('#screen', (e) => e.getAttribute('aria-label')), `lintarshow, scene 3 of 8: ${s.title}`);
    assert.match(s.title, /^Rectangular coordinates/);
    await audit('script');
  });
  await t.test('announcements while playing a glide, pausing and exploring', async () => {
    await page.evaluateOnNewDocument(() => {
      // What the live region says, each time its text changes (the page empties it before a repeat).
      window.announced = [];
      let previous = '';
      new MutationObserver(() => {
        const text = document.getElementById('announce')?.textContent || '';
        if (text !== previous && text) window.announced.push(text);
        previous = text;
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    await open('program=lintarshow&adapter=ega&start-at=4');
    await waitForState((s) => s.scene === 4, 'scene 4');
    await new Promise((r) => setTimeout(r, 4000));
    await page.keyboard.press('Space');
    await waitForState((s) => s.paused, 'paused');
    await new Promise((r) => setTimeout(r, 300));
    await page.keyboard.press('x');
    await waitForState((s) => s.exploring, 'exploring');
    for (let i = 0; i < 10; i++) await page.keyboard.press('ArrowRight');
    await new Promise((r) => setTimeout(r, 1500));
    const announced = await page.evaluate(() => window.announced);
    note('announcements in 6 s of glide, pause and explore', announced.length);
    assert.ok(announced.length <= 8, `few announcements: ${JSON.stringify(announced)}`);
    assert.ok(announced.includes('paused'), 'the pause is said');
    assert.ok(announced.some((a) => a.startsWith('explore mode')), 'explore mode is said');
    assert.equal(announced.filter((a) => a.startsWith('cursor at (')).length, 1, 'the readout once, after the moves');
    await audit('explore mode');
  });
  await t.test('with messages and a link on the page', async () => {
    await open('program=torvashow&adapter=vga2&equation=dy/dx=(x');
    await waitForState((s) => s.scene >= 1, 'playing');
    await page.click('#link');
    await page.waitForFunction(() => !document.getElementById('link-line').hidden);
    await audit('messages and link');
  });
});

test('offline: after the first visit the page opens and plays with the network cut (service worker)', async () => {
  // A server of its own, stopped once the page has been seen.
  const own = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', webRoot],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve) => own.stdout.on('data', (d) => { const m = /port (\d+)/.exec(String(d)); if (m) resolve(m[1]); }));
  const address = `http://127.0.0.1:${port}/index.html?program=torvashow&adapter=cga`;
  const context = await browser.createBrowserContext();
  try {
    const first = await context.newPage();
    await first.goto(address);
    await first.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === 'activated';
    }, { timeout: 15000 });
    const manifest = await first.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
    await first.close();
    own.kill();
    await new Promise((r) => own.on('exit', r));
    const second = await context.newPage();
    await second.setOfflineMode(true);
    await second.goto(address.replace('cga', 'ega'));
    await second.waitForFunction(() => window.demoPage && window.demoPage.state() && window.demoPage.state().scene >= 1, { timeout: 15000 });
    const s = await state(second);
    assert.equal(s.program, 'torvashow');
    assert.equal(s.adapter, 'ega');
    await second.close();
  } finally {
    own.kill();
    await context.close();
  }
});
