// Keeps the site in the browser's cache so the game plays offline after the first visit.
// The cache is named after the build (a hash of its files): a new build is a new worker, whose
// install fills a new cache and whose activation deletes the older ones.
//
// The page registers the worker once it has its files, so the install's requests are
// revalidations that the server answers with a 304 and no body for every file the page has
// just downloaded: each file travels once. Later, a cached file is asked of the network with
// its cached ETag (If-None-Match): an unchanged file costs a 304 and no body, a changed one
// shows at once, and the cached copy serves when the network fails. The page is one file
// whatever its address's parameters (?trace, ?log=debug): it is kept once, as "./".
const CACHE = 'tuvrina-@TUVRINA_SITE_VERSION@';
const FILES = ['tuvrina.js', 'tuvrina.wasm', 'tuvrina.data', 'manifest.webmanifest',
               'icon.png', 'icon-192.png'];
const PAGE = new URL('./', self.registration.scope).href;

// The page's address without its parameters, for the page under either of its names.
function pageOf(address) {
  const u = new URL(address);
  u.search = u.hash = '';
  return u.href === PAGE || u.href === PAGE + 'index.html';
}
const keyOf = (request) => pageOf(request.url) ? PAGE : request.url;

// The address the open page was loaded from (with its parameters: the one the browser's
// cache holds), else the page's own.
function pageAddress() {
  return self.clients.matchAll({includeUncontrolled: true, type: 'window'})
      .then((list) => list.map((c) => c.url).find(pageOf) || PAGE);
}

// The browser's cache is asked to revalidate what it holds.
const revalidated = (address) => fetch(new Request(address, {cache: 'no-cache'})).then((response) => {
  if (!response.ok) throw new Error(`${address}: ${response.status}`);
  return response;
});

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all([
    ...FILES.map((file) => revalidated(file).then((response) => cache.put(file, response))),
    pageAddress().then(revalidated).then((response) => cache.put(PAGE, response)),
  ])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// A cached file: asked again with its ETag (our own revalidation, past the browser's cache);
// a 304 serves the cached copy. Anything else goes to the network as it is.
async function respond(request, waitUntil) {
  const cache = await caches.open(CACHE);
  const key = keyOf(request);
  const cached = await cache.match(key, {ignoreVary: true});
  const tag = cached && cached.headers.get('ETag');
  let response;
  try {
    response = tag ? await fetch(key, {headers: {'If-None-Match': tag}, cache: 'no-store'})
                   : await fetch(request);
  } catch (error) {
    return cached || (await cache.match(request, {ignoreSearch: true, ignoreVary: true})) ||
           Response.error();
  }
  if (response.status === 304 && cached) return cached;
  if (response.ok && (cached || FILES.some((f) => new URL(f, PAGE).href === key) || key === PAGE))
    waitUntil(cache.put(key, response.clone()));
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(respond(request, (p) => event.waitUntil(p)));
});
