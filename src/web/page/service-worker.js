// Keeps the page's files for play without a network. Each build's files live in a cache
// of their own, named by the build (`make web` writes its name below), and a page is
// served from one build's files only: a new build's worker waits until no page of the
// old one is running (the last such page hands over as it goes), then clears the old
// files, so the next visit loads the new build whole, never a mix of the two.
'use strict';
const Build = 'BUILD_NAME';
const CacheName = 'kulibrix-' + Build;
const Files = ['./', 'index.html', 'page.css', 'page.js', 'page_levels.js', 'kulibrix.js', 'kulibrix.wasm', 'kulibrix.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CacheName).then(function (cache) {
    return cache.addAll(Files.map(function (file) { return new Request(file, {cache: 'reload'}); }));
  }).then(function () {
    return self.clients.matchAll({type: 'window', includeUncontrolled: true});
  }).then(function (pages) {
    // With no page open (or none yet served by a worker) nothing can be mixed.
    if (pages.length === 0 || !self.registration.active) return self.skipWaiting();
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith('kulibrix-') && name !== CacheName;
    }).map(function (name) { return caches.delete(name); }));
  }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CacheName).then(function (cache) {
    return cache.match(event.request);
  }).then(function (kept) {
    return kept || fetch(event.request);
  }));
});
