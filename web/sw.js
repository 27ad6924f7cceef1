'use strict';

// The page's service worker: it keeps this build's files in a cache of their own, so that
// the page (installed or not) opens and runs without its server after one visit. It serves
// those files and nothing else from the cache, and fetches nothing itself but them.
//
// scripts/build-web.sh writes the two lines below: the build's version, a digest of the
// page's files, and the files themselves ('./' being index.html), each with the digest of
// its content; a file that differs (a deployment copied in part) fails the installation,
// and the version in use stays until the whole new one is there. A new build is a new
// sw.js, which the browser installs beside the running one: it fills a new cache, waits
// until no window of the old version is open and then, on the next start, takes over and
// deletes the old cache.
const version = 'unbuilt';
const files = [];

const prefix = `remeter ${self.registration.scope} `;
const cacheName = prefix + version;
const index = new URL('./', self.registration.scope).href;
const kept = new Set(files.map(([file]) => new URL(file, self.registration.scope).href));

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache: a new version must not be filled with the old files.
  // A version that cannot be fetched whole leaves no cache behind.
  event.waitUntil(caches.open(cacheName)
      .then((cache) => cache.addAll(files.map(([file, integrity]) => new Request(file, {cache: 'no-cache', integrity}))))
      .catch((error) => caches.delete(cacheName).then(() => Promise.reject(error))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith(prefix) && name !== cacheName)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The page's own files from the cache, index.html under any of its names; everything
// else as if there were no service worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.hash = '';
  if (request.mode === 'navigate') url.search = '';
  const key = url.href === `${index}index.html` ? index : url.href;
  if (!kept.has(key)) return;
  event.respondWith(caches.open(cacheName)
      .then((cache) => cache.match(key))
      .then((cached) => cached || fetch(request)));
});
