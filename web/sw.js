// Keeps the site in the browser's cache so the game plays offline after the first visit.
// Every file is fetched from the network first (a new build shows at once), the cached copy
// serves when the network fails.
const CACHE = 'tuvrina-@TUVRINA_SITE_VERSION@';
const FILES = ['./', 'index.html', 'tuvrina.js', 'tuvrina.wasm', 'tuvrina.data',
               'manifest.webmanifest', 'icon.png', 'icon-192.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.open(CACHE).then((cache) => cache.match(request, {ignoreSearch: true}))
      .then((cached) => cached || Response.error())));
});
