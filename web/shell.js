// One game page of the browser build: loads the game's data pack and program (GAME.data.js,
// GAME.js, GAME.wasm beside the page), runs it in the canvas letterboxed to the page, starts
// sound on the first key or click, offers full screen, keeps saved files in IndexedDB.
// The address may carry a script (?script=URL, same site; the PLATFORM_SCRIPT format), optionally
// &draw=shots, &canvas=window (the canvas a player's page gets), &trace=1 (the games' traces) and
// extra program arguments (&arg=...). What a run did is in window.web: ready, readyMs, frames
// (work time of each frame, ms), done, code, shots (name -> PNG as base64), log.
'use strict';

(async function () {
  const body = document.body;
  const game = body.dataset.game;
  const width = Number(body.dataset.width);
  const height = Number(body.dataset.height);
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const statusEl = document.getElementById('status');
  const logEl = document.getElementById('log');
  const soundButton = document.getElementById('sound');
  const web = (window.web = {
    ready: false, readyMs: null, frames: [], done: false, code: null, shots: {}, log: [],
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
  function finish(code, why) {
    if (web.done) return;
    web.code = code;
    if (why) log(why, true);
    collectShots();
    web.done = true;
    status(code === 0 ? 'Ended' : 'Ended (' + (why || 'exit code ' + code) + ')');
  }

  // ---- The canvas fills the stage, keeping the game's shape (letterboxed). Its pixels stay the
  // game's own (the program's window does not resize); the browser scales them.
  function fit() {
    if (document.fullscreenElement === canvas) return;  // the program's own full screen
    const box = stage.getBoundingClientRect();
    const s = Math.max(0.1, Math.min(box.width / width, box.height / height));
    canvas.style.width = Math.floor(width * s) + 'px';
    canvas.style.height = Math.floor(height * s) + 'px';
  }
  window.addEventListener('resize', fit);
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
    if (ctx && ctx.state !== 'running') ctx.resume().then(showSound, () => {});
  }
  for (const kind of ['keydown', 'mousedown', 'touchstart'])
    window.addEventListener(kind, startSound, { capture: true });
  soundButton.addEventListener('click', () => {
    startSound();
    canvas.focus();
  });
  setInterval(showSound, 1000);

  // ---- A script run.
  let script = null;
  if (params.has('script')) {
    const url = new URL(params.get('script'), location.href);
    if (url.origin !== location.origin) {
      finish(2, 'script ' + url + ': only a script from this site is played');
      return;
    }
    const reply = await fetch(url).catch(() => null);
    if (!reply || !reply.ok) {
      finish(2, 'script ' + url + ': cannot be read');
      return;
    }
    script = await reply.text();
  }

  function collectShots() {
    if (script === null || !window.Module || !Module.FS) return;
    const area = document.getElementById('shots');
    for (const line of script.split('\n')) {
      const m = /^\s*shot\s+(\S.*?)\s*$/.exec(line);
      if (!m) continue;
      let bytes;
      try {
        bytes = Module.FS.readFile(m[1]);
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

  // ---- Saved files: /persist is an IndexedDB file system holding a copy of each file the game
  // saved, under its absolute path; the copies are put back before the program starts.
  let syncing = false;
  let syncAgain = false;
  function sync() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) log('saved files cannot be written to the browser storage: ' + err, true);
      if (syncAgain) {
        syncAgain = false;
        sync();
      }
    });
  }
  function restore(FS, dir) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const from = dir + '/' + name;
      const to = from.substring('/persist'.length);
      if (FS.isDir(FS.stat(from).mode)) {
        restore(FS, from);
      } else {
        FS.mkdirTree(to.substring(0, to.lastIndexOf('/')) || '/');
        FS.writeFile(to, FS.readFile(from));
      }
    }
  }

  const args = (body.dataset.args ? body.dataset.args.split(' ') : []).concat(params.getAll('arg'));
  window.Module = {
    canvas,
    arguments: args,
    print: (text) => log(text),
    printErr: (text) => log(text, true),
    setStatus: (text) => text && status(text),
    preRun: [
      () => {
        const FS = Module.FS;
        FS.mkdirTree('/persist');
        FS.mount(FS.filesystems.IDBFS, {}, '/persist');
        Module.addRunDependency('persist');
        FS.syncfs(true, (err) => {
          if (err) log('saved files cannot be read from the browser storage: ' + err, true);
          Module.removeRunDependency('persist');
        });
        FS.mkdirTree('/' + game);
        FS.chdir('/' + game);
        if (script !== null) {
          FS.writeFile('/run-script.txt', script);
          Module.ENV.PLATFORM_SCRIPT = '/run-script.txt';
          if (params.get('draw') === 'shots') Module.ENV.PLATFORM_DRAW = 'shots';
          if (params.get('canvas') === 'window') Module.ENV.PLATFORM_CANVAS = 'window';
        }
        // The games' own traces of what happens (to standard error, here the messages).
        if (params.get('trace') === '1') Module.ENV.VATREL_TRACE = Module.ENV.KIMBREL_TRACE = '1';
      },
    ],
    // Every run dependency (data pack, storage) is met here, and main has not started.
    onRuntimeInitialized: () => {
      try {
        restore(Module.FS, '/persist');
      } catch (e) {
        log('saved files cannot be restored: ' + e, true);
      }
      status(script === null ? 'Starting' : 'Playing a script');
    },
    webFrame: (ms) => {
      web.frames.push(ms);
      if (!web.ready) {
        web.ready = true;
        web.readyMs = performance.now();
        status(script === null ? 'Ready in ' + (web.readyMs / 1000).toFixed(1) + ' s' : 'Playing a script');
        canvas.focus();
      }
    },
    webSync: sync,
    onExit: (code) => finish(code),
    onAbort: (what) => finish(-1, 'the program stopped: ' + what),
  };

  function load(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(s);
    });
  }
  // The games are built for WebAssembly's SIMD (every current browser: Chrome and Edge 91,
  // Firefox 89, Safari 16.4 and later); an older one is told so instead of failing to compile.
  const simd = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
    10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);  // () -> i8x16.popcnt(i8x16.splat(0))
  if (!(window.WebAssembly && WebAssembly.validate(simd))) {
    finish(-1, 'this browser is too old for the game: it needs WebAssembly SIMD ' +
      '(Chrome or Edge 91, Firefox 89, Safari 16.4 or later)');
    return;
  }
  try {
    await load(game + '.data.js');
    await load(game + '.js');
  } catch (e) {
    finish(-1, e.message);
  }
})();
