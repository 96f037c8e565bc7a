// The site's service worker: what the pages fetch is kept, so that a page reloaded without a
// network still plays. The network comes first (a new build's files, the server's errors, go
// straight to the page); the kept copy answers only when the network does not. The pages also
// put the files they downloaded before this worker ran. One cache per build (its version is
// written in by scripts/build-web): a new build's worker drops the older builds' files.
'use strict';
const CACHE = 'tarvost-@VERSION@';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys())
    if (name.startsWith('tarvost-') && name !== CACHE) await caches.delete(name);
  await self.clients.claim();
})()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      const reply = await fetch(request);
      // Whole files only (no ranges); an address with a query (a script run) is the page's own.
      if (reply.status === 200 && !url.search) {
        const copy = reply.clone();
        caches.open(CACHE).then((c) => c.put(url.pathname, copy)).catch(() => {});
      }
      return reply;
    } catch (e) {
      const kept = await caches.match(url.pathname, { cacheName: CACHE }).catch(() => null) ||
        (url.pathname.endsWith('/') && await caches.match(url.pathname + 'index.html', { cacheName: CACHE }).catch(() => null));
      if (kept) return kept;
      throw e;
    }
  })());
});
