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
  for (const kind of ['keydown', 'mousedown', 'touchstart'])
    window.addEventListener(kind, startSound, { capture: true });
  soundButton.addEventListener('click', () => {
    startSound();
    canvas.focus();
  });
  setInterval(showSound, 1000);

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
      status('Downloading ' + Math.floor((100 * got) / list.size) + ' %');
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
    showPanel(code === 0 ? title + ' has ended' : title + ' stopped',
      code === 0 ? '' : why || 'exit code ' + code, [again, allGames()]);
  }

  // ---- A run of the program: its own Module, canvas and file system, the page's data pack
  // and saved files put in before main starts.
  let prepared = null;  // data pack and storage, once for the page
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
            if (params.get('draw') === 'shots') M.ENV.PLATFORM_DRAW = 'shots';
            if (params.get('canvas') === 'window') M.ENV.PLATFORM_CANVAS = 'window';
          }
          // The games' own traces of what happens (to standard error, here the messages).
          if (params.get('trace') === '1') M.ENV.VATREL_TRACE = M.ENV.KIMBREL_TRACE = '1';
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
          if (run === 1) web.readyMs = performance.now();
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
    window.Module = M;
    // The program's file defines startGame once; each call is a new run. Its promise fails
    // with the run's abort, which onAbort reports.
    const launch = () => window.startGame(M).catch(() => {});
    if (typeof window.startGame === 'function') return launch();
    const s = document.createElement('script');
    s.src = game + '.js';
    s.onload = () => {
      if (typeof window.startGame === 'function') launch();
      else failStart("The game's file " + game + '.js is damaged.');
    };
    s.onerror = () => failStart("The game's file " + game + '.js could not be downloaded. Check the connection and try again.');
    document.body.appendChild(s);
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
