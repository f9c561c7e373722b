// Keeps every file of the game for play without a network: the page, the
// program, the bundle, the font, the sounds, the icons. The list of files and
// their hashes is written in by the build (seal_site.js), so every build has a
// worker of its own, and a new build served is a new worker. That worker fills
// a cache of its own, every file checked against its hash, and takes over only
// once no page of the old build is open: a page is served by one build's
// cache from its first byte to its last sound, never a mix of two.
'use strict';

const BUILD = '@BUILD@';
const FILES = @FILES@;  // name beside the page -> SHA-256 of its bytes
const PREFIX = 'escape-';
const CACHE = PREFIX + BUILD;
const HASH_HEADER = 'X-Escape-Sha256';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A file's response as the build made it: from a cache of an earlier build
// that holds the same bytes (an update downloads only what changed), else
// from the network, the HTTP cache first and then past it if that copy is
// stale (a server half way through taking a new build gives the wrong bytes:
// the install fails and is tried again at the next visit).
async function fileResponse(name, hash) {
  const url = new URL(name, self.registration.scope).href;
  const kept = await caches.match(url);
  if (kept && kept.headers.get(HASH_HEADER) === hash) return kept;
  for (const mode of ['default', 'reload']) {
    const response = await fetch(new Request(url, {cache: mode}));
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const bytes = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== hash) continue;
    // Only the type is kept: the bytes are already decoded, whatever the
    // server's encoding was.
    const type = response.headers.get('Content-Type') || 'application/octet-stream';
    return new Response(bytes, {headers: {'Content-Type': type, [HASH_HEADER]: hash}});
  }
  throw new Error(`${name}: the server's copy is not this build's`);
}

async function fill() {
  // A cache left half full by an install that failed starts again.
  await caches.delete(CACHE);
  const responses = await Promise.all(Object.entries(FILES).map(async ([name, hash]) =>
    [new URL(name, self.registration.scope).href, await fileResponse(name, hash)]));
  const cache = await caches.open(CACHE);
  await Promise.all(responses.map(([url, response]) => cache.put(url, response)));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().catch(async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!(name in FILES)) return;  // not the game's: the network's
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(new URL(name, scope).href);
    return kept || fetch(request);
  })());
});
