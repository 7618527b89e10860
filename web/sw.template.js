// The offline cache: every file of the page under a cache named after their content, so a new
// build replaces the old cache whole. The price answer is never cached.
const cacheName = 'tycoon-@CACHE_VERSION@';
// The build splices the page's files into the quoted placeholder: './app.js', './host.js', ...
const files = ['./', '@CACHE_FILES@'];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(files))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names.filter((n) => n.startsWith('tycoon-') && n !== cacheName).map((n) => caches.delete(n)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.startsWith('/v2/'))
    return;
  event.respondWith(
    caches.open(cacheName).then(async (cache) => {
      const cached = await cache.match(request, { ignoreSearch: true });
      if (cached) return cached;
      // Not part of the page (settings.json, say): the network, or a plain 404 offline.
      try {
        return await fetch(request);
      } catch {
        return new Response('', { status: 504, statusText: 'offline' });
      }
    }),
  );
});
