// One game page of the browser build: downloads the game's data pack (GAME.data, listed with its
// size and CRC-32 in GAME.data.json) and checks it before the program (GAME.js, GAME.wasm) may
// start, runs the program in the canvas letterboxed to the page, starts sound on the first key
// or click, offers full screen, keeps saved files in IndexedDB where the browser gives storage
// (and says so in plain view where it does not, or where a save is refused), shows a failed
// download on the stage with "Try again", and when the program ends shows its last picture
// dimmed with "Play again" (a new run of the program in the same page) and "All games".
// The address may carry a script (?script=URL, same site; the PLATFORM_SCRIPT format), optionally
// &draw=shots, &canvas=window (the canvas a player's page gets), &trace=1 (the games' traces) and
// extra program arguments (&arg=...). What a run did is in window.web: ready, readyMs, frames
// (work time of each frame, ms), done, code, shots (name -> PNG as base64), log; runs (how many
// runs the page started), failure (why the game could not start), storage (null when saves are
// kept, else why not), saveError (why the last save was refused, null once one is kept).
'use strict';

(async function () {
  const body = document.body;
  const game = body.dataset.game;
  const width = Number(body.dataset.width);
  const height = Number(body.dataset.height);
  const title = document.querySelector('header h1').textContent;
  const params = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  const picture = document.getElementById('picture');
  const panel = document.getElementById('panel');
  const statusEl = document.getElementById('status');
  const logEl = document.getElementById('log');
  const soundButton = document.getElementById('sound');
  const noticeEl = document.getElementById('notice');
  let canvas = document.getElementById('canvas');  // a new one for each run of the program
  const web = (window.web = {
    ready: false, readyMs: null, frames: [], done: false, code: null, shots: {}, log: [],
    runs: 0, failure: null, storage: null, saveError: null,
  });

  // The last lines only: a trace writes a line a frame.
  const shown = [];
  function log(text, isError) {
    web.log.push(text);
    if (web.log.length > 20000) web.log.splice(0, 10000);
    shown.push(text);
    if (shown.length > 200) shown.shift();
    logEl.textContent = shown.join('\n');
    if (isError) console.warn(text);
  }
  function status(text) {
    statusEl.textContent = text;
  }

  // ---- The canvas fills the stage, keeping the game's shape (letterboxed). Its pixels stay the
  // game's own (the program's window does not resize); the browser scales them. The picture
  // kept at the end has the size the canvas had then.
  function fitOne(el, w, h) {
    const box = stage.getBoundingClientRect();
    const s = Math.max(0.1, Math.min(box.width / w, box.height / h));
    el.style.width = Math.floor(w * s) + 'px';
    el.style.height = Math.floor(h * s) + 'px';
  }
  function fit() {
    if (document.fullscreenElement !== canvas) fitOne(canvas, width, height);  // else the program's own
    if (!picture.hidden) fitOne(picture, picture.width, picture.height);
  }
  // The stage changes size with the window and with what the bars around it hold (a note, shots).
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  else window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch((e) => log('full screen refused: ' + e.message, true));
    canvas.focus();
  });
  // Alt+Enter leaves a full screen the button gave (the page's, which the game does not know
  // of) instead of reaching the game, which would ask for a full screen of its own.
  let swallowEnter = false;
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || !e.altKey) return;
    if (!document.fullscreenElement || document.fullscreenElement === canvas) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    swallowEnter = true;
    if (!e.repeat) document.exitFullscreen();
  }, true);
  window.addEventListener('keyup', (e) => {
    if (e.key !== 'Enter' || !swallowEnter) return;
    swallowEnter = false;
    e.preventDefault();
    e.stopImmediatePropagation();
  }, true);

  // ---- Browsers start sound only after the player has done something.
  function audioContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  function showSound() {
    const ctx = audioContext();
    soundButton.textContent = ctx && ctx.state === 'running' ? 'Sound on' : 'Sound off';
  }
  function startSound() {
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended') ctx.resume().then(showSound, () => {});
  }
  for (const kind of ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerup'])
    window.addEventListener(kind, startSound, { capture: true });
  soundButton.addEventListener('click', () => {
    startSound();
    canvas.focus();
  });
  setInterval(showSound, 1000);

  // ---- Touch. On a device whose pointer is a finger (or from the first touch on), the controls
  // of the game's touch table (touch.txt beside the page: place, SDL key name, label) lie over
  // the stage's edges; each presses its key while a finger is on it, several at once, and a
  // finger sliding from one to the next moves the press with it. A key pressed on a keyboard or
  // a controller's button hides them again. In the games that take the mouse, a finger on the
  // picture is the mouse: it moves the pointer there, presses while held (a tap is one click),
  // and the page keeps touches from SDL itself, which would make a second click of each. The
  // "keyboard" control opens the device's own keyboard; what is typed reaches the game as text.
  const touchLayer = document.getElementById('touch');
  const turnNote = document.getElementById('turn');
  const typeBox = document.getElementById('type');
  const touch = (web.touch = { shown: false, mouse: false, controls: 0, clicks: 0 });
  // SDL key names (scripts' names) as the browser's keys: key, code and the old keyCode SDL reads.
  const namedKeys = {
    Up: ['ArrowUp', 'ArrowUp', 38], Down: ['ArrowDown', 'ArrowDown', 40],
    Left: ['ArrowLeft', 'ArrowLeft', 37], Right: ['ArrowRight', 'ArrowRight', 39],
    Space: [' ', 'Space', 32], Return: ['Enter', 'Enter', 13], Escape: ['Escape', 'Escape', 27],
    Backspace: ['Backspace', 'Backspace', 8], Tab: ['Tab', 'Tab', 9], Delete: ['Delete', 'Delete', 46],
    PageUp: ['PageUp', 'PageUp', 33], PageDown: ['PageDown', 'PageDown', 34],
    Home: ['Home', 'Home', 36], End: ['End', 'End', 35], Insert: ['Insert', 'Insert', 45],
    'Left Shift': ['Shift', 'ShiftLeft', 16], 'Left Ctrl': ['Control', 'ControlLeft', 17],
    'Left Alt': ['Alt', 'AltLeft', 18],
  };
  function domKey(name) {
    if (namedKeys[name]) return namedKeys[name];
    if (/^[A-Z]$/.test(name)) return [name.toLowerCase(), 'Key' + name, name.charCodeAt(0)];
    if (/^[0-9]$/.test(name)) return [name, 'Digit' + name, name.charCodeAt(0)];
    const f = /^F([1-9]|1[0-2])$/.exec(name);
    if (f) return [name, name, 111 + Number(f[1])];
    return null;
  }
  // A key event as the browser would give it (SDL reads keyCode, code and, for text, charCode;
  // the first two are not settable through the constructor).
  function sendKeyEvent(type, key, code, keyCode, charCode = 0) {
    const e = new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true });
    for (const [k, v] of [['keyCode', keyCode], ['which', keyCode || charCode], ['charCode', charCode]])
      Object.defineProperty(e, k, { value: v });
    canvas.dispatchEvent(e);
  }
  function sendText(text) {
    for (const ch of text) sendKeyEvent('keypress', ch, '', 0, ch.codePointAt(0));
  }
  function parseTouchTable(text) {
    const controls = [];
    let mouse = false;
    text.split('\n').forEach((raw, i) => {
      const line = raw.replace(/#.*/, '').trim();
      if (!line) return;
      if (line === 'mouse') return void (mouse = true);
      const m = /^(left|right|top-left|top-right)\s+(\S+)\s+(.+)$/.exec(line);
      if (!m || (m[2] !== 'keyboard' && !domKey(m[2].replace(/_/g, ' '))))
        return log('touch.txt line ' + (i + 1) + ' is not understood: ' + raw.trim(), true);
      controls.push({ place: m[1], key: m[2].replace(/_/g, ' '), label: m[3] });
    });
    return { mouse, controls };
  }
  const presses = new Map();  // control element -> fingers on it
  function press(el, on) {
    const n = (presses.get(el) || 0) + (on ? 1 : -1);
    presses.set(el, Math.max(0, n));
    if ((n === 1 && on) || (n === 0 && !on)) {
      el.classList.toggle('down', on);
      const k = domKey(el.dataset.key);
      if (k) sendKeyEvent(on ? 'keydown' : 'keyup', k[0], k[1], k[2]);
    }
  }
  function buildTouch(table) {
    touch.mouse = table.mouse;
    const groups = {};
    for (const c of table.controls) {
      if (!groups[c.place]) {
        groups[c.place] = element('div', { class: 'pad ' + c.place });
        touchLayer.appendChild(groups[c.place]);
      }
      const attributes = c.key === 'keyboard'
        ? { class: 'control', 'data-action': 'keyboard', title: 'Type with the device keyboard' }
        : { class: 'control', 'data-key': c.key, title: c.key };
      groups[c.place].appendChild(element('div', attributes, c.label));
    }
    touch.controls = table.controls.length;
  }
  function showTouch(on) {
    if (touch.shown === on) return;
    touch.shown = on;
    body.classList.toggle('touch', on);
    touchLayer.hidden = !on || !touch.controls;
    if (!on) {
      for (const [el, n] of presses) if (n > 0) { presses.set(el, 1); press(el, false); }
      if (document.activeElement === typeBox) typeBox.blur();
    }
    showTurn();
    fit();
  }
  function showTurn() {
    turnNote.hidden = !touch.shown || window.innerWidth >= window.innerHeight;
  }
  window.addEventListener('resize', showTurn);
  fetch('touch.txt').then((r) => (r.ok ? r.text() : Promise.reject(new Error(r.status))))
    .then((text) => {
      buildTouch(parseTouchTable(text));
      if (touch.shown) touchLayer.hidden = !touch.controls;
    }, (e) => log('no touch controls: touch.txt cannot be read (' + e.message + ')', true));
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) showTouch(true);

  // The mouse from a finger: the pointer moves there first and the press follows a frame or two
  // later, as a player's hand does with a mouse (a menu sees the pointer over a button before it
  // is pressed); a quick tap still gives its press and its release, in order.
  const MOUSE_STEP_MS = 40;
  let mouseQueue = Promise.resolve();
  let mouseAt = 0;  // when the last mouse event went to the game (performance.now())
  function sendMouse(type, x, y) {
    const buttons = type === 'mousedown' || (type === 'mousemove' && pointerFinger !== null) ? 1 : 0;
    mouseQueue = mouseQueue.then(async () => {
      const wait = mouseAt + MOUSE_STEP_MS - performance.now();
      if (type !== 'mousemove' && wait > 0) await new Promise((r) => setTimeout(r, wait));
      mouseAt = performance.now();
      if (type === 'mouseup') touch.clicks += 1;
      canvas.dispatchEvent(new MouseEvent(type, {
        clientX: x, clientY: y, screenX: x, screenY: y, button: 0, buttons,
        bubbles: true, cancelable: true, view: window,
      }));
    });
  }
  const fingers = new Map();  // touch identifier -> the control under it, or 'pointer'
  let pointerFinger = null;
  function onTouch(e) {
    if (web.replay) return;  // watch-only: the page's blockers keep the touch from the game
    const onCanvas = e.target === canvas;
    const onControl = e.target instanceof Element && e.target.closest('#touch');
    if (!onCanvas && !onControl && e.type === 'touchstart') return showTouch(true);
    if (!onCanvas && !onControl) return;
    showTouch(true);
    // The page owns these touches: no scrolling or zooming, no mouse made of them by the
    // browser, and none by SDL.
    e.preventDefault();
    e.stopPropagation();
    for (const t of e.changedTouches) {
      const had = fingers.get(t.identifier);
      if (e.type === 'touchstart') {
        const el = t.target instanceof Element && t.target.closest('.control');
        if (el && el.dataset.key) {
          fingers.set(t.identifier, el);
          press(el, true);
        } else if (el) {
          el.classList.add('down');
          fingers.set(t.identifier, el);
        } else if (onCanvas && touch.mouse && pointerFinger === null) {
          pointerFinger = t.identifier;
          fingers.set(t.identifier, 'pointer');
          sendMouse('mousemove', t.clientX, t.clientY);
          sendMouse('mousedown', t.clientX, t.clientY);
        }
      } else if (e.type === 'touchmove') {
        if (had === 'pointer') {
          sendMouse('mousemove', t.clientX, t.clientY);
        } else if (had && had.dataset.key) {
          const under = document.elementFromPoint(t.clientX, t.clientY);
          const el = under && under.closest('#touch .control[data-key]');
          if (el && el !== had) {
            press(had, false);
            press(el, true);
            fingers.set(t.identifier, el);
          }
        }
      } else if (had) {  // touchend, touchcancel
        fingers.delete(t.identifier);
        if (had === 'pointer') {
          pointerFinger = null;
          sendMouse('mouseup', t.clientX, t.clientY);
        } else if (had.dataset.key) {
          press(had, false);
        } else {
          had.classList.remove('down');
          if (e.type === 'touchend' && had.dataset.action === 'keyboard') openKeyboard();
        }
      }
    }
  }
  for (const kind of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    window.addEventListener(kind, onTouch, { capture: true, passive: false });

  // The device's keyboard: a text box kept out of view holds the focus while the player types;
  // what is typed goes to the game as text (a space stays in the box, so that a Backspace on an
  // empty word is seen too), Enter and Backspace as their keys.
  const TYPE_REST = ' ';
  typeBox.value = TYPE_REST;
  function openKeyboard() {
    if (document.activeElement === typeBox) return typeBox.blur();
    typeBox.value = TYPE_REST;
    typeBox.focus({ preventScroll: true });
    typeBox.setSelectionRange(1, 1);
  }
  typeBox.addEventListener('input', () => {
    const v = typeBox.value;
    if (v.length < TYPE_REST.length) {
      sendKeyEvent('keydown', 'Backspace', 'Backspace', 8);
      sendKeyEvent('keyup', 'Backspace', 'Backspace', 8);
    } else if (v.startsWith(TYPE_REST)) {
      sendText(v.slice(TYPE_REST.length));
    } else {
      sendText(v);
    }
    typeBox.value = TYPE_REST;
    typeBox.setSelectionRange(1, 1);
  });
  // The box's own keys (a device keyboard's Enter and Backspace, or a real keyboard's) go to the
  // game as they are; the box itself takes none of them.
  typeBox.addEventListener('keydown', (e) => {
    if (e.keyCode === 13 || e.keyCode === 8) e.preventDefault();
    if (e.keyCode === 13) typeBox.blur();
  });

  // A key on a keyboard, or a controller's button, hides the controls.
  window.addEventListener('keydown', (e) => {
    if (!e.isTrusted || !touch.shown) return;
    if (e.target === typeBox && (e.keyCode === 229 || e.keyCode === 13 || e.keyCode === 8 || e.key === 'Unidentified')) return;
    showTouch(false);
  }, true);
  (function watchPads() {
    if (touch.shown && navigator.getGamepads) {
      for (const pad of navigator.getGamepads())
        if (pad && pad.buttons.some((b) => b.pressed)) showTouch(false);
    }
    setTimeout(watchPads, 200);
  })();

  // ---- Notes in plain view (no storage, a refused save) and the stage's panel (a game that
  // could not start, a game that ended).
  let noticeClosed = '';  // the note the player closed: a different one shows again
  document.getElementById('notice-close').addEventListener('click', () => {
    noticeClosed = document.getElementById('notice-text').textContent;
    noticeEl.hidden = true;
    canvas.focus();
  });
  function showNotice() {
    const text = web.storage !== null
      ? 'Saves will not be kept: this browser gives the page no storage (in a private window, or ' +
        'with site data blocked). The game plays, but what it saves is lost when the page is closed.'
      : web.saveError !== null
        ? 'The last save could not be kept: ' + web.saveError + '. The game plays on, but that ' +
          'save is lost when the page is closed.'
        : '';
    document.getElementById('notice-text').textContent = text;
    noticeEl.hidden = !text || text === noticeClosed;
  }

  function element(tag, attributes, text) {
    const el = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes)) el.setAttribute(k, v);
    if (text) el.textContent = text;
    return el;
  }
  // The panel over the stage: a heading, a line of plain words, then its links and buttons.
  function showPanel(heading, line, actions) {
    panel.replaceChildren();
    const box = element('div', { class: 'box' });
    box.appendChild(element('h2', {}, heading));
    if (line) box.appendChild(element('p', {}, line));
    const row = element('div', { class: 'actions' });
    for (const a of actions) row.appendChild(a);
    box.appendChild(row);
    panel.appendChild(box);
    panel.hidden = false;
    if (actions.length) actions[0].focus();
  }
  const allGames = () => element('a', { class: 'button', href: '../index.html' }, 'All games');

  // Before the program starts (a download, the program's own files, a script): the game never
  // starts; the stage says why, with a link that loads the page again.
  function failStart(why, code = -1) {
    if (web.done) return;
    web.failure = why;
    web.code = code;
    web.done = true;
    log(why, true);
    status('Not started');
    hideLoading();
    canvas.hidden = true;
    showPanel(title + ' could not start', why,
      [element('a', { class: 'button', href: location.href }, 'Try again'), allGames()]);
  }

  // ---- A script run.
  let script = null;
  if (params.has('script')) {
    const url = new URL(params.get('script'), location.href);
    if (url.origin !== location.origin) {
      failStart('The script ' + url + ' is not played: only a script from this site is.', 2);
      return;
    }
    const reply = await fetch(url).catch(() => null);
    if (!reply || !reply.ok) {
      failStart('The script ' + url + ' cannot be read' + (reply ? ' (' + reply.status + ')' : '') + '.', 2);
      return;
    }
    script = await reply.text();
  }

  // ---- Sharing a run. "Record" starts the game again recording what the player does (the
  // recorder's script, as natively); once the run ends, "Share this run" gives a link to this
  // page with that script in the address's fragment, compressed (nothing is uploaded: the
  // fragment never reaches the server). Opening the link replays the run, watch-only: the
  // player's keys, mouse, touches and controller do not reach the game.
  const RUN_PREFIX = '#run=';
  const base64url = {
    encode(bytes) {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    },
    decode(text) {
      const bin = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
      return Uint8Array.from(bin, (c) => c.charCodeAt(0));
    },
  };
  async function squeeze(text, way) {
    const stream = way === 'in' ? new CompressionStream('deflate') : new DecompressionStream('deflate');
    const bytes = way === 'in' ? new TextEncoder().encode(text) : text;
    const out = new Response(new Blob([bytes]).stream().pipeThrough(stream));
    return way === 'in' ? new Uint8Array(await out.arrayBuffer()) : out.text();
  }
  const recording = script === null && params.get('record') === '1';
  web.replay = false;
  if (script === null && location.hash.startsWith(RUN_PREFIX)) {
    try {
      script = await squeeze(base64url.decode(location.hash.slice(RUN_PREFIX.length)), 'out');
    } catch (e) {
      failStart('The shared run in this link is damaged: it cannot be replayed. Open the game without it to play.', 2);
      return;
    }
    web.replay = true;
    for (const kind of ['keydown', 'keyup', 'keypress', 'mousedown', 'mouseup', 'mousemove', 'wheel',
      'touchstart', 'touchmove', 'touchend', 'touchcancel']) {
      window.addEventListener(kind, (e) => {
        if (!e.isTrusted || panel.contains(e.target) || e.target.closest && e.target.closest('header')) return;
        e.stopImmediatePropagation();
      }, { capture: true });
    }
    if (navigator.getGamepads) navigator.getGamepads = () => [];
  }
  const recordButton = document.getElementById('record');
  if (web.replay) {
    recordButton.textContent = 'Watching a shared run';
    recordButton.disabled = true;
  } else if (recording) {
    recordButton.textContent = 'Recording';
    recordButton.disabled = true;
  }
  recordButton.addEventListener('click', () => {
    const next = new URL(location.href);
    next.hash = '';
    next.search = '?record=1';
    location.href = next.href;
  });
  async function shareRun() {
    const text = web.recording && web.recording();
    if (!text) return;
    const link = new URL(location.href);
    link.search = '';
    link.hash = RUN_PREFIX.slice(1) + base64url.encode(await squeeze(text, 'in'));
    web.shared = link.href;
    const box = element('input', { type: 'text', readonly: '', class: 'link', value: link.href, 'aria-label': 'Link to this run' });
    panel.querySelector('.box').insertBefore(box, panel.querySelector('.actions'));
    box.select();
    if (navigator.clipboard) navigator.clipboard.writeText(link.href).then(() => status('Link copied'), () => {});
  }

  // The games are built for WebAssembly's SIMD (every current browser: Chrome and Edge 91,
  // Firefox 89, Safari 16.4 and later); an older one is told so instead of failing to compile.
  const simd = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
    10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);  // () -> i8x16.popcnt(i8x16.splat(0))
  if (!(window.WebAssembly && WebAssembly.validate(simd))) {
    failStart('This browser is too old for the game: it needs WebAssembly SIMD ' +
      '(Chrome or Edge 91, Firefox 89, Safari 16.4 or later).');
    return;
  }

  // ---- The data pack: its list (GAME.data.json: size, CRC-32, each file's bytes in the pack)
  // and the pack itself, read as it arrives; a pack missing, cut off or damaged never starts.
  const crcTable = new Int32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c;
  }
  function crc32(bytes, crc) {
    let c = ~crc;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return ~c >>> 0;
  }
  const megabytes = (n) => (n / 1048576).toFixed(1) + ' MB';
  // One progress for everything the page downloads (the program, its wasm, the data pack),
  // over the game's picture, dimmed. The sizes come with the pack's list; bytes count as they
  // arrive, whatever the encoding they travelled in.
  const loadingEl = document.getElementById('loading');
  const fetched = { js: 0, wasm: 0, data: 0 };
  const sizes = { js: 0, wasm: 0, data: 0 };
  function showProgress() {
    if (loadingEl.hidden) return;
    const total = sizes.js + sizes.wasm + sizes.data;
    const got = Math.min(total, fetched.js + fetched.wasm + fetched.data);
    const share = total ? got / total : 0;
    const bar = loadingEl.querySelector('.bar');
    bar.style.width = (100 * share).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', String(Math.floor(100 * share)));
    loadingEl.querySelector('.sizes').textContent = total
      ? megabytes(got) + ' of ' + megabytes(total) + (got >= total ? ' \u2013 starting' : '') : 'Loading\u2026';
    if (total && got < total) status('Downloading ' + Math.floor(100 * share) + ' %');
  }
  function hideLoading() {
    loadingEl.hidden = true;
  }
  // A file of the program, read as it arrives (counted in the progress).
  async function fetchCounted(name, part) {
    const reply = await fetchOrSay(name);
    const chunks = [];
    const reader = reply.body.getReader();
    for (;;) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (e) {
        throw new Error("the download of the game's file " + name + ' broke off. Check the connection and try again.');
      }
      if (chunk.done) break;
      chunks.push(chunk.value);
      fetched[part] += chunk.value.length;
      showProgress();
    }
    return new Blob(chunks);
  }
  async function fetchOrSay(name) {
    let reply;
    try {
      reply = await fetch(name, { cache: 'no-cache' });
    } catch (e) {
      throw new Error("the game's file " + name + ' could not be downloaded (' + e.message + '). ' +
        'Check the connection and try again.');
    }
    if (reply.status === 404)
      throw new Error("the game's file " + name + ' is missing on the server (404 Not Found).');
    if (!reply.ok)
      throw new Error("the server refused the game's file " + name + ' (' + reply.status + ' ' + reply.statusText + ').');
    return reply;
  }
  async function downloadData() {
    const listName = game + '.data.json', packName = game + '.data';
    let list;
    try {
      list = await (await fetchOrSay(listName)).json();
    } catch (e) {
      if (e instanceof SyntaxError) throw new Error("the game's file " + listName + ' is damaged.');
      throw e;
    }
    if (!Number.isSafeInteger(list.size) || !Number.isSafeInteger(list.crc32) || !Array.isArray(list.files))
      throw new Error("the game's file " + listName + ' is damaged.');
    sizes.data = list.size;
    if (list.program && Number.isSafeInteger(list.program.js) && Number.isSafeInteger(list.program.wasm)) {
      sizes.js = list.program.js;
      sizes.wasm = list.program.wasm;
    }
    showProgress();
    const reply = await fetchOrSay(packName);
    const bytes = new Uint8Array(list.size);
    let got = 0;
    let crc = 0;
    const reader = reply.body.getReader();
    for (;;) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (e) {
        throw new Error("the download of the game's data (" + packName + ') broke off after ' + megabytes(got) +
          ' of ' + megabytes(list.size) + '. Check the connection and try again.');
      }
      if (chunk.done) break;
      const part = chunk.value;
      if (got + part.length > list.size) {
        reader.cancel().catch(() => {});
        throw new Error("the game's data (" + packName + ') is damaged: larger than the ' +
          megabytes(list.size) + ' it should be.');
      }
      bytes.set(part, got);
      crc = crc32(part, crc);
      got += part.length;
      fetched.data = got;
      showProgress();
    }
    if (got < list.size)
      throw new Error("the game's data (" + packName + ') arrived cut off: ' + megabytes(got) + ' of ' +
        megabytes(list.size) + '.');
    if (crc !== list.crc32)
      throw new Error("the game's data (" + packName + ') arrived damaged: its checksum does not match.');
    for (const f of list.files) {
      if (typeof f.filename !== 'string' || !f.filename.startsWith('/' + game + '/') ||
          !(f.start >= 0 && f.start <= f.end && f.end <= list.size))
        throw new Error("the game's file " + listName + ' is damaged.');
    }
    downloaded.data = bytes;
    return { bytes, files: list.files };
  }
  // Each run gets its own copy of the files: a file system owns the bytes it is given.
  function installData(FS, data) {
    const bytes = new Uint8Array(data.bytes);
    for (const f of data.files) {
      const slash = f.filename.lastIndexOf('/');
      if (slash > 0) FS.mkdirTree(f.filename.substring(0, slash));
      FS.createDataFile(f.filename, null, bytes.subarray(f.start, f.end), true, true, true);
    }
  }

  // ---- Saved files. The program copies each file it saves under /persist (its absolute path
  // below it) and calls webSync; the page keeps them in IndexedDB, in the database and the form
  // (path -> timestamp, mode, contents) the page's earlier IDBFS used, so earlier saves load. A
  // storage that is missing, refuses, or does not answer in time is not used for the whole run
  // (a late answer could bring back files older than the ones this run saves); the page says so.
  const DB_NAME = '/persist';
  const DB_VERSION = 21;
  const DB_STORE = 'FILE_DATA';
  const STORAGE_WAIT_MS = 4000;  // for the storage to open and hand over its files
  const SAVE_WAIT_MS = 10000;    // for one save to be written
  const storage = { db: null, saved: new Map(), dirty: new Set(), writing: false };
  function reasonOf(e) {
    if (e && e.name === 'QuotaExceededError') return "the browser's storage is full";
    return (e && (e.message || e.name)) || String(e);
  }
  function openStorage() {
    return new Promise((resolve) => {
      let settled = false;
      const give = (db, why) => {
        if (settled) {
          if (db) db.close();
          return;
        }
        settled = true;
        clearTimeout(timer);
        if (db) storage.db = db;
        else web.storage = why;
        resolve();
      };
      const timer = setTimeout(() => give(null, "the browser's storage does not answer"), STORAGE_WAIT_MS);
      let request;
      try {
        if (!window.indexedDB) return give(null, 'it has no IndexedDB');
        request = indexedDB.open(DB_NAME, DB_VERSION);
      } catch (e) {
        return give(null, reasonOf(e));
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(DB_STORE)
          ? request.transaction.objectStore(DB_STORE) : db.createObjectStore(DB_STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onerror = (e) => {
        e.preventDefault();
        give(null, reasonOf(request.error));
      };
      request.onsuccess = () => {
        const db = request.result;
        if (settled) return db.close();
        const saved = new Map();
        try {
          const tx = db.transaction([DB_STORE], 'readonly');
          const cursor = tx.objectStore(DB_STORE).openCursor();
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c) return;
            saved.set(c.key, c.value);
            c.continue();
          };
          tx.oncomplete = () => {
            if (!settled) storage.saved = saved;
            give(db);
          };
          tx.onabort = () => {
            db.close();
            give(null, reasonOf(tx.error));
          };
        } catch (e) {
          db.close();
          give(null, reasonOf(e));
        }
      };
    });
  }
  function isDir(mode) {
    return (mode & 0o170000) === 0o040000;
  }
  function isFile(mode) {
    return (mode & 0o170000) === 0o100000;
  }
  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  // The saved files into a new run's file system, under /persist and at their own paths.
  function restoreSaved(FS) {
    const keys = [...storage.saved.keys()].filter((k) => k.startsWith('/persist/')).sort();
    for (const key of keys) {
      const e = storage.saved.get(key);
      const own = key.substring('/persist'.length);
      try {
        if (isDir(e.mode)) {
          FS.mkdirTree(key);
          FS.mkdirTree(own);
        } else if (isFile(e.mode) && e.contents) {
          for (const p of [key, own]) {
            FS.mkdirTree(p.substring(0, p.lastIndexOf('/')) || '/');
            FS.writeFile(p, e.contents);
          }
          const t = new Date(e.timestamp).getTime();
          FS.utime(key, t, t);
        }
      } catch (err) {
        log('a saved file cannot be put back: ' + own + ': ' + err, true);
      }
    }
  }
  // The program saved a file: what changed under /persist goes to the storage.
  function keepSaved(FS) {
    const todo = ['/persist'];
    while (todo.length) {
      const dir = todo.pop();
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const st = FS.stat(path);
        const had = storage.saved.get(path);
        if (isDir(st.mode)) {
          todo.push(path);
          if (!had) storage.saved.set(path, { timestamp: st.mtime, mode: st.mode });
          if (!had) storage.dirty.add(path);
        } else if (isFile(st.mode)) {
          const contents = FS.readFile(path);
          if (had && sameBytes(had.contents, contents)) continue;
          storage.saved.set(path, { timestamp: st.mtime, mode: st.mode, contents });
          storage.dirty.add(path);
        }
      }
    }
    writeSaved();
  }
  function writeSaved() {
    if (!storage.db || storage.writing || !storage.dirty.size) return;
    storage.writing = true;
    const keys = [...storage.dirty];
    storage.dirty.clear();
    let ended = false;
    const end = (error) => {
      if (ended) return;
      ended = true;
      clearTimeout(timer);
      storage.writing = false;
      if (error) {
        for (const k of keys) storage.dirty.add(k);  // tried again with the next save
        web.saveError = reasonOf(error);
        log('saved files cannot be written to the browser storage: ' + web.saveError, true);
      } else {
        web.saveError = null;
      }
      showNotice();
      if (!error) writeSaved();  // what was saved meanwhile
    };
    const timer = setTimeout(() => end(new Error("the browser's storage does not answer")), SAVE_WAIT_MS);
    try {
      const tx = storage.db.transaction([DB_STORE], 'readwrite');
      const store = tx.objectStore(DB_STORE);
      for (const k of keys) store.put(storage.saved.get(k), k);
      tx.oncomplete = () => end(null);
      tx.onabort = () => end(tx.error || new Error('the write was abandoned'));
    } catch (e) {
      end(e);
    }
  }

  // ---- The end of a run: the last picture, dimmed, under "Play again" and "All games". SDL
  // empties the canvas as it closes the window (its size set to 0): a 2D canvas is copied just
  // before. A WebGL one holds no picture by then; it is copied at each key or button the player
  // presses or lets go (what one of them ends is what was on view), its context made to keep
  // its drawing buffer between frames so that it can be read outside the frame.
  let pictureKept = false;
  let glCanvas = false;  // this run draws with WebGL
  function keepPicture(from) {
    if (!from.width || !from.height) return;
    try {
      picture.width = from.width;
      picture.height = from.height;
      picture.getContext('2d').drawImage(from, 0, 0);
      pictureKept = true;
    } catch (e) {
      log('the last picture cannot be kept: ' + e.message, true);
    }
  }
  function watchCanvas(c) {
    const proto = HTMLCanvasElement.prototype;
    for (const side of ['width', 'height']) {
      const d = Object.getOwnPropertyDescriptor(proto, side);
      Object.defineProperty(c, side, {
        configurable: true,
        get() { return d.get.call(this); },
        set(v) {
          if (Number(v) === 0 && !glCanvas && !pictureKept) keepPicture(this);
          d.set.call(this, v);
        },
      });
    }
    const getContext = c.getContext;
    c.getContext = function (type, attributes) {
      if (/webgl/.test(String(type))) {
        glCanvas = true;
        attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
      }
      return getContext.call(this, type, attributes);
    };
  }
  for (const kind of ['keydown', 'keyup', 'mousedown', 'mouseup', 'touchstart', 'touchend']) {
    window.addEventListener(kind, () => {
      if (glCanvas && !web.done) keepPicture(canvas);
    }, { capture: true, passive: true });
  }
  function showEnding(code, why) {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    canvas.hidden = true;
    picture.hidden = !pictureKept;
    fit();
    const again = element('button', { type: 'button', class: 'button' }, 'Play again');
    again.addEventListener('click', playAgain);
    const actions = [again, allGames()];
    if (recording && web.recording()) {
      const share = element('button', { type: 'button', class: 'button', id: 'share' }, 'Share this run');
      share.addEventListener('click', () => shareRun().catch((e) => log('the run cannot be shared: ' + e.message, true)));
      actions.push(share);
    }
    showPanel(code === 0 ? title + (web.replay ? ': the shared run has ended' : ' has ended') : title + ' stopped',
      code === 0 ? '' : why || 'exit code ' + code, actions);
  }

  // ---- A run of the program: its own Module, canvas and file system, the page's data pack
  // and saved files put in before main starts.
  let prepared = null;  // data pack and storage, once for the page
  let wasmModule = null;  // the program's compiled wasm (a promise), once for the page
  const downloaded = { js: null, wasm: null, data: null };  // what the page fetched itself

  // ---- Offline: the site's service worker (../sw.js) keeps what the pages fetch; what this page
  // downloaded before the worker ran goes into the worker's cache (of this build) once the game
  // is ready, with the page's small files. web.offline is true once all of it is kept.
  web.offline = false;
  async function keepOffline() {
    const build = (document.querySelector('meta[name="build"]') || {}).content;
    if (!('serviceWorker' in navigator) || !window.caches || !build) return;
    try {
      await navigator.serviceWorker.register('../sw.js', { scope: '../' });
      await navigator.serviceWorker.ready;
      const cache = await caches.open('tarvost-' + build);
      const path = (name) => new URL(name, location.href).pathname;
      const types = { js: 'text/javascript', wasm: 'application/wasm', data: 'application/octet-stream' };
      for (const [part, body] of Object.entries(downloaded)) {
        if (body) await cache.put(path(game + '.' + part), new Response(body, { headers: { 'Content-Type': types[part] } }));
      }
      const picture = document.querySelector('#loading img').getAttribute('src');
      for (const name of [location.pathname, game + '.data.json', 'touch.txt', 'manifest.webmanifest',
        'icon-192.png', 'icon-512.png', '../shell.js', '../style.css', picture]) {
        if (!(await cache.match(path(name)))) await cache.add(path(name));
      }
      web.offline = true;
    } catch (e) {
      log('the game is not kept for playing offline: ' + reasonOf(e), true);
    }
  }
  function startRun() {
    web.runs += 1;
    const run = web.runs;
    let started = false;
    let ended = false;
    const args = (body.dataset.args ? body.dataset.args.split(' ') : []).concat(params.getAll('arg'));
    const M = {
      canvas,
      arguments: args,
      print: (text) => log(text),
      printErr: (text) => log(text, true),
      preRun: [
        () => {
          const FS = M.FS;
          FS.mkdirTree('/persist');
          FS.mkdirTree('/' + game);
          FS.chdir('/' + game);
          if (script !== null) {
            FS.writeFile('/run-script.txt', script);
            M.ENV.PLATFORM_SCRIPT = '/run-script.txt';
            if (params.get('draw') === 'shots' && !web.replay) M.ENV.PLATFORM_DRAW = 'shots';
            if (params.get('canvas') === 'window') M.ENV.PLATFORM_CANVAS = 'window';
          }
          // The games' own traces of what happens (to standard error, here the messages).
          if (params.get('trace') === '1') M.ENV.VATREL_TRACE = M.ENV.KIMBREL_TRACE = '1';
          // What the player does, recorded as a script that replays it (web.recording()).
          if (recording) M.ENV.PLATFORM_RECORD = '/recorded.txt';
          // Main waits for the checked data pack and the saved files.
          M.addRunDependency('game data');
          prepared.then((data) => {
            if (web.failure !== null) return;
            try {
              installData(FS, data);
            } catch (e) {
              failStart("The game's data cannot be unpacked: " + e.message);
              return;
            }
            restoreSaved(FS);
            M.removeRunDependency('game data');
          }, () => {});  // failStart said why: main never starts
        },
      ],
      onRuntimeInitialized: () => {
        started = true;
        status(script === null ? 'Starting' : 'Playing a script');
      },
      webFrame: (ms) => {
        if (ended) return;
        web.frames.push(ms);
        if (!web.ready) {
          web.ready = true;
          hideLoading();
          if (run === 1) {
            web.readyMs = performance.now();
            keepOffline();
          }
          status(script === null ? 'Ready in ' + ((performance.now() - runStart) / 1000).toFixed(1) + ' s' : 'Playing a script');
          canvas.focus();
        }
      },
      webSync: () => {
        try {
          keepSaved(M.FS);
        } catch (e) {
          log('saved files cannot be kept: ' + e, true);
        }
      },
      // The program's wasm, downloaded (and compiled) once for the page, counted in the progress.
      instantiateWasm: (imports, done) => {
        if (!wasmModule) {
          wasmModule = fetchCounted(game + '.wasm', 'wasm')
            .then((blob) => blob.arrayBuffer()).then((bytes) => {
              downloaded.wasm = bytes;
              return WebAssembly.compile(bytes);
            });
        }
        wasmModule.then((module) => WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
          .catch((e) => {
            log('the program could not be loaded: ' + e.message, true);
            failStart("The game's program (" + game + '.wasm) could not be loaded. Check the connection and try again.');
          });
        return {};
      },
      onExit: (code) => end(code),
      onAbort: (what) => {
        if (!started) {
          log('the program could not be loaded: ' + what, true);
          failStart("The game's program (" + game + '.wasm) could not be loaded. Check the connection and try again.');
        } else {
          end(-1, 'the program stopped: ' + what);
        }
      },
    };
    const runStart = performance.now();
    function end(code, why) {
      if (ended) return;
      ended = true;
      web.code = code;
      if (why) log(why, true);
      collectShots(M);
      if (!glCanvas && !pictureKept) keepPicture(canvas);  // where SDL did not empty it (a crash)
      // The run's sound ends with it (after a resume the ending key may have asked for).
      const ctx = M.SDL2 && M.SDL2.audioContext;
      if (ctx) setTimeout(() => ctx.state !== 'closed' && ctx.close().catch(() => {}), 1000);
      web.done = true;
      status(code === 0 ? 'Ended' : 'Stopped (' + (why || 'exit code ' + code) + ')');
      showEnding(code, why);
    }
    web.recording = () => {
      try {
        return new TextDecoder().decode(M.FS.readFile('/recorded.txt'));
      } catch (e) {
        return null;
      }
    };
    window.Module = M;
    // The program's file defines startGame once; each call is a new run. Its promise fails
    // with the run's abort, which onAbort reports.
    const launch = () => window.startGame(M).catch(() => {});
    if (typeof window.startGame === 'function') return launch();
    // The program's file, counted in the progress, then run from memory.
    fetchCounted(game + '.js', 'js').then((blob) => {
      downloaded.js = blob;
      const s = document.createElement('script');
      s.src = URL.createObjectURL(new Blob([blob], { type: 'text/javascript' }));
      s.onload = () => {
        URL.revokeObjectURL(s.src);
        if (typeof window.startGame === 'function') launch();
        else failStart("The game's file " + game + '.js is damaged.');
      };
      s.onerror = () => failStart("The game's file " + game + '.js is damaged.');
      document.body.appendChild(s);
    }, () => failStart("The game's file " + game + '.js could not be downloaded. Check the connection and try again.'));
  }

  function playAgain() {
    panel.hidden = true;
    picture.hidden = true;
    pictureKept = false;
    glCanvas = false;
    const fresh = element('canvas', { id: 'canvas', width: String(width), height: String(height), tabindex: '0' });
    fresh.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.replaceWith(fresh);
    canvas = fresh;
    watchCanvas(canvas);
    fit();
    Object.assign(web, { ready: false, frames: [], done: false, code: null, shots: {} });
    status('Starting');
    startRun();
  }

  function collectShots(M) {
    if (script === null || !M.FS) return;
    const area = document.getElementById('shots');
    for (const line of script.split('\n')) {
      const m = /^\s*shot\s+(\S.*?)\s*$/.exec(line);
      if (!m) continue;
      let bytes;
      try {
        bytes = M.FS.readFile(m[1]);
      } catch (e) {
        continue;  // the program says which shot it could not take
      }
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      web.shots[m[1]] = btoa(text);
      const img = document.createElement('img');
      img.src = 'data:image/png;base64,' + web.shots[m[1]];
      img.alt = img.title = m[1];
      area.appendChild(img);
    }
  }

  // The download, the storage and the program's own start go on at once; main waits for the
  // first two.
  status('Downloading');
  const data = downloadData();
  prepared = Promise.all([data, openStorage()]).then(([d]) => {
    showNotice();
    if (web.storage !== null) log('saves will not be kept: ' + web.storage, true);
    return d;
  });
  prepared.catch(() => {});  // said below; main never starts
  data.catch((e) => failStart(e.message.charAt(0).toUpperCase() + e.message.slice(1)));
  watchCanvas(canvas);
  startRun();
})();
