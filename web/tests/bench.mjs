// The browser build's benchmark: what a game frame costs in the page against the same frames of
// the native program (both drawn in software from the same script), and how soon each page is
// ready to play from a local server. Budgets: a page frame at most twice the native one; ready
// within 3 s.
//   node --experimental-websocket web/tests/bench.mjs [GAME...]
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webOut = process.env.WEB_OUT || path.join(root, 'build-web');
const native = path.resolve(process.env.NATIVE || path.join(root, 'build'));
const FRAME_RATIO_BUDGET = 2;
const READY_BUDGET_MS = 3000;

// A few seconds of each game in motion, no shots.
const games = {
  rozidiz: { folder: 'rozidiz', args: [], script: 'wait 1500\nmouse move 400 372\nmouse click left\nwait 4000\n' },
  vatrel: { folder: 'vatrel', args: ['windowed'], script: 'wait 300\nkey down Up\nwait 2500\nkey up Up\nkey down Right\nwait 2000\nkey up Right\n' },
  kimbrel: { folder: 'kimbrel', args: [], script: 'wait 8200\nmouse move 200 100\nmouse click left\nwait 300\nkey down Right\nwait 3000\nkey up Right\nmouse move 900 400\nmouse down left\nwait 2000\nmouse up left\n' },
  orvane: { folder: 'orvane', args: [], script: 'wait 3000\nkey down Left\nwait 900\nkey up Left\nkey down Up\nwait 2500\nkey up Up\nwait 2000\n' },
};
const chosen = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(games);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[s.length >> 1] : NaN; };

// Both draw on the canvas a real window gets (PLATFORM_CANVAS=window, ?canvas=window): a
// player's frame, not a script run's machine-independent one. Both measure a frame's work the
// same way, from the frame's start to the next one's (PLATFORM_FRAME_TIMES natively, the page's
// own report in the browser), past the first second (loading and first-use costs); the best of
// three runs on each side.
function nativeFrameMs(name, g, file) {
  let best = Infinity;
  for (let i = 0; i < 3; ++i) {
    const user = mkdtempSync(path.join(tmpdir(), 'web-bench-'));
    const times = path.join(user, 'frame-times.txt');
    const r = spawnSync(path.join(native, g.folder, name), g.args, {
      cwd: user, timeout: 300000,
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', PLATFORM_SCRIPT: file,
        PLATFORM_CANVAS: 'window', PLATFORM_FRAME_TIMES: times, XDG_DATA_HOME: user },
    });
    const frames = r.status === 0 ? readFileSync(times, 'utf8').split('\n').filter(Boolean).map(Number).slice(60) : [];
    rmSync(user, { recursive: true, force: true });
    if (r.status !== 0) throw new Error(`${name} native run failed (${r.status})`);
    best = Math.min(best, frames.reduce((a, b) => a + b, 0) / Math.max(1, frames.length));
  }
  return best;
}

const server = spawn(process.execPath, [path.join(root, 'web/serve.mjs'), webOut, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((ok) => server.stdout.on('data', (d) => { const m = /serving (\S+)/.exec(String(d)); if (m) ok(m[1]); }));
const browser = await launch();
const rows = [];
let over = 0;
try {
  mkdirSync(path.join(webOut, 'tests'), { recursive: true });
  for (const name of chosen) {
    const g = games[name];
    const file = path.join(webOut, 'tests', `bench-${name}.script`);
    writeFileSync(file, g.script);
    const nativeMs = nativeFrameMs(name, g, file);

    // Ready to play: a page without a script, from a fresh profile's first load... (each page
    // once, cold, then warm as a returning player).
    await browser.open('about:blank');
    await browser.send('Network.enable');
    await browser.send('Network.setCacheDisabled', { cacheDisabled: true });
    await browser.open(`${url}${name}/index.html`);
    await browser.until('window.web && web.ready', 30000);
    const readyMs = await browser.eval('web.readyMs');
    await browser.send('Network.setCacheDisabled', { cacheDisabled: false });

    let pageMs = Infinity, steady = [];
    for (let run = 0; run < 3; ++run) {
      await browser.open(`${url}${name}/index.html?script=../tests/bench-${name}.script&canvas=window`);
      await browser.until('window.web && web.done', 240000);
      const frames = await browser.eval('web.frames');
      const these = frames.slice(60);
      const ms = these.reduce((a, b) => a + b, 0) / Math.max(1, these.length);
      if (ms < pageMs) [pageMs, steady] = [ms, these];
    }
    const ratio = pageMs / nativeMs;
    const ok = ratio <= FRAME_RATIO_BUDGET && readyMs <= READY_BUDGET_MS;
    if (!ok) ++over;
    rows.push({ name, nativeMs, pageMs, pageMedian: median(steady), ratio, readyMs, ok });
    rmSync(file);
  }
} finally {
  await browser.close();
  server.kill('SIGTERM');
}
console.log('game      native ms/frame  page ms/frame (median)  ratio (budget 2)  ready ms (budget 3000)');
for (const r of rows)
  console.log(`${r.name.padEnd(9)} ${r.nativeMs.toFixed(2).padStart(15)}  ${r.pageMs.toFixed(2).padStart(13)} (${r.pageMedian.toFixed(2)})` +
    `  ${r.ratio.toFixed(2).padStart(16)}  ${r.readyMs.toFixed(0).padStart(22)}  ${r.ok ? 'ok' : 'OVER BUDGET'}`);
process.exit(over ? 1 : 0);
