// Drives headless Chromium (Debian's) over its DevTools protocol, with no package beyond node:
// opens a page, waits for what the page's window.web reports, sends keys and clicks as a player
// would (to the page, not into the program), reads shots and compares pictures in the page.
// Needs node's WebSocket (node --experimental-websocket on node 20).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, existsSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// preferences: the new profile's settings (Chromium's Preferences file), as a player's own.
export async function launch({ width = 1280, height = 900, preferences = null } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'web-test-'));
  if (preferences) {
    mkdirSync(path.join(profile, 'Default'));
    writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
  }
  // The flags known to work as root on these machines, a new empty profile each time. Sound
  // waits for the player's first key or click, as in a desktop browser (headless Chromium would
  // start it at once; "user-gesture-required" holds only frames of other sites).
  const proc = spawn('chromium', [
    '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=document-user-activation-required', `--window-size=${width},${height}`,
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });  // its own group: its helpers end with it
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const portFile = path.join(profile, 'DevToolsActivePort');
  // The file can be there before its port is written in it (a busy machine shows it).
  const readPort = () => (existsSync(portFile) ? readFileSync(portFile, 'utf8').split('\n')[0].trim() : '');
  let port = '';
  for (let i = 0; i < 300 && !/^[0-9]+$/.test(port = readPort()); ++i) await sleep(100);
  if (!/^[0-9]+$/.test(port)) {
    proc.kill('SIGKILL');
    throw new Error('chromium did not start:\n' + stderr.slice(-2000));
  }
  let target;
  for (let i = 0; i < 50 && !target; ++i) {
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    target = list.find((t) => t.type === 'page');
    if (!target) await sleep(100);
  }
  const ws = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((ok, bad) => { ws.onopen = ok; ws.onerror = () => bad(new Error('no DevTools connection')); });
  let next = 1;
  const waiting = new Map();
  // What the page said on its console and what it threw, for the report of a failed run.
  const consoleLines = [];
  ws.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.method === 'Runtime.consoleAPICalled') {
      consoleLines.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    } else if (msg.method === 'Runtime.exceptionThrown') {
      const d = msg.params.exceptionDetails;
      consoleLines.push('uncaught: ' + ((d.exception && d.exception.description) || d.text));
    }
    if (consoleLines.length > 500) consoleLines.splice(0, 250);
    if (msg.id && waiting.has(msg.id)) {
      const { ok, bad } = waiting.get(msg.id);
      waiting.delete(msg.id);
      if (msg.error) bad(new Error(msg.error.message));
      else ok(msg.result);
    }
  };
  const send = (method, params = {}) => new Promise((ok, bad) => {
    const id = next++;
    waiting.set(id, { ok, bad });
    ws.send(JSON.stringify({ id, method, params }));
  });
  await send('Page.enable');
  await send('Runtime.enable');
  const browser = {
    send,
    console: consoleLines,
    async open(url) { await send('Page.navigate', { url }); },
    async eval(expression) {
      const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error('in the page: ' + JSON.stringify(r.exceptionDetails).slice(0, 500));
      return r.result.value;
    },
    // Waits until expression is true in the page (polled), for at most ms.
    async until(expression, ms) {
      const end = Date.now() + ms;
      while (Date.now() < end) {
        try { if (await browser.eval(expression)) return true; } catch { /* page loading */ }
        await sleep(100);
      }
      return false;
    },
    // A key as a player presses it: down, held for holdMs, up (key: DOM key, code: DOM code).
    async key(key, code, keyCode, holdMs = 80) {
      const base = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
      await send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...base });
      await sleep(holdMs);
      await send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
    },
    async click(x, y) {
      await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
      await send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
      await sleep(60);
      await send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
    },
    // A click on the middle of the element a selector names; false when it is not shown.
    async clickOn(selector) {
      const at = await browser.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
        if (!e || !e.getClientRects().length) return null;
        const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
      if (!at) return false;
      await browser.click(at[0], at[1]);
      return true;
    },
    // A phone or tablet: its screen (CSS pixels), touch events and a finger as the pointer.
    async emulateTouch(width, height, scale = 2) {
      await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
      await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    },
    // Fingers as a touch screen gives them: type touchStart, touchMove, touchEnd; points: [x, y, id].
    async touch(type, points) {
      await send('Input.dispatchTouchEvent', {
        type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
      });
    },
    // The middle of the element a selector names, or null when it is not shown.
    async centre(selector) {
      return browser.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
        if (!e || !e.getClientRects().length) return null;
        const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    },
    // A finger on the element a selector names, held for holdMs (false when it is not shown).
    async tapOn(selector, holdMs = 60, id = 1) {
      const at = await browser.centre(selector);
      if (!at) return false;
      await browser.touch('touchStart', [[at[0], at[1], id]]);
      await sleep(holdMs);
      await browser.touch('touchEnd', []);
      return true;
    },
    // A finger at x, y of the page, held for holdMs.
    async tap(x, y, holdMs = 60) {
      await browser.touch('touchStart', [[x, y, 1]]);
      await sleep(holdMs);
      await browser.touch('touchEnd', []);
    },
    // The page as shown, as a PNG file.
    async screenshot(file) {
      const shot = await send('Page.captureScreenshot', { format: 'png' });
      writeFileSync(file, Buffer.from(shot.data, 'base64'));
    },
    async close() {
      try { ws.close(); } catch { /* gone */ }
      const group = (signal) => { try { process.kill(-proc.pid, signal); } catch { /* gone */ } };
      group('SIGTERM');
      await new Promise((r) => { proc.once('exit', r); setTimeout(r, 3000); });
      await sleep(300);
      group('SIGKILL');
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch (e) {
        console.warn(`the browser profile ${profile} is left: ${e.message}`);
      }
    },
  };
  return browser;
}

// Compares two PNGs (base64) in the page: count of pixels whose channels differ by more than
// tolerance, the largest difference, and both sizes.
export async function comparePictures(browser, aBase64, bBase64, tolerance) {
  return browser.eval(`(async () => {
    async function pixels(b64) {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d', { willReadFrequently: true });
      g.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
    }
    const a = await pixels(${JSON.stringify(aBase64)}), b = await pixels(${JSON.stringify(bBase64)});
    if (a.w !== b.w || a.h !== b.h) return { size: [a.w, a.h, b.w, b.h], differing: -1, largest: 255 };
    let differing = 0, largest = 0;
    for (let i = 0; i < a.d.length; i += 4) {
      let m = 0;
      for (let k = 0; k < 3; ++k) m = Math.max(m, Math.abs(a.d[i + k] - b.d[i + k]));
      if (m > ${tolerance}) ++differing;
      largest = Math.max(largest, m);
    }
    return { size: [a.w, a.h], differing, largest };
  })()`);
}
