// A static file server for build-web/ on 127.0.0.1 (./play web, the browser test, the benchmark).
// node web/serve.mjs FOLDER [PORT]: serves FOLDER's files and nothing outside it; PORT 0 (the
// default) takes a free port. Prints "serving http://127.0.0.1:PORT/" once it listens.
// Where the build left a compressed copy beside a file (FILE.br, FILE.gz) and the browser takes
// that encoding, the copy is sent with Content-Encoding (brotli first).
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
};

const server = createServer(async (req, res) => {
  let file;
  try {
    const url = new URL(req.url, 'http://127.0.0.1');
    file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  try {
    let stat = await fs.stat(file);
    if (stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = await fs.stat(file);
    }
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
    };
    const accepted = String(req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    let send = file;
    for (const [encoding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!accepted.includes(encoding)) continue;
      const copy = await fs.stat(file + ext).catch(() => null);
      if (!copy || !copy.isFile()) continue;
      send = file + ext;
      Object.assign(headers, { 'Content-Encoding': encoding, 'Content-Length': copy.size });
      break;
    }
    if (/\.(js|wasm|data|json|html|css|txt)$/.test(file)) headers.Vary = 'Accept-Encoding';
    res.writeHead(200, headers);
    if (req.method === 'HEAD') res.end();
    else createReadStream(send).pipe(res);
  } catch {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
  }
});
server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
server.on('error', (e) => {
  console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
