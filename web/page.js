// The page around the module: fits the picture to the window, draws what the canvas presenter
// hands over, shows the status and messages, turns buttons, taps and the pointer into the
// player's input, and tells assistive technology what is on show. The module does the rest
// (web/canvas_presenter.cpp calls the hooks in `page` below).
//
// Keys: the module reads them on the window as they bubble up, so a focused control keeps its
// own (a button's Space and Enter, a list's arrows, the formula field's typing) by stopping them;
// Tab and Shift+Tab are left to the browser.
//
// For scripts and tests, window.demoPage offers:
//   screen()        the emulated screen in its own pixels: {width, height, t, indices, palette}
//   state()         the last state, as in <div id="demo-state"> (hidden, and hidden from readers)
//   link()          the address of the moment on show, as the Link button copies it
//   firstPictureMs  when the first picture was put on the canvas (ms since the page's start)
//   lastGifMs       how long the last Save GIF took, from the click to the file's bytes
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  let module = null;
  let lastState = null;
  let firstPictureMs = null;

  // ---- the controls follow what plays ---------------------------------------------------------

  const showPhosphor = () => { $('phosphor-choice').hidden = $('adapter').value !== 'hercules'; };
  const query = new URLSearchParams(location.search);
  const phosphor = (query.get('phosphor') || '').toLowerCase();
  if ([...$('phosphor').options].some((o) => o.value === phosphor)) $('phosphor').value = phosphor;
  showPhosphor();
  for (const name of ['program', 'adapter', 'phosphor']) {
    $(name).addEventListener('change', () => {
      const next = new URLSearchParams(location.search);
      next.set(name, $(name).value);
      next.delete('start-at');
      if (name === 'program') {
        for (const f of ['curve', 'polar', 'parametric', 'range', 'fit-step', 'step', 'equation', 'field-window', 'keys']) next.delete(f);
      }
      if (name !== 'phosphor' && $('adapter').value !== 'hercules') next.delete('phosphor');
      location.search = next.toString();
    });
  }

  // ---- screen readers: one polite live region -------------------------------------------------

  const announce = (text) => {
    // The same words twice in a row are still read: the region is emptied first.
    const region = $('announce');
    region.textContent = '';
    setTimeout(() => { region.textContent = text; }, 30);
  };
  let readoutTimer = 0;
  let personMoved = false;

  const canvasName = (s) => {
    if (s.exploring) {
      let name = `${s.program}, explore mode`;
      if (s.level >= 0) name += `, level ${s.level}`;
      if (s.readout) name += `, cursor at ${s.readout}`;
      return name;
    }
    if (s.scene > 0) return `${s.program}, scene ${s.scene} of ${s.scenes}: ${s.title}${s.ended ? ', ended' : ''}`;
    return `${s.program}, ${s.ended ? 'ended' : 'starting'}`;
  };

  const stateChanged = (s, before) => {
    canvas.setAttribute('aria-label', canvasName(s));
    $('program').value = s.program;
    if ([...$('adapter').options].some((o) => o.value === s.adapter)) $('adapter').value = s.adapter;
    showPhosphor();
    $('play').textContent = s.ended ? 'again' : s.paused ? 'play' : 'pause';
    const exploring = s.exploring && !s.ended;
    const wasExploring = before && before.exploring && !before.ended;
    if (exploring !== wasExploring || !before) {
      const focusWasOn = document.activeElement;
      $('explore-controls').hidden = !exploring;
      $('explore').hidden = exploring;
      for (const key of ['left', 'right', 'minus', 'plus']) document.querySelector(`#controls [data-key="${key}"]`).hidden = exploring;
      $('play').hidden = exploring;
      fit();  // the rows under the picture changed
      if (exploring && (focusWasOn === $('explore') || focusWasOn === $('play'))) $('back').focus();
      if (!exploring && before && focusWasOn === $('back')) $('explore').focus();
    }
    $('screens').hidden = s.program !== 'lintarshow';
    $('clear').hidden = s.program !== 'torvashow';
    $('enlarge').textContent = s.program === 'torvashow' ? 'trace' : 'enlarge';
    if (!before) return;
    if (s.ended && !before.ended) return announce('ended');
    if (exploring && !wasExploring) return announce(`explore mode${s.readout ? `, cursor at ${s.readout}` : ''}`);
    if (!exploring && wasExploring) return announce('back to the script');
    if (!exploring && s.scene !== before.scene && s.scene > 0) announce(`scene ${s.scene} of ${s.scenes}: ${s.title}`);
    if (!exploring && s.paused !== before.paused) announce(s.paused ? 'paused' : 'playing');
    if (exploring && s.message && s.messageSerial !== before.messageSerial) announce(s.message);
    // The readout when the person stops moving the cursor, not at every step.
    if (exploring && personMoved && s.readout !== before.readout) {
      clearTimeout(readoutTimer);
      readoutTimer = setTimeout(() => { personMoved = false; announce(`cursor at ${lastState.readout}`); }, 700);
    }
  };

  // ---- the picture ----------------------------------------------------------------------------

  // The room the picture has: the window less the bars above and below it.
  const fit = () => {
    if (!module) return;
    const stage = $('stage').getBoundingClientRect();
    // Everything under the picture stays in view: the status and the rows of controls.
    const rows = ['status', 'controls', 'explore-controls', 'formula-form', 'link-line'];
    const below = rows.reduce((sum, id) => sum + ($(id).hidden ? 0 : $(id).offsetHeight + 8), 16);
    const wCss = Math.max(160, document.documentElement.clientWidth - 16);
    const hCss = Math.max(120, window.innerHeight - (stage.top + window.scrollY) - below);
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

  // A person's click or key press just now, in this page: what a download needs. Keys from the
  // address are no person, so they never start a download (nor does an activation the browser
  // carries over from the page before).
  let lastPersonInput = -Infinity;
  for (const type of ['keydown', 'pointerdown', 'click']) {
    window.addEventListener(type, (e) => { if (e.isTrusted) lastPersonInput = performance.now(); }, true);
  }
  const byPerson = () => performance.now() - lastPersonInput < 1000 &&
    (!navigator.userActivation || navigator.userActivation.isActive);

  // The list of keys comes from the module once the first picture is up, or the run has ended
  // without one: the first picture does not wait for it.
  let keysListed = false;
  const listKeys = () => {
    if (keysListed || !module) return;
    keysListed = true;
    module._PageKeys();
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
      $('demo-state').textContent = json;
      const before = lastState;
      lastState = JSON.parse(json);
      stateChanged(lastState, before);
      if (lastState.ended && !keysListed) setTimeout(listKeys, 0);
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
      if (firstPictureMs === null) {
        firstPictureMs = performance.now();
        setTimeout(listKeys, 0);
      }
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
    // The player's screenshot key: the screen on show, offered as a download of that name; false
    // (and a message) when no person asked for it.
    screenshot(name) {
      if (!byPerson()) {
        refusedShots++;
        if (refusedShots === 1) page.message('keys: a screenshot from the address is not saved: press s or use Save PNG');
        return false;
      }
      savePng(name);
      return true;
    },
    toggleFullscreen() {
      if (document.fullscreenElement) document.exitFullscreen();
      else $('frame').requestFullscreen?.().catch(() => {});
    },
    link() { copyLink(); },
  };
  let refusedShots = 0;

  // The emulated screen as the module holds it (see web/page_screen.cpp for the layout).
  const screen = () => {
    const view = module._PageScreen() >> 2;
    const heap32 = new Int32Array(module.HEAPU8.buffer);
    const width = heap32[view], height = heap32[view + 1];
    const indices = module.HEAPU8.slice(heap32[view + 2], heap32[view + 2] + width * height);
    const palette = module.HEAPU8.slice(heap32[view + 3], heap32[view + 3] + heap32[view + 4] * 3);
    return { width, height, t: heap32[view + 6], indices, palette };
  };

  // The screen on show as the native snapshot writes it (an indexed PNG, web/page_screen.cpp),
  // named for the time on show as the s key names it.
  const savePng = (name) => {
    const at = module._PageSnapshotPng();
    if (!at) return page.message(`Save PNG: ${module.UTF8ToString(module._PageSnapshotError())}`);
    const bytes = module.HEAPU8.slice(at, at + module._PageSnapshotSize());
    const st = lastState || { program: 'demo', adapter: 'ega', t: 0 };
    download(new Blob([bytes], { type: 'image/png' }), name || `${st.program}-${st.adapter}-${st.t}ms.png`);
  };

  // ---- a link to this moment ------------------------------------------------------------------

  const linkAddress = () => {
    const q = module.UTF8ToString(module._PageLinkQuery());
    return `${location.origin}${location.pathname}?${q}`;
  };
  const copyLink = async () => {
    if (!module) return;
    const address = linkAddress();
    const shown = $('link-text');
    shown.href = address;
    shown.textContent = address;
    if ($('link-line').hidden) {
      $('link-line').hidden = false;
      fit();
    }
    let said = 'link to this moment';
    try {
      await navigator.clipboard.writeText(address);
      said += ' copied';
    } catch (e) {
      said += ' (select it to copy)';
    }
    $('link-said').textContent = `${said}:`;
    announce(said);
  };

  // ---- the recording --------------------------------------------------------------------------

  // The recording runs in a second instance of the module, so the run on show goes on undisturbed.
  let recorder = null;
  let lastGifMs = null;
  const saveGif = async () => {
    const button = $('save-gif');
    button.disabled = true;
    button.textContent = 'recording…';
    const started = performance.now();
    try {
      recorder = recorder || await createDemoModule({
        noInitialRun: true, print: () => {}, printErr: () => {}, instantiateWasm: instantiateCompiled,
      });
      const ok = recorder._PageRecordGif();
      if (!ok) throw new Error(recorder.UTF8ToString(recorder._PageRecordingError()));
      const at = recorder._PageRecordingData();
      const bytes = recorder.HEAPU8.slice(at, at + recorder._PageRecordingSize());
      lastGifMs = performance.now() - started;
      const st = lastState || { program: 'demo', adapter: 'ega' };
      download(new Blob([bytes], { type: 'image/gif' }), `${st.program}-${st.adapter}.gif`);
    } catch (e) {
      page.message(`Save GIF: ${e.message}`);
    } finally {
      button.disabled = false;
      button.textContent = 'Save GIF';
      button.focus();
    }
  };

  // ---- buttons, keys, taps --------------------------------------------------------------------

  const press = (word) => module && module.ccall('PagePress', 'number', ['string'], [word]);
  for (const button of document.querySelectorAll('button[data-key]')) {
    button.addEventListener('click', () => press(button.dataset.key));
  }
  // A focused button keeps the focus, and its own Space and Enter press it (and only it).
  for (const button of document.querySelectorAll('button')) {
    button.addEventListener('keydown', (e) => { if (e.key === ' ' || e.key === 'Enter') e.stopPropagation(); });
  }
  // A focused list takes its own keys (the arrows choose in it).
  for (const s of document.querySelectorAll('select')) s.addEventListener('keydown', (e) => e.stopPropagation());
  $('fullscreen').addEventListener('click', () => page.toggleFullscreen());
  $('link').addEventListener('click', () => copyLink());
  $('save-png').addEventListener('click', () => module && savePng(''));
  $('save-gif').addEventListener('click', () => module && saveGif());
  $('back').addEventListener('click', () => module && module._PageBackToScript());
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  // The pointer over the picture moves the cursor and a click enlarges; by touch a tap places the
  // cursor and a second tap on the same place (within a few pixels) enlarges or traces.
  const share = (e) => {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height];
  };
  let lastTap = null;
  let touching = false;
  canvas.addEventListener('pointerdown', (e) => { touching = e.pointerType !== 'mouse'; });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType !== 'mouse' || !module) return;
    personMoved = true;
    module._PagePointer(0, ...share(e));
  });
  canvas.addEventListener('click', (e) => {
    if (!module) return;
    const [x, y] = share(e);
    personMoved = true;
    if (!touching) return module._PagePointer(1, x, y);
    const r = canvas.getBoundingClientRect();
    const near = lastTap && Math.hypot((x - lastTap[0]) * r.width, (y - lastTap[1]) * r.height) <= 12;
    if (near) {
      lastTap = null;
      module._PagePointer(1, x, y);
    } else {
      lastTap = [x, y];
      module._PagePointer(0, x, y);
    }
  });
  window.addEventListener('keydown', (e) => {
    if (e.key.startsWith('Arrow') && lastState && lastState.exploring) personMoved = true;
  }, true);

  // ---- the formula field: what e does in explore mode -----------------------------------------

  // Each program keeps its own ten: a curve means nothing to the field of an equation.
  const programName = (query.get('program') || '').toLowerCase() === 'torvashow' ? 'torvashow' : 'lintarshow';
  const historyKey = `formulas-${programName}`;
  const history = [];
  let recalled = -1;
  const field = $('formula');
  field.placeholder = programName === 'torvashow' ? 'dy/dx = sin(x + y)' : 'y = sin(x)*x';
  try {
    history.push(...JSON.parse(localStorage.getItem(historyKey) || '[]').slice(-10));
  } catch (e) { /* a private window keeps none */ }
  field.addEventListener('keydown', (e) => {
    e.stopPropagation();  // typing goes to the field, not to the player
    if (e.key !== 'ArrowUp' && e.key !== 'ArrowDown') return;
    e.preventDefault();
    if (!history.length) return;
    recalled = recalled < 0 ? history.length : recalled;
    recalled = Math.max(0, Math.min(history.length - 1, recalled + (e.key === 'ArrowUp' ? -1 : 1)));
    field.value = history[recalled];
  });
  $('formula-form').addEventListener('submit', (e) => {
    e.preventDefault();
    const text = field.value.trim();
    if (!module || !text) return;
    if (!/^[\x20-\x7e]*$/.test(text) || text.includes('"')) {
      page.message('formula: only plain characters can be typed, and no double quote');
      return;
    }
    const keys = [];
    if (!lastState || !lastState.exploring || lastState.ended) keys.push('x');
    if (lastState && lastState.prompt) keys.push('escape');
    keys.push('e', JSON.stringify(text), 'enter');
    module.ccall('PageType', 'number', ['string'], [keys.join(' ')]);
    const at = history.indexOf(text);
    if (at >= 0) history.splice(at, 1);
    history.push(text);
    while (history.length > 10) history.shift();
    recalled = -1;
    try { localStorage.setItem(historyKey, JSON.stringify(history)); } catch (err) { /* none kept */ }
  });

  // ---- offline --------------------------------------------------------------------------------

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  window.demoPage = {
    screen: () => screen(),
    state: () => lastState,
    link: () => linkAddress(),
    get firstPictureMs() { return firstPictureMs; },
    get lastGifMs() { return lastGifMs; },
  };

  // The module is compiled once: the recorder's instance is made from the page's compiled module
  // rather than fetching and compiling the same bytes again (most of a Save GIF's time otherwise).
  let compiled = null;
  const instantiateCompiled = (imports, done) => {
    WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
    return {};
  };
  // The module's compiling began in the page's head (index.html).
  const instantiateFetched = (imports, done) => {
    window.demoCompiling.then((module) => WebAssembly.instantiate(module, imports).then((instance) => ({ module, instance })))
      .then(({ module, instance }) => { compiled = module; done(instance, module); },
        (e) => page.message(`the page's module could not be loaded: ${e.message || e}`));
    return {};
  };

  createDemoModule({
    page,
    instantiateWasm: instantiateFetched,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
  }).then((m) => { module = m; fit(); });
})();
