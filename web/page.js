// The page around the module: fits the picture to the window, draws what the canvas presenter
// hands over, shows the status and messages, and turns buttons into the player's keys. The
// module does the rest (web/canvas_presenter.cpp calls the hooks in `page` below).
//
// For scripts and tests, window.demoPage offers:
//   screen()        the emulated screen in its own pixels: {width, height, t, indices, palette}
//   state()         the last state, as in <output id="demo-state">
//   firstPictureMs  when the first picture was put on the canvas (ms since the page's start)
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const query = new URLSearchParams(location.search);
  let module = null;
  let lastState = null;
  let firstPictureMs = null;

  // The controls show what the URL asked for (the module reports values that did not read).
  for (const name of ['program', 'adapter', 'phosphor']) {
    const value = query.get(name);
    const select = $(name);
    if (value && [...select.options].some((o) => o.value === value)) select.value = value;
  }
  const showPhosphor = () => { $('phosphor-choice').hidden = $('adapter').value !== 'hercules'; };
  showPhosphor();
  for (const name of ['program', 'adapter', 'phosphor']) {
    $(name).addEventListener('change', () => {
      const next = new URLSearchParams(location.search);
      next.set(name, $(name).value);
      next.delete('start-at');
      if (name !== 'phosphor' && $('adapter').value !== 'hercules') next.delete('phosphor');
      location.search = next.toString();
    });
  }

  // The room the picture has: the window less the bars above and below it.
  const fit = () => {
    if (!module) return;
    const stage = $('stage').getBoundingClientRect();
    const below = $('status').offsetHeight + $('controls').offsetHeight + 24;
    const wCss = Math.max(160, document.documentElement.clientWidth - 16);
    const hCss = Math.max(120, window.innerHeight - stage.top - below);
    const ratio = window.devicePixelRatio || 1;
    module._PageResize(Math.floor(wCss * ratio), Math.floor(hCss * ratio));
  };

  const download = (blob, name) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  };

  const page = {
    opened(m) {
      module = m;
      fit();
    },
    // The program's keys, as lines of "KEYS<tab>ACTION" (made from the player's key tables).
    keys(playing, exploring) {
      const fill = (id, lines) => {
        const list = $(id);
        list.replaceChildren();
        for (const line of lines.split('\n').filter((l) => l.length > 0)) {
          const [keys, action] = line.split('\t');
          const dt = document.createElement('dt');
          dt.textContent = keys;
          const dd = document.createElement('dd');
          dd.textContent = action;
          list.append(dt, dd);
        }
      };
      fill('keys-playing', playing);
      fill('keys-exploring', exploring);
    },
    message(text) {
      const li = document.createElement('li');
      li.textContent = text;
      $('messages').appendChild(li);
    },
    status(text, json) {
      $('status').textContent = text;
      $('demo-state').value = json;
      lastState = JSON.parse(json);
      $('play').textContent = lastState.ended ? 'again' : lastState.paused ? 'play' : 'pause';
    },
    canvasSize(w, h) {
      const ratio = window.devicePixelRatio || 1;
      canvas.width = w;
      canvas.height = h;
      canvas.style.width = `${w / ratio}px`;
      canvas.style.height = `${h / ratio}px`;
    },
    put(bytes, w, h, x, y, rw, rh) {
      context.putImageData(new ImageData(bytes, w, h), 0, 0, x, y, rw, rh);
      if (firstPictureMs === null) firstPictureMs = performance.now();
    },
    overlay(help, progress, position, ticks) {
      const pre = $('overlay-help');
      pre.textContent = help;
      pre.hidden = help.length === 0;
      const bar = $('progress');
      bar.hidden = !progress;
      $('progress-fill').style.width = `${(position * 100).toFixed(2)}%`;
      bar.querySelectorAll('.tick').forEach((t) => t.remove());
      for (const at of ticks) {
        const tick = document.createElement('div');
        tick.className = 'tick';
        tick.style.left = `${(at * 100).toFixed(2)}%`;
        bar.appendChild(tick);
      }
    },
    // The player's screenshot key: the screen on show, offered as a download of that name.
    screenshot(name) {
      savePng(name);
    },
    toggleFullscreen() {
      if (document.fullscreenElement) document.exitFullscreen();
      else $('frame').requestFullscreen?.().catch(() => {});
    },
  };

  // The emulated screen as the module holds it (see web/page_screen.cpp for the layout).
  const screen = () => {
    const view = module._PageScreen() >> 2;
    const heap32 = new Int32Array(module.HEAPU8.buffer);
    const width = heap32[view], height = heap32[view + 1];
    const indices = module.HEAPU8.slice(heap32[view + 2], heap32[view + 2] + width * height);
    const palette = module.HEAPU8.slice(heap32[view + 3], heap32[view + 3] + heap32[view + 4] * 3);
    return { width, height, t: heap32[view + 6], indices, palette };
  };

  const savePng = (name) => {
    const s = screen();
    const image = new ImageData(s.width, s.height);
    for (let i = 0; i < s.indices.length; i++) {
      const c = s.indices[i] * 3;
      image.data.set([s.palette[c], s.palette[c + 1], s.palette[c + 2], 255], i * 4);
    }
    const off = document.createElement('canvas');
    off.width = s.width;
    off.height = s.height;
    off.getContext('2d').putImageData(image, 0, 0);
    const st = lastState || { program: 'demo', adapter: 'ega' };
    off.toBlob((blob) => download(blob, name || `${st.program}-${st.adapter}-${s.t}ms.png`), 'image/png');
  };

  // The recording runs in a second instance of the module, so the run on show goes on undisturbed.
  let recorder = null;
  const saveGif = async () => {
    const button = $('save-gif');
    button.disabled = true;
    button.textContent = 'recording…';
    try {
      recorder = recorder || await createDemoModule({ noInitialRun: true, print: () => {}, printErr: () => {} });
      const ok = recorder._PageRecordGif();
      if (!ok) throw new Error(recorder.UTF8ToString(recorder._PageRecordingError()));
      const at = recorder._PageRecordingData();
      const bytes = recorder.HEAPU8.slice(at, at + recorder._PageRecordingSize());
      const st = lastState || { program: 'demo', adapter: 'ega' };
      download(new Blob([bytes], { type: 'image/gif' }), `${st.program}-${st.adapter}.gif`);
    } catch (e) {
      page.message(`Save GIF: ${e.message}`);
    } finally {
      button.disabled = false;
      button.textContent = 'Save GIF';
    }
  };

  for (const button of document.querySelectorAll('button[data-key]')) {
    button.addEventListener('click', () => module && module.ccall('PagePress', 'number', ['string'], [button.dataset.key]));
  }
  for (const button of document.querySelectorAll('button')) {
    // Clicked or tapped, a button gives the focus back, so that Space and Enter go to the player
    // and not to the button again; reached with Tab, it keeps the focus and its own Space and Enter.
    button.addEventListener('click', (e) => { if (e.detail > 0) button.blur(); });
    button.addEventListener('keydown', (e) => { if (e.key === ' ' || e.key === 'Enter') e.stopPropagation(); });
  }
  // A focused list takes its own keys (the arrows choose in it).
  for (const s of document.querySelectorAll('select')) s.addEventListener('keydown', (e) => e.stopPropagation());
  $('fullscreen').addEventListener('click', () => page.toggleFullscreen());
  $('save-png').addEventListener('click', () => module && savePng(''));
  $('save-gif').addEventListener('click', () => module && saveGif());
  // The selects keep no focus once used, so the player's keys reach the page again.
  for (const s of document.querySelectorAll('select')) s.addEventListener('change', () => s.blur());
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  window.demoPage = {
    screen: () => screen(),
    state: () => lastState,
    get firstPictureMs() { return firstPictureMs; },
  };

  createDemoModule({
    page,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
  }).then((m) => { module = m; fit(); });
})();
