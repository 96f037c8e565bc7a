// The browser test: each game's page in headless Chromium, from a local server, as a player meets
// it. For each game a script runs in the page (through the page's address) and natively; every
// shot of the page must match the native program's shot of the same script (within a small
// tolerance). Then keys sent to the page must reach a game, and saved files must survive a reload.
//   node --experimental-websocket web/tests/run.mjs [GAME...]
// The page as a player meets it when things go wrong: a data pack missing, cut off or damaged
// (the stage says so, "Try again" starts the game once the server is mended), a browser with no
// storage or a full one (the game plays, the page says its saves are not kept), and the end of
// each game (its picture dimmed, "Play again" starts it again in the same page).
// Environment: WEB_OUT (build-web/), NATIVE (build/), SHOTS_OUT (where both shots are kept),
// WEB_TEST_PARTS (below).
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, comparePictures } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webOut = process.env.WEB_OUT || path.join(root, 'build-web');
const native = path.resolve(process.env.NATIVE || path.join(root, 'build'));
const shotsOut = process.env.SHOTS_OUT || path.join(webOut, 'test-shots');
// Both draw with SDL's software renderer from the same code; the two builds' floating point and
// image decoders may still differ in the last bit of a colour or an edge pixel.
const TOLERANCE = 8;         // channel difference counted as the same colour
const MAX_DIFFERING = 0.002; // share of pixels allowed beyond it

const games = {
  rozidiz: { script: path.join(root, 'rozidiz/tests/scripts/readme_shots.txt'), folder: 'rozidiz', args: [] },
  vatrel: { script: path.join(here, 'scripts/vatrel.script'), folder: 'vatrel', args: ['windowed'] },
  kimbrel: { script: path.join(here, 'scripts/kimbrel.script'), folder: 'kimbrel', args: [] },
  orvane: { script: path.join(here, 'scripts/orvane.script'), folder: 'orvane', args: [] },
};
const chosen = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(games);
// WEB_TEST_PARTS (comma-separated; all by default) runs only some parts of the test, while working
// on one: shots, keys, touch, faults, storage, endings, share, offline.
const parts = process.env.WEB_TEST_PARTS ? process.env.WEB_TEST_PARTS.split(',') : null;
const part = (name) => !parts || parts.includes(name);

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
}

function shotNames(script) {
  return readFileSync(script, 'utf8').split('\n').map((l) => /^\s*shot\s+(\S.*?)\s*$/.exec(l))
    .filter(Boolean).map((m) => m[1]);
}

function runNative(name, g, dir, onWindow) {
  const user = mkdtempSync(path.join(tmpdir(), 'web-native-'));
  const exe = path.join(native, g.folder, name);
  const r = spawnSync(exe, g.args, {
    cwd: dir, timeout: 300000, encoding: 'utf8',
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy',
      PLATFORM_SCRIPT: g.script, XDG_DATA_HOME: user, ...(onWindow ? { PLATFORM_CANVAS: 'window' } : {}) },
  });
  rmSync(user, { recursive: true, force: true });
  return r;
}

async function startServer() {
  const proc = spawn(process.execPath, [path.join(root, 'web/serve.mjs'), webOut, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((ok, bad) => {
    proc.stdout.on('data', (d) => { const m = /serving (\S+)/.exec(String(d)); if (m) ok(m[1]); });
    proc.once('exit', () => bad(new Error('the server did not start')));
  });
  return { url, stop: () => proc.kill('SIGTERM') };
}

// The site as a faulty server gives it: /fault/MODE/... serves build-web/... with the first
// request for a game's .data under that MODE spoilt (later ones are whole, as a mended server's):
//   missing: 404;  short: the file cut to half its size;  dropped: the connection ends halfway
//   through (the length announced is the whole);  damaged: whole size, some bytes changed;
//   program: the game's .wasm (not its .data) missing.
function startFaultyServer() {
  const spoilt = new Set();
  const wasmAsked = new Map();
  const srv = createServer((req, res) => {
    const m = /^\/fault\/(\w+)(\/[^?]*)/.exec(req.url);
    if (!m) return res.writeHead(404).end();
    const [, mode, rest] = m;
    const file = path.resolve(webOut, '.' + decodeURIComponent(rest.endsWith('/') ? rest + 'index.html' : rest));
    if (!file.startsWith(webOut + path.sep)) return res.writeHead(403).end();
    let bytes;
    try { bytes = readFileSync(file); } catch { return res.writeHead(404).end(); }
    const type = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' }[path.extname(file)] || 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache' };
    // The page asks for the program once; "Try again" asks again.
    if (mode === 'program' && file.endsWith('.wasm') && (wasmAsked.get(req.url) || 0) < 1) {
      wasmAsked.set(req.url, (wasmAsked.get(req.url) || 0) + 1);
      return res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
    if (mode !== 'program' && file.endsWith('.data') && !spoilt.has(mode)) {
      spoilt.add(mode);
      if (mode === 'missing') return res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      if (mode === 'short') bytes = bytes.subarray(0, bytes.length >> 1);
      if (mode === 'damaged') {
        bytes = Buffer.from(bytes);
        for (let i = bytes.length >> 2; i < bytes.length; i += bytes.length >> 3) bytes[i] ^= 0x5A;
      }
      if (mode === 'dropped') {
        res.writeHead(200, { ...headers, 'Content-Length': bytes.length });
        res.write(bytes.subarray(0, bytes.length >> 1), () => setTimeout(() => res.destroy(), 100));
        return;
      }
    }
    res.writeHead(200, { ...headers, 'Content-Length': bytes.length }).end(bytes);
  });
  return new Promise((ok) => srv.listen(0, '127.0.0.1', () =>
    ok({ url: `http://127.0.0.1:${srv.address().port}/`, stop: () => srv.close() })));
}

// What the page shows: whether an element is on view, its text.
const shownText = (selector, b = browser) => b.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
  return e && e.getClientRects().length && e.getBoundingClientRect().height > 0 ? e.textContent : null; })()`);
// The share of the kept picture's pixels that are not black: the game's picture, not an empty one.
const pictureLit = () => browser.eval(`(() => { const p = document.getElementById('picture');
  if (!p || !p.getClientRects().length || !p.width) return 0;
  const d = p.getContext('2d').getImageData(0, 0, p.width, p.height).data;
  let lit = 0; for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 48) ++lit;
  return lit / (p.width * p.height); })()`);

const server = await startServer();
const faulty = await startFaultyServer();
const browser = await launch();
try {
  // The scripts are served beside the pages, as a published replay would be.
  mkdirSync(path.join(webOut, 'tests'), { recursive: true });
  for (const name of part('shots') ? chosen : []) {
    const g = games[name];
    if (!g) throw new Error('unknown game ' + name);
    copyFileSync(g.script, path.join(webOut, 'tests', name + '.script'));
    // On the canvas script runs draw on, and on the one a player's window or page gets (no alpha,
    // the browser's byte order in the page: other blitters), both against the native program's.
    for (const canvas of ['script', 'window']) {
      const onWindow = canvas === 'window';
      const what = onWindow ? `${name} (window's canvas)` : name;
      const dir = path.join(shotsOut, name, onWindow ? 'window' : '');
      rmSync(dir, { recursive: true, force: true });
      mkdirSync(path.join(dir, 'native'), { recursive: true });

      const n = runNative(name, g, path.join(dir, 'native'), onWindow);
      check(n.status === 0, `${what} native run`, n.status === 0 ? '' : `exit ${n.status} ${(n.stderr || String(n.error)).slice(-400)}`);

      const t0 = Date.now();
      await browser.open(`${server.url}${name}/index.html?script=../tests/${name}.script${onWindow ? '&canvas=window' : ''}`);
      const done = await browser.until('window.web && window.web.done', 240000);
      const result = await browser.eval(`({ code: web.code, shots: web.shots, frames: web.frames.length,
        log: web.log.slice(-20) })`).catch(() => ({ code: 'no page', shots: {}, log: [] }));
      check(done && result.code === 0, `${what} page played its script`,
        `exit ${result.code}, ${result.frames} frames in ${((Date.now() - t0) / 1000).toFixed(1)} s` +
        (result.code === 0 ? '' : '\n  ' + result.log.concat(browser.console.slice(-10)).join('\n  ')));
      for (const shot of shotNames(g.script)) {
        const webShot = result.shots[shot];
        let nativeShot = null;
        try { nativeShot = readFileSync(path.join(dir, 'native', shot)).toString('base64'); } catch { /* missing */ }
        if (webShot) writeFileSync(path.join(dir, shot), Buffer.from(webShot, 'base64'));
        if (!webShot || !nativeShot) {
          check(false, `${what} ${shot}`, `${webShot ? '' : 'no page shot '}${nativeShot ? '' : 'no native shot'}`);
          continue;
        }
        const c = await comparePictures(browser, webShot, nativeShot, TOLERANCE);
        const share = c.differing < 0 ? 1 : c.differing / (c.size[0] * c.size[1]);
        check(share <= MAX_DIFFERING, `${what} ${shot} matches the native shot`,
          `${c.differing} pixels differ by more than ${TOLERANCE} (largest ${c.largest}), ${c.size.join('x')}`);
      }
    }
  }

  if (part('keys') && chosen.includes('vatrel')) {
    // Keys pressed on the page reach the game (its trace shows Up held).
    await browser.open(`${server.url}vatrel/index.html?trace=1`);
    const ready = await browser.until('window.web && web.ready', 30000);
    // Sound waits for the first key: the page's own state says so before and after it.
    const sound = () => browser.eval(`[Module.SDL2 && Module.SDL2.audioContext &&
      Module.SDL2.audioContext.state, document.getElementById('sound').textContent].join(', ')`);
    await browser.until('Module.SDL2 && Module.SDL2.audioContext', 5000);
    await new Promise((r) => setTimeout(r, 1200));  // the page shows the sound's state each second
    const before = await sound();
    await browser.key('ArrowUp', 'ArrowUp', 38, 600);
    const seen = await browser.until("web.log.some((l) => / keys 100$/.test(l))", 5000);
    check(ready && seen, 'vatrel takes the Up key pressed on the page');
    // This browser has no GPU (its WebGL runs on the CPU): the game draws with SDL's software
    // renderer, whose pictures the page shows from the program's memory.
    check(await browser.eval('!!Module.webPicture'), 'vatrel draws in software where WebGL runs on the CPU');
    const started = await browser.until("document.getElementById('sound').textContent === 'Sound on'", 3000);
    check(before === 'suspended, Sound off' && started, 'vatrel starts its sound on the first key',
      `before the key: ${before}; after it: ${await sound()}`);
    // Alt+Enter asks the browser for full screen, as the desktop game toggles it.
    const altEnter = async () => {
      const alt = { key: 'Alt', code: 'AltLeft', windowsVirtualKeyCode: 18, modifiers: 1 };
      const enter = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, modifiers: 1 };
      await browser.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...alt });
      await browser.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...enter });
      // Held as a player holds them: the program asks for full screen when it reads the key,
      // and the browser grants it in the page's next input handler (the key's release).
      await new Promise((r) => setTimeout(r, 150));
      await browser.send('Input.dispatchKeyEvent', { type: 'keyUp', ...enter });
      await new Promise((r) => setTimeout(r, 50));
      await browser.send('Input.dispatchKeyEvent', { type: 'keyUp', ...alt });
    };
    await altEnter();
    check(await browser.until('document.fullscreenElement !== null', 5000), 'vatrel goes full screen on Alt+Enter');
    // The browser's own Escape leaves full screen (the canvas gets the game's resolution back);
    // the next Alt+Enter enters it again rather than leave a full screen that is gone.
    await browser.key('Escape', 'Escape', 27, 100);
    const left = await browser.until('document.fullscreenElement === null && canvas.width === 640', 5000);
    await altEnter();
    check(left && await browser.until('document.fullscreenElement !== null', 5000),
      'vatrel goes full screen again on Alt+Enter after Escape left it',
      left ? '' : 'Escape did not leave full screen');
    // The page's own button makes the stage full screen; Alt+Enter then leaves it, and the game
    // asks for no full screen of its own.
    await browser.key('Escape', 'Escape', 27, 100);
    await browser.until('document.fullscreenElement === null', 5000);
    const button = await browser.eval(`(() => { const r = document.getElementById('fullscreen')
      .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    await browser.click(button[0], button[1]);
    const byButton = await browser.until("document.fullscreenElement === document.getElementById('stage')", 5000);
    await altEnter();
    await new Promise((r) => setTimeout(r, 600));
    const after = await browser.eval("document.fullscreenElement ? document.fullscreenElement.id : 'none'");
    check(byButton && after === 'none', 'vatrel leaves the full screen its button gave on Alt+Enter',
      byButton ? `full screen after Alt+Enter: ${after}` : 'the button gave no full screen');
  }

  if (part('keys') && chosen.includes('kimbrel')) {
    // A click on the page's scaled canvas lands on the game's pixel under it: New Game, at
    // (200, 100) of Kimbrel's 1024 x 768, starts level 1 from the menu.
    await browser.open(`${server.url}kimbrel/index.html?trace=1`);
    const menu = await browser.until("window.web && web.log.some((l) => / state menu$/.test(l))", 30000);
    const box = await browser.eval(`(() => { const r = canvas.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height]; })()`);
    await browser.click(box[0] + (200 * box[2]) / 1024, box[1] + (100 * box[3]) / 768);
    const started = await browser.until("web.log.some((l) => / state game$/.test(l))", 5000);
    check(menu && started, 'kimbrel starts a game on a click on its scaled canvas',
      `canvas ${box.map(Math.round).join(',')}`);
  }

  if (part('keys') && chosen.includes('rozidiz')) {
    // rozidiz's script saved two pilots; a reload of the page (same browser) still has them.
    await browser.open(`${server.url}rozidiz/index.html`);
    const ready = await browser.until('window.web && web.ready', 30000);
    const kept = await browser.eval(`(() => { try {
        return Module.FS.stat('/home/web_user/.local/share/tarvost/Rozidiz/profile.dat').size; }
      catch (e) { return 0; } })()`);
    check(ready && kept > 0, 'rozidiz keeps profile.dat across a reload', `${kept} bytes`);
  }

  // ---- Touch, as on a phone held sideways (844 x 390): each game played by the controls of its
  // touch table (the elements with data-key) and, in the games that take the mouse, by a finger
  // on the picture. What reached the game is read from the page's recording of its input (the
  // recorder's script, as natively) and from the games' traces.
  const touchGames = !part('touch') ? [] : chosen.filter((n) => ['vatrel', 'rozidiz', 'kimbrel', 'orvane'].includes(n));
  if (touchGames.length) {
    for (const n of touchGames) mkdirSync(path.join(shotsOut, n), { recursive: true });
    // Each game in a new browser, as a player's phone opens it.
    let phone = null;
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));
    // The page's point over the game's pixel x, y.
    const onGame = async (x, y) => {
      const r = await phone.eval(`(() => { const r = canvas.getBoundingClientRect();
        return [r.left, r.top, r.width / canvas.width, r.height / canvas.height]; })()`);
      return [r[0] + x * r[2], r[1] + y * r[3]];
    };
    const tapGame = async (x, y, holdMs = 60) => { const [px, py] = await onGame(x, y); await phone.tap(px, py, holdMs); };
    const recorded = async () => (await phone.eval('web.recording() || ""')).split('\n');
    const count = (lines, re) => lines.filter((l) => re.test(l)).length;
    const canvasPixels = () => phone.eval("canvas.toDataURL('image/png').split(',')[1]");
    const opened = async (name, { width = 844, height = 390, inject = null } = {}) => {
      if (phone) await phone.close();
      phone = await launch({ width, height });
      await phone.emulateTouch(width, height);
      if (inject) await phone.send('Page.addScriptToEvaluateOnNewDocument', { source: inject });
      await phone.open(`${server.url}${name}/index.html?record=1&trace=1`);
      const ready = await phone.until('window.web && web.ready && web.touch && web.touch.controls > 0', 30000);
      const shown = ready && await phone.eval("web.touch.shown && !document.getElementById('touch').hidden");
      const keys = ready ? await phone.eval("[...document.querySelectorAll('#touch [data-key]')].map((e) => e.dataset.key).join(' ')") : '';
      check(ready && shown, `${name} on a ${width} x ${height} touch screen shows its touch controls`, keys);
      return ready && shown;
    };
    try {
      if (touchGames.includes('vatrel') && await opened('vatrel')) {
        // Up held lifts the ship; Up and Right held at once by two fingers are both down.
        const trace = () => phone.eval("web.log.filter((l) => /^tick \\d+: /.test(l))");
        await pause(400);
        const at = (await trace()).length;
        await phone.tapOn('#touch [data-key="Up"]', 1000);
        await pause(100);
        // Falling at the start: the thrust turns the fall into a climb.
        const lines = (await trace()).slice(at).map((l) => /vy (-?[\d.]+) .*keys (\d)(\d)(\d)$/.exec(l)).filter(Boolean);
        const held = lines.filter((m) => m[2] === '1').map((m) => Number(m[1]));
        const climb = held.length ? Math.min(...held) : 0;
        check(held.length > 30 && held[0] - climb > 0.3 && climb < 0, "vatrel's Up control, held, lifts the ship",
          `${held.length} ticks held, speed down ${held.length ? held[0] : '?'} -> ${climb} px a tick`);
        await phone.screenshot(path.join(shotsOut, 'vatrel', 'touch-phone.png'));
        const up = await phone.centre('#touch [data-key="Up"]');
        const right = await phone.centre('#touch [data-key="Right"]');
        const at2 = (await trace()).length;
        await phone.touch('touchStart', [[up[0], up[1], 1]]);
        await phone.touch('touchStart', [[up[0], up[1], 1], [right[0], right[1], 2]]);
        await pause(400);
        await phone.touch('touchEnd', []);
        await pause(100);
        const both = (await trace()).slice(at2).filter((l) => / keys 101$/.test(l)).length;
        const after = (await trace()).slice(-1)[0] || '';
        check(both > 5 && / keys 000$/.test(after), 'vatrel takes two controls held at once, and lets both go',
          `${both} ticks with Up and Right; last: ${after}`);
        // A key on a keyboard hides the controls; the next touch shows them again.
        await phone.key('ArrowLeft', 'ArrowLeft', 37, 60);
        const hidden = await phone.until("document.getElementById('touch').hidden", 2000);
        await tapGame(320, 240);
        const back = await phone.until("!document.getElementById('touch').hidden", 2000);
        check(hidden && back, 'vatrel hides its touch controls after a key press, shows them on a touch');
      }
      if (touchGames.includes('rozidiz') && await opened('rozidiz')) {
        // A tap on Profile is one click: the profile screen, and no name entry opened under the
        // finger on it (the game took one press and one release).
        await pause(1500);
        await tapGame(400, 372);
        await pause(1200);
        let rec = await recorded();
        const downs = count(rec, /^mouse down left( -?\d+ -?\d+)?$/), ups = count(rec, /^mouse up left( -?\d+ -?\d+)?$/);
        check(downs === 1 && ups === 1, 'rozidiz takes a tap as one click', `${downs} presses, ${ups} releases`);
        // The pilot named with the device's keyboard: its control focuses the page's text box.
        await tapGame(390, 140);
        await pause(200);
        await phone.tapOn('#touch [data-action="keyboard"]');
        const typing = await phone.until("document.activeElement === document.getElementById('type')", 2000);
        await phone.send('Input.insertText', { text: 'Tess' });
        await pause(150);
        await phone.tapOn('#touch [data-key="Return"]');
        await pause(500);
        const named = await phone.eval(`(() => { try {
          const b = Module.FS.readFile('/home/web_user/.local/share/tarvost/Rozidiz/profile.dat');
          return new TextDecoder('utf-16le').decode(b.subarray(0, b.length & ~1)).includes('Tess'); } catch (e) { return false; } })()`);
        check(typing && named, "rozidiz's pilot is named with the device's keyboard", `keyboard focused ${typing}`);
        // Back, Play, and the level flown: the cart pushed right by its control.
        await tapGame(400, 522);
        await pause(1200);
        await tapGame(400, 316);
        await pause(1000);
        const before = await canvasPixels();
        await phone.tapOn('#touch [data-key="Right"]', 700);
        await phone.tapOn('#touch [data-key="Up"]', 500);
        await pause(600);
        const flown = await canvasPixels();
        const c = await comparePictures(phone, before, flown, 24);
        rec = await recorded();
        check(count(rec, /^key down Right$/) === 1 && count(rec, /^key down Up$/) === 1 && c.differing > 300,
          'rozidiz flies a level by touch', `${c.differing} pixels changed in flight`);
        await phone.screenshot(path.join(shotsOut, 'rozidiz', 'touch-phone.png'));
      }
      if (touchGames.includes('kimbrel')) {
        // The hero's state every 10 ticks, from the game's trace.
        const inject =
          `Object.defineProperty(window, 'Module', { configurable: true, get() { return this._m; },
            set(m) { if (m && m.preRun && !m._hero) { m._hero = true; m.preRun.push(() => { m.ENV.KIMBREL_TRACE_HERO = '10'; }); } this._m = m; } });`;
        {
          if (await opened('kimbrel', { inject })) {
            const menu = await phone.until("web.log.some((l) => / state menu$/.test(l))", 20000);
            await tapGame(200, 100);  // New Game
            const game = await phone.until("web.log.some((l) => / state game$/.test(l))", 10000);
            const rec0 = await recorded();
            check(menu && game && count(rec0, /^mouse down left( -?\d+ -?\d+)?$/) === 1, 'kimbrel starts a game on one tap',
              `${count(rec0, /^mouse down left( -?\d+ -?\d+)?$/)} presses`);
            await pause(500);
            const heroX = async () => {
              const l = (await phone.eval("web.log.filter((l) => / hero /.test(l)).slice(-1)[0] || ''"));
              const m = / hero (-?[\d.]+) /.exec(l);
              return m ? Number(m[1]) : NaN;
            };
            const x0 = await heroX();
            await phone.tapOn('#touch [data-key="Right"]', 700);
            await pause(200);
            const x1 = await heroX();
            // Fire: a finger on the picture aims there and holds the trigger.
            await tapGame(900, 400, 300);
            await pause(200);
            const rec = (await recorded()).slice(rec0.length - 1);
            const aimed = rec.some((l) => { const m = /^mouse move (\d+) (\d+)$/.exec(l); return m && Math.abs(m[1] - 900) < 6 && Math.abs(m[2] - 400) < 6; });
            check(x1 - x0 > 20, 'kimbrel walks right on its control', `hero x ${x0} -> ${x1}`);
            check(aimed && count(rec, /^mouse down left( -?\d+ -?\d+)?$/) === 1 && count(rec, /^mouse up left( -?\d+ -?\d+)?$/) === 1,
              'kimbrel aims where a finger touches and fires while it is held', rec.filter((l) => /^mouse/.test(l)).join('; '));
            await phone.screenshot(path.join(shotsOut, 'kimbrel', 'touch-phone.png'));
          }
        }
      }
      if (touchGames.includes('orvane') && await opened('orvane')) {
        // Turned off the planet, then the engine: the ship takes off (the picture changes).
        await pause(1500);
        const start = await canvasPixels();
        await phone.tapOn('#touch [data-key="Left"]', 900);
        await phone.tapOn('#touch [data-key="Up"]', 700);
        await pause(1500);
        const c = await comparePictures(phone, start, await canvasPixels(), 24);
        const rec = await recorded();
        check(count(rec, /^key down Up$/) === 1 && count(rec, /^key up Up$/) === 1 && c.differing > 1500,
          'orvane takes off on its touch controls', `${c.differing} pixels changed`);
        await phone.screenshot(path.join(shotsOut, 'orvane', 'touch-phone.png'));
      }
      // Held upright the page asks to turn the device and still plays.
      if (touchGames.includes('vatrel')) {
        const ready = await opened('vatrel', { width: 390, height: 844 });
        const asks = ready && await shownText('#turn', phone);
        await pause(500);
        const pressed = await phone.tapOn('#touch [data-key="Up"]', 700);
        const plays = pressed && await phone.until("web.log.some((l) => / keys 100$/.test(l))", 3000);
        const width = await phone.eval('canvas.getBoundingClientRect().width');
        await phone.screenshot(path.join(shotsOut, 'vatrel', 'touch-portrait.png'));
        check(ready && asks && plays && width > 370, 'vatrel held upright asks to turn the device and still plays',
          `note: ${asks}; picture ${Math.round(width)} px wide; pressed ${pressed}, ${plays ? '' : await phone.eval('web.log.slice(-3).join("; ")')}`);
      }
    } finally {
      if (phone) await phone.close();
    }
  }

  // A data pack that does not arrive whole (or a program that does not arrive): the stage says so
  // in plain words with "Try again", the program never starts; once the server gives the file
  // whole, "Try again" starts the game.
  const small = chosen.includes('vatrel') ? 'vatrel' : chosen[0];
  const faults = [
    ['missing', 'its data missing (404)', /missing on the server \(404/],
    ['short', 'its data cut off on the server', /arrived cut off/],
    ['dropped', 'the download of its data broken off', /broke off after/],
    ['damaged', 'its data damaged', /arrived damaged/],
    ['program', 'its program missing (404)', /program \(\w+\.wasm\) could not be loaded/],
  ];
  for (const [mode, what, says] of part('faults') ? faults : []) {
    const page = `${faulty.url}fault/${mode}/${small}/index.html`;
    await browser.open(page);
    const done = await browser.until('window.web && web.done', 20000);
    const seen = await browser.eval(`({ failure: web.failure, frames: web.frames.length,
      started: !!(window.Module && Module.calledRun), link: (document.querySelector('#panel a[href]') || {}).href })`)
      .catch(() => ({}));
    const panel = await shownText('#panel');
    if (mode === 'missing') await browser.screenshot(path.join(shotsOut, small, 'download-failed.png'));
    check(done && says.test(seen.failure || '') && panel && /Try again/.test(panel) && seen.link === page &&
      !seen.started && seen.frames === 0, `${small} with ${what} says so and does not start`,
      `failure: ${seen.failure}; panel: ${panel}; link ${seen.link}; started ${seen.started}`);
    const clicked = /Try again/.test(panel || '') && await browser.clickOn('#panel a');
    const again = clicked && await browser.until('window.web && web.ready && web.failure === null', 30000);
    check(again, `${small} starts on "Try again" once the server mends ${what}`);
  }

  if (part('storage') && chosen.includes('rozidiz')) {
    // No storage in the browser: the game starts, plays (a pilot saved, the script played to its
    // end) and the page says in plain view that saves will not be kept. The player's browser
    // blocking the site's data; a browser with no IndexedDB; a storage that never answers.
    copyFileSync(path.join(here, 'scripts/rozidiz-save.script'), path.join(webOut, 'tests', 'rozidiz-save.script'));
    const savePage = 'rozidiz/index.html?script=../tests/rozidiz-save.script';
    const playsWithout = async (b, what) => {
      await b.open(`${server.url}${savePage}`);
      const done = await b.until('window.web && web.done', 60000);
      const r = await b.eval(`({ code: web.code, storage: web.storage, failure: web.failure,
        shot: !!web.shots['rozidiz-saved.png'], log: web.log.slice(-8) })`).catch(() => ({}));
      const note = await b.eval(`(() => { const e = document.getElementById('notice');
        return e && !e.hidden && e.getBoundingClientRect().height > 0 ? e.querySelector('span').textContent : null; })()`).catch(() => null);
      check(done && r.code === 0 && r.shot && r.storage && note && /Saves will not be kept/.test(note),
        `rozidiz with ${what} plays and says its saves will not be kept`,
        `exit ${r.code}, storage: ${r.storage}, note: ${note && note.trim()}` + (r.code === 0 ? '' : '\n  ' + (r.log || []).join('\n  ')));
      return note;
    };
    const blocked = await launch({ preferences: { profile: { default_content_setting_values: { cookies: 2 } } } });
    try {
      await playsWithout(blocked, 'site data blocked by the browser');
      await blocked.screenshot(path.join(shotsOut, 'rozidiz', 'no-storage.png'));
    } finally {
      await blocked.close();
    }
    const injections = [
      ['no IndexedDB', "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });"],
      ['a storage that never answers', 'IDBFactory.prototype.open = function () { return {}; };'],
    ];
    for (const [what, source] of injections) {
      const { identifier } = await browser.send('Page.addScriptToEvaluateOnNewDocument', { source });
      try {
        await playsWithout(browser, what);
      } finally {
        await browser.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
      }
    }

    // A full storage refuses the save: the game plays on and the page says the save is not kept.
    // (The site's storage emptied first: the saves of the runs above would leave nothing new.)
    const origin = server.url.replace(/\/$/, '');
    await browser.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
    await browser.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
    try {
      await browser.open(`${server.url}${savePage}`);
      const done = await browser.until('window.web && web.done', 60000);
      const r = await browser.eval('({ code: web.code, storage: web.storage, saveError: web.saveError })').catch(() => ({}));
      const note = await shownText('#notice-text');
      check(done && r.code === 0 && r.storage === null && /full/.test(r.saveError || '') && note &&
        /could not be kept/.test(note), 'rozidiz says so when the full storage refuses a save',
        `exit ${r.code}, save error: ${r.saveError}, note: ${note && note.trim()}`);
    } finally {
      await browser.send('Storage.overrideQuotaForOrigin', { origin });
    }
  }

  // The end of each game as its player ends it: the picture stays, dimmed, with "Play again"
  // (which starts the program again in the same page) and "All games".
  const canvasPoint = async (x, y, w, h) => {
    const r = await browser.eval(`(() => { const r = canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()`);
    return [r[0] + (x * r[2]) / w, r[1] + (y * r[3]) / h];
  };
  const quits = {
    vatrel: async () => browser.key('Escape', 'Escape', 27, 300),
    orvane: async () => browser.key('Escape', 'Escape', 27, 300),
    rozidiz: async () => {  // the menu's Quit
      await new Promise((r) => setTimeout(r, 2000));
      const [x, y] = await canvasPoint(400, 552, 800, 600);
      await browser.click(x, y);
    },
    kimbrel: async () => {  // the menu's QUIT
      await browser.until("web.log.some((l) => / state menu$/.test(l))", 20000);
      const [x, y] = await canvasPoint(260, 715, 1024, 768);
      await browser.click(x, y);
    },
  };
  for (const name of part('endings') ? chosen : []) {
    await browser.open(`${server.url}${name}/index.html?trace=1`);
    const ready = await browser.until('window.web && web.ready', 30000);
    await new Promise((r) => setTimeout(r, 500));
    await quits[name]();
    const ended = await browser.until('web.done', 10000);
    await new Promise((r) => setTimeout(r, 300));
    const panel = await shownText('#panel');
    const lit = await pictureLit();
    const links = await browser.eval(`[...document.querySelectorAll('#panel a, #panel button')]
      .map((e) => e.textContent + (e.getAttribute('href') ? '=' + e.getAttribute('href') : '')).join(', ')`);
    await browser.screenshot(path.join(shotsOut, name, 'ended.png'));
    check(ready && ended && (await browser.eval('web.code')) === 0 && lit > 0.02 &&
      links === 'Play again, All games=../index.html', `${name} ends with its picture dimmed and "Play again"`,
      `ended ${ended}, panel: ${panel}; ${(lit * 100).toFixed(1)} % of the picture lit`);
    const again = await browser.clickOn('#panel button') &&
      await browser.until('web.runs === 2 && web.ready && web.frames.length > 30', 30000);
    const shown = again && await browser.eval(`!document.getElementById('canvas').hidden && document.getElementById('panel').hidden`);
    check(again && shown, `${name} starts again on "Play again"`);
    if (name === 'vatrel' && again) {
      // The second run ends as the first did.
      await quits[name]();
      check(await browser.until("web.done && !document.getElementById('panel').hidden", 10000),
        'vatrel ends again after "Play again"');
    }
  }
  if (part('endings') && chosen.includes('vatrel')) {
    // Where the game draws with WebGL (a browser with a GPU; here SDL_RENDER_DRIVER asks for it
    // on the CPU's WebGL), its picture is kept at the end too.
    const source = `Object.defineProperty(window, 'Module', { configurable: true, get() { return this._m; },
      set(m) { if (m && m.preRun && !m._gl) { m._gl = true; m.preRun.push(() => { m.ENV.SDL_RENDER_DRIVER = 'opengles2'; }); } this._m = m; } });`;
    const { identifier } = await browser.send('Page.addScriptToEvaluateOnNewDocument', { source });
    try {
      await browser.open(`${server.url}vatrel/index.html`);
      const ready = await browser.until('window.web && web.ready', 30000);
      const gl = await browser.eval("!Module.webPicture && document.getElementById('canvas').getContext('2d') === null").catch(() => false);
      await new Promise((r) => setTimeout(r, 500));
      await quits.vatrel();
      const ended = await browser.until("web.done && !document.getElementById('panel').hidden", 10000);
      const lit = await pictureLit();
      await browser.screenshot(path.join(shotsOut, 'vatrel', 'ended-webgl.png'));
      check(ready && gl && ended && lit > 0.02, 'vatrel drawn with WebGL ends with its picture dimmed',
        `WebGL ${gl}, ${(lit * 100).toFixed(1)} % of the picture lit`);
    } finally {
      await browser.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    }
  }

  if (part('share') && chosen.includes('vatrel')) {
    // A recorded run shared as a link replays exactly (the same last tick, the same picture at its
    // end), watch-only: Left pressed during the replay does not reach the game (the run never held it).
    const endPicture = "document.getElementById('picture').toDataURL('image/png').split(',')[1]";
    const lastTick = "web.log.filter((l) => /^tick \\d+: /.test(l)).slice(-1)[0] || ''";
    await browser.open(`${server.url}vatrel/index.html?trace=1&record=1`);
    const ready = await browser.until('window.web && web.ready', 30000);
    await new Promise((r) => setTimeout(r, 500));
    await browser.key('ArrowUp', 'ArrowUp', 38, 900);
    await browser.key('ArrowRight', 'ArrowRight', 39, 400);
    await new Promise((r) => setTimeout(r, 700));
    await browser.key('Escape', 'Escape', 27, 100);
    const ended = await browser.until("web.done && !!document.getElementById('share')", 10000);
    const shared = ended && await browser.clickOn('#share') && await browser.until('!!web.shared', 5000);
    const link = shared ? await browser.eval('web.shared') : '';
    const played = ended ? { tick: await browser.eval(lastTick), picture: await browser.eval(endPicture) } : {};
    check(ready && shared && link.includes('#run=') && !link.includes('?'), 'vatrel shares a recorded run as a link',
      `${link.length} characters`);
    if (shared) {
      await browser.open(link.replace('#', '?trace=1#'));
      await browser.until('window.web && web.ready', 30000);
      await browser.key('ArrowLeft', 'ArrowLeft', 37, 300);
      const done = await browser.until('web.done', 60000);
      const replay = { code: await browser.eval('web.code'), tick: await browser.eval(lastTick),
        left: await browser.eval("web.log.filter((l) => / keys .1.$/.test(l)).length"),
        up: await browser.eval("web.log.filter((l) => / keys 1..$/.test(l)).length"),
        picture: await browser.eval(endPicture) };
      const c = await comparePictures(browser, played.picture, replay.picture, 0);
      check(done && replay.code === 0 && replay.up > 20 && replay.left === 0 && replay.tick === played.tick &&
        c.differing === 0, 'vatrel replays the shared run exactly, watch-only',
        `${replay.up} ticks with Up, ${replay.left} with Left, ${c.differing} pixels differ at the end;` +
        ` played: ${played.tick}\n  replay: ${replay.tick}`);
    }
  }

  if (part('offline')) {
    // Installable: Chromium's own check finds nothing missing on the index and on each game page.
    for (const page of ['index.html', ...chosen.map((n) => `${n}/index.html`)]) {
      await browser.open(server.url + page);
      await browser.until("document.readyState === 'complete' && navigator.serviceWorker.controller !== null", 15000);
      const r = await browser.send('Page.getInstallabilityErrors').catch((e) => ({ installabilityErrors: [{ errorId: e.message }] }));
      const errors = r.installabilityErrors.map((e) => e.errorId + (e.errorArguments || []).map((a) => ' ' + a.value).join(''));
      check(errors.length === 0, `${page} is installable`, errors.join(', '));
    }
    // Offline: a game played once plays again when reloaded with its server gone (from a site of
    // its own: the other tests' server stays up).
    const name = chosen.includes('vatrel') ? 'vatrel' : chosen[0];
    const own = await startServer();
    await browser.open(`${own.url}${name}/index.html`);
    const kept = await browser.until('window.web && web.offline', 30000);
    own.stop();
    await new Promise((r) => setTimeout(r, 500));
    await browser.send('Page.reload');
    const plays = await browser.until('window.web && web.ready && web.frames.length > 30', 30000);
    const seen = await browser.eval('({ failure: web.failure, log: web.log.slice(-4) })').catch(() => ({}));
    check(kept && plays, `${name} reloaded with its server gone plays`,
      kept ? (plays ? '' : `${seen.failure}; ${(seen.log || []).join('; ')}`) : 'the page did not keep its files');
  }
} finally {
  server.stop();
  faulty.stop();
  await browser.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
