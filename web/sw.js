// Cake Day's service worker: after one visit the game starts with the network off.
//
// Every file of the game is fetched once, checked against the hash the build wrote down for it
// and kept in a cache named after this version; the game is then served from that cache, and
// from the network only what the cache does not hold. A new version is fetched whole into a new
// cache while the old one goes on serving; only when every file of it has arrived and matches
// does it take over, and then a page that was already open keeps the old version's files for as
// long as it stays open, so no page ever runs old and new files together.
//
// scripts/web/package.sh writes the lines between the two markers for each build.
// package:begin
const VERSION = "unpackaged";
const PAGE = "index.html";
const FILES = {};
// package:end

const SCOPE = new URL(self.registration.scope);
const PREFIX = `cakeday:${SCOPE.pathname}:`;
const CURRENT = PREFIX + VERSION;
// When a cache took over, so that of two old versions still in use the newer is known.
const TOOK_OVER = new URL("cakeday-took-over", SCOPE).href;

// Pages that were open under an earlier version, and that version's cache.
const earlier = new Map();

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function fetchChecked(path, expected) {
  const response = await fetch(new Request(new URL(path, SCOPE), {cache: "no-cache"}));
  if (!response.ok || response.redirected || response.type !== "basic")
    throw new Error(`${path}: ${response.status} ${response.statusText}`);
  const body = await response.arrayBuffer();
  const got = hex(await crypto.subtle.digest("SHA-256", body));
  // A server half-way through an upload can hand out a file of another version.
  if (got !== expected) throw new Error(`${path}: not the file of version ${VERSION}`);
  return new Response(body, {status: response.status, statusText: response.statusText,
                             headers: response.headers});
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const paths = Object.keys(FILES);
    const responses = await Promise.all(paths.map((p) => fetchChecked(p, FILES[p])));
    await caches.delete(CURRENT);
    const cache = await caches.open(CURRENT);
    await Promise.all(paths.map((p, i) => cache.put(new URL(p, SCOPE).href, responses[i])));
    await self.skipWaiting();
  })());
});

async function tookOver(name) {
  const mark = await caches.match(TOOK_OVER, {cacheName: name});
  return mark ? Number(await mark.text()) : 0;
}

// Deletes the caches of ours that neither this version nor an open page still uses.
async function tidy() {
  for (const [id] of earlier)
    if (!(await self.clients.get(id))) earlier.delete(id);
  const inUse = new Set(earlier.values());
  for (const name of await caches.keys())
    if (name.startsWith(PREFIX) && name !== CURRENT && !inUse.has(name)) await caches.delete(name);
}

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CURRENT);
    await cache.put(TOOK_OVER, new Response(String(Date.now())));
    // Before the claim, the pages this registration controls are the earlier version's.
    const open = await self.clients.matchAll({type: "window"});
    const older = (await caches.keys()).filter((n) => n.startsWith(PREFIX) && n !== CURRENT);
    let newest = null;
    let newestAt = -1;
    for (const name of older) {
      const at = await tookOver(name);
      if (at > newestAt) [newest, newestAt] = [name, at];
    }
    if (newest)
      for (const client of open) earlier.set(client.id, newest);
    await self.clients.claim();
    await tidy();
  })());
});

async function answer(event, path) {
  const name = earlier.get(event.clientId) || CURRENT;
  const hit = await caches.match(new URL(path, SCOPE).href, {cacheName: name, ignoreSearch: true});
  return hit || fetch(event.request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  const path = url.pathname.slice(SCOPE.pathname.length) || PAGE;
  if (request.mode === "navigate") event.waitUntil(tidy());
  event.respondWith(answer(event, path));
});
