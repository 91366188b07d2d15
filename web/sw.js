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

// Two notes each version keeps in its cache beside the game's files, because the browser may
// stop the worker between two requests and start it afresh with nothing in memory:
// the pages it served ([client id]), which the next version leaves on this one while they stay
// open, and the pages it found open under an earlier version ({client id: cache name}).
const SERVED = new URL("cakeday-pages-served", SCOPE).href;
const PINS = new URL("cakeday-earlier-pages", SCOPE).href;
let pins = null;

async function kept(url, name, empty) {
  const entry = await caches.match(url, {cacheName: name});
  return entry ? await entry.json() : empty;
}

async function keep(url, value) {
  const cache = await caches.open(CURRENT);
  await cache.put(url, new Response(JSON.stringify(value)));
}

async function readPins() {
  if (pins === null) pins = await kept(PINS, CURRENT, {});
  return pins;
}

async function keepPins(next) {
  pins = next;
  await keep(PINS, next);
}

async function notePage(id) {
  if (!id) return;
  const ids = [];
  for (const other of await kept(SERVED, CURRENT, []))
    if (await self.clients.get(other)) ids.push(other);
  ids.push(id);
  await keep(SERVED, ids);
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function fetchChecked(path, expected) {
  // Asked first as "is my copy still current?"; a server whose answer to that was wrong (a file
  // rewritten within a second it dates to the second) is asked once more for the whole file.
  for (const mode of ["no-cache", "reload"]) {
    const response = await fetch(new Request(new URL(path, SCOPE), {cache: mode}));
    if (!response.ok || response.redirected || response.type !== "basic")
      throw new Error(`${path}: ${response.status} ${response.statusText}`);
    const body = await response.arrayBuffer();
    // A server half-way through an upload can hand out a file of another version.
    if (hex(await crypto.subtle.digest("SHA-256", body)) === expected)
      return new Response(body, {status: response.status, statusText: response.statusText,
                                 headers: response.headers});
  }
  throw new Error(`${path}: not the file of version ${VERSION}`);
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

// Deletes the caches of ours that neither this version nor an open page still uses. Run at the
// takeover and then at each request while an older page was open at the takeover, so an old
// cache goes with the first request after its last page closed.
async function tidy() {
  const now = await readPins();
  const alive = {};
  for (const [id, name] of Object.entries(now))
    if (await self.clients.get(id)) alive[id] = name;
  if (Object.keys(alive).length !== Object.keys(now).length) await keepPins(alive);
  const inUse = new Set(Object.values(alive));
  for (const name of await caches.keys())
    if (name.startsWith(PREFIX) && name !== CURRENT && !inUse.has(name)) await caches.delete(name);
}

// The takeover's work, which every request waits for: the browser hands this worker the pages'
// requests as soon as it is activating, before its activate step has even begun.
let takenOver = Promise.resolve();

function activated() {
  const me = self.serviceWorker;
  if (!me || me.state === "activated") return takenOver;
  return new Promise((resolve) => {
    me.addEventListener("statechange", () => {
      if (me.state === "activated" || me.state === "redundant") resolve();
    });
  }).then(() => takenOver);
}

self.addEventListener("activate", (event) => {
  takenOver = (async () => {
    const next = {};
    for (const name of await caches.keys()) {
      if (!name.startsWith(PREFIX) || name === CURRENT) continue;
      for (const id of await kept(SERVED, name, []))
        if (await self.clients.get(id)) next[id] = name;
      // Pages the older version had left on a version older still.
      for (const [id, older] of Object.entries(await kept(PINS, name, {})))
        if ((await caches.has(older)) && (await self.clients.get(id))) next[id] = older;
    }
    await keepPins(next);
    // The other open pages are claimed as this version's: they loaded from the network, which
    // served this version's files (the install has just fetched and checked them).
    const mine = [];
    for (const client of await self.clients.matchAll({type: "window", includeUncontrolled: true}))
      if (!Object.hasOwn(next, client.id)) mine.push(client.id);
    if (mine.length) await keep(SERVED, [...(await kept(SERVED, CURRENT, [])), ...mine]);
    await self.clients.claim();
    await tidy();
  })();
  event.waitUntil(takenOver);
});

async function answer(event, path) {
  if (!Object.hasOwn(FILES, path)) return fetch(event.request);
  await activated();
  // A page being loaded starts on this version, whoever asked for it.
  const name = event.request.mode === "navigate" ? CURRENT
                                                 : (await readPins())[event.clientId] || CURRENT;
  const hit = await caches.match(new URL(path, SCOPE).href, {cacheName: name, ignoreSearch: true});
  return hit || fetch(event.request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  const path = url.pathname.slice(SCOPE.pathname.length) || PAGE;
  if (request.mode === "navigate") event.waitUntil(notePage(event.resultingClientId));
  event.waitUntil(activated().then(readPins).then((p) => (Object.keys(p).length ? tidy() : null)));
  event.respondWith(answer(event, path));
});
