// Shared by the browser tests and the web bench: the built page served from a
// folder on a free local port, headless Chromium driven by puppeteer-core, and
// the page's small hooks (a node's place on the canvas, its active flag, the
// scene in play).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.wav': 'audio/wav',
  '.ttf': 'font/ttf', '.otf': 'font/otf', '.webmanifest': 'application/manifest+json',
};

// Serves FOLDER on 127.0.0.1; resolves to {url, close}. `close` ends the
// connections the browser keeps open too: the site is gone, as offline.
// `seen` lists the names asked for.
function serve(folder) {
  const seen = [];
  const server = http.createServer((request, response) => {
    seen.push(new URL(request.url, 'http://x').pathname);
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(path.resolve(folder)) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    // As scripts/serve-web: the build's compressed copy where the browser
    // takes it.
    const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                     'Vary': 'Accept-Encoding'};
    let sent = file;
    const accepted = (request.headers['accept-encoding'] || '').split(',').map((e) => e.trim());
    for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepted.includes(name) && fs.existsSync(file + suffix)) {
        headers['Content-Encoding'] = name;
        sent = file + suffix;
        break;
      }
    }
    headers['Content-Length'] = fs.statSync(sent).size;
    response.writeHead(200, headers);
    fs.createReadStream(sent).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, seen,
               close: () => new Promise((done) => {
                 server.close(done);
                 server.closeAllConnections();
               })});
    });
  });
}

// Headless Chromium with software WebGL. CHROMIUM overrides its path.
function launch(options = {}) {
  return puppeteer.launch({
    ...options,
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
  });
}

// Opens the game and waits until it has drawn its first frame; `prepare`
// gets the page before it loads (to change what the browser offers; the
// service worker is passed by, which would answer from its cache instead).
// `browser` is a browser or one of its contexts (a context of its own is a
// second player: its own storage, its own tabs).
async function open(browser, url, viewport = {width: 1280, height: 720}, prepare = null) {
  const page = await browser.newPage();
  if (prepare) await page.setBypassServiceWorker(true);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  page.log = lines;
  await page.setViewport(viewport);
  if (prepare) await prepare(page);
  await page.goto(url);
  await waitForFrame(page);
  return page;
}

async function waitForFrame(page) {
  await page.waitForFunction(() => (window.Module && Module.framesDrawn) > 0, {timeout: 60000});
}

// A node's place in CSS pixels; throws when the page has no such node.
async function nodePoint(page, nodePath) {
  const at = await page.evaluate((p) => {
    const pixel = Module.nodePixel(p);
    return pixel && [pixel[0] / devicePixelRatio, pixel[1] / devicePixelRatio];
  }, nodePath);
  if (!at) throw new Error('no node at ' + nodePath);
  return {x: at[0], y: at[1]};
}

// Some frames of the game (real ones: the page runs on the browser's clock).
async function frames(page, count, timeout = 30000) {
  const until = (await page.evaluate(() => Module.framesRun || 0)) + count;
  await page.waitForFunction((n) => (Module.framesRun || 0) >= n, {polling: 'raf', timeout}, until);
}

// Waits until the picture has stayed the same for `quiet` frames of the game:
// whatever moved (a fade, a scene coming in, a lock opening) has come to rest.
// The page draws a frame only when it differs from the last one.
async function settled(page, {quiet = 10, timeout = 30000} = {}) {
  await page.evaluate(() => { window.settleWatch = {drawn: -1, since: 0}; });
  await page.waitForFunction((n) => {
    const watch = window.settleWatch;
    if (Module.framesDrawn !== watch.drawn) {
      watch.drawn = Module.framesDrawn;
      watch.since = Module.framesRun;
      return false;
    }
    return Module.framesRun - watch.since >= n;
  }, {polling: 'raf', timeout}, quiet);
}

// Reads `read()` once a frame until it gives `expected`; fails with what it
// last gave after `timeout` ms.
async function eventually(page, read, expected, what, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const got = await read();
    if (got === expected) return;
    if (Date.now() > end) {
      throw new Error(`${what}: still ${JSON.stringify(got)}, waited for ${JSON.stringify(expected)}`);
    }
    await frames(page, 1);
  }
}

// A click as the player's: the mouse pressed and let go over the node, or
// with `touch`, a finger's tap on a touch screen; then `settle` frames.
async function click(page, nodePath, {touch = false, settle = 2} = {}) {
  const at = await nodePoint(page, nodePath);
  if (touch) {
    await page.touchscreen.tap(at.x, at.y);
  } else {
    await page.mouse.click(at.x, at.y);
  }
  if (settle) await frames(page, settle);
}

// Waits for the data folder to reach the browser's storage after a commit.
async function flushed(page) {
  await frames(page, 2);
  await page.waitForFunction(() => !Module.dataFlushPending(), {timeout: 30000});
}

// The files of the data folder as the browser's storage keeps them: path -> bytes.
function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/data');
    request.onerror = () => reject(new Error('cannot open the storage'));
    request.onsuccess = () => {
      const database = request.result;
      const files = database.transaction(['FILE_DATA']).objectStore('FILE_DATA');
      const keys = files.getAllKeys();
      const values = files.getAll();
      values.onsuccess = () => {
        const sizes = {};
        keys.result.forEach((key, i) => {
          if (values.result[i].contents) sizes[key] = values.result[i].contents.length;
        });
        database.close();
        resolve(sizes);
      };
    };
  }));
}

module.exports = {serve, launch, open, waitForFrame, nodePoint, frames, settled, eventually, click,
                  flushed, storedFiles};
