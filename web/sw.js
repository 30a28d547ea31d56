// The page's service worker: keeps the page's own files so that it opens and plays offline after
// its first visit. Each request goes to the network first, so a new build is taken as soon as it
// is served; the copy kept is answered only when the network fails. Nothing from elsewhere is
// fetched or kept.
'use strict';

const CACHE = 'tessolaverdine-page';
const FILES = ['./', 'index.html', 'page.js', 'page.css', 'demo.js', 'demo.wasm', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      // Only the page's own files are kept, each under its name without the address's parameters.
      const path = new URL(request.url).pathname.split('/').pop() || './';
      if (response.ok && FILES.includes(path)) await cache.put(new URL(request.url).pathname, response.clone());
      return response;
    } catch (e) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw e;
    }
  })());
});
