// The page as a phone's app: Chromium finds it installable; once visited, it
// plays with the site gone; a new build served is taken whole at the visit
// after the one that found it, and a build half copied to the server is not
// taken at all.
'use strict';

const assert = require('node:assert');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const web = require('./page.js');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.ESCAPE_SITE || path.join(root, 'build-web'));
const SOUND = 'assets/sounds/music_loop.wav';

// Resolves once the page's service worker has the whole game in its cache.
function kept(page) {
  return page.evaluate(async () => {
    await Module.worker;
    const registration = await navigator.serviceWorker.ready;
    const worker = registration.active;
    if (worker.state !== 'activated') {
      await new Promise((done) => worker.addEventListener('statechange', () => {
        if (worker.state === 'activated') done();
      }));
    }
    return (await caches.keys()).filter((name) => name.startsWith('escape-'));
  });
}

// What the page was served: a mark from its HTML, and a sound's bytes as the
// page fetches them (through the worker, once it is in charge).
function served(page) {
  return page.evaluate(async (sound) => {
    const bytes = new Uint8Array(await (await fetch(sound)).arrayBuffer());
    const mark = document.documentElement.innerHTML.match(/<!-- build (\w+) -->/);
    return {mark: mark ? mark[1] : null, sound: Array.from(bytes.slice(-16)).join(',')};
  }, SOUND);
}

// The new worker's install, once it has ended one way or the other.
function update(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing || registration.waiting;
    if (!worker) return 'none';
    if (worker.state === 'installing') {
      await new Promise((done) => worker.addEventListener('statechange', () => {
        if (worker.state !== 'installing') done();
      }));
    }
    return worker.state;
  });
}

// Another build of the site in FOLDER: its page marked, a sound's last bytes
// changed, the worker written anew by the build's own step.
function rebuild(folder, mark) {
  const html = path.join(folder, 'index.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace(/(<!-- build \w+ -->)?<\/body>/,
                                                               `<!-- build ${mark} --></body>`));
  const sound = path.join(folder, SOUND);
  const bytes = fs.readFileSync(sound);
  bytes[bytes.length - 1] ^= 1;
  fs.writeFileSync(sound, bytes);
  execFileSync('node', [path.join(root, 'src/platform/web/seal_site.js'), '--no-compress',
                        path.join(root, 'src/platform/web/service_worker.js'), folder]);
}

async function toLevel(page) {
  await web.click(page, 'Canvas/Title/NewGame', {touch: true});
  await web.click(page, 'Canvas/Confirm/Yes', {touch: true});
  await page.waitForFunction(() => Module.scene() == 'level', {timeout: 30000});
  await web.settled(page);
}

const PHONE = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

test('installable, and played offline from the second visit', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  const page = await web.open(browser, server.url, PHONE);
  await t.test('Chromium finds nothing against installing it', async () => {
    const session = await page.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const {url, data} = await session.send('Page.getAppManifest');
    const manifest = JSON.parse(data);
    assert.ok(url.endsWith('/manifest.webmanifest'), url);
    assert.strictEqual(manifest.display, 'fullscreen');
    assert.strictEqual(manifest.orientation, 'landscape');
  });

  await t.test('every file of the game is kept, and played with the site gone', async () => {
    assert.strictEqual((await kept(page)).length, 1);
    await page.close();
    await server.close();
    const offline = await web.open(browser, server.url, PHONE);
    assert.ok(await offline.evaluate(() => !!navigator.serviceWorker.controller));
    await toLevel(offline);
    // The sounds come from the cache too: the music of the level plays.
    await web.eventually(offline, () => offline.evaluate(
        () => Module.audioState().some((p) => p.started)), true, 'the music offline');
    const failed = offline.log.filter((line) => /fail|cannot|error/i.test(line));
    assert.deepStrictEqual(failed, []);
    await offline.close();
  });
});

test('a new build is taken whole, a half-copied one not at all', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'escape-site-'));
  // Without the compressed copies: the server sends each file as it is.
  fs.cpSync(site, folder, {recursive: true, filter: (name) => !/\.(br|gz)$/.test(name)});
  rebuild(folder, 'A');
  const server = await web.serve(folder);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  });
  const visit = async () => {
    const page = await web.open(browser, server.url);
    return {page, served: await served(page)};
  };

  const first = await visit();
  await kept(first.page);
  const a = await served(first.page);  // now from the worker
  assert.deepStrictEqual(a, first.served);
  assert.strictEqual(a.mark, 'A');
  await first.page.close();

  await t.test('half a build on the server: the old one stays, whole', async () => {
    const soundA = fs.readFileSync(path.join(folder, SOUND));
    rebuild(folder, 'B');
    fs.writeFileSync(path.join(folder, SOUND), soundA);  // the copy of B stopped short
    const second = await visit();
    assert.deepStrictEqual(second.served, a);
    assert.strictEqual(await update(second.page), 'redundant');
    await second.page.close();
    const third = await visit();
    assert.deepStrictEqual(third.served, a);
    await third.page.close();
    rebuild(folder, 'B');  // B again, this time whole
  });

  await t.test('a whole new build: found at one visit, played at the next', async () => {
    const fourth = await visit();
    assert.deepStrictEqual(fourth.served, a, 'the visit that finds B still plays A');
    assert.strictEqual(await update(fourth.page), 'installed');
    // The new build takes over once the last page of the old one has gone
    // (which the browser learns a moment after the tab closes): the old
    // worker is then retired, as the browser's own view of its workers says.
    const watch = await browser.newPage();
    const session = await watch.createCDPSession();
    const wasActive = new Set();
    const retired = new Promise((resolve) => session.on('ServiceWorker.workerVersionUpdated',
        ({versions}) => {
          for (const v of versions) {
            if (v.status == 'activated') wasActive.add(v.versionId);
            if (v.status == 'redundant' && wasActive.has(v.versionId)) resolve();
          }
        }));
    await session.send('ServiceWorker.enable');
    await fourth.page.close();
    await retired;
    await watch.close();
    const fifth = await visit();
    assert.strictEqual(fifth.served.mark, 'B');
    assert.notStrictEqual(fifth.served.sound, a.sound);
    assert.deepStrictEqual(await kept(fifth.page), [`escape-${buildOf(folder)}`]);
    await toLevel(fifth.page);
    await fifth.page.close();
  });
});

function buildOf(folder) {
  return fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8').match(/BUILD = '(\w+)'/)[1];
}

test('the shipped icons are what make_icons.py draws from the level\'s art', () => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'escape-icons-'));
  try {
    execFileSync('/usr/bin/python3', [path.join(root, 'src/platform/web/make_icons.py'), out]);
    const shipped = path.join(root, 'src/platform/web/icons');
    assert.deepStrictEqual(fs.readdirSync(out).sort(), fs.readdirSync(shipped).sort());
    for (const name of fs.readdirSync(out)) {
      assert.ok(fs.readFileSync(path.join(out, name)).equals(fs.readFileSync(path.join(shipped, name))),
                `${name} differs (run /usr/bin/python3 src/platform/web/make_icons.py and commit it)`);
    }
  } finally {
    fs.rmSync(out, {recursive: true, force: true});
  }
});

test('every compressed copy the build made is its file, and the big files have one', () => {
  const zlib = require('node:zlib');
  const names = [];
  (function walk(dir, prefix) {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      if (entry.isDirectory()) walk(path.join(dir, entry.name), prefix + entry.name + '/');
      else names.push(prefix + entry.name);
    }
  })(site, '');
  for (const name of names.filter((n) => /\.(br|gz)$/.test(n))) {
    const packed = fs.readFileSync(path.join(site, name));
    const bytes = name.endsWith('.br') ? zlib.brotliDecompressSync(packed) : zlib.gunzipSync(packed);
    assert.ok(bytes.equals(fs.readFileSync(path.join(site, name.slice(0, -3)))), name);
  }
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data', 'DejaVuSans.ttf']) {
    assert.ok(names.includes(name + '.br') && names.includes(name + '.gz'), name);
  }
});

test('on a slow network the loading bar fills with the bytes received', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const page = await browser.newPage();
  // The bar's width at every animation frame until the first frame is up.
  await page.evaluateOnNewDocument(() => {
    window.barSeen = [];
    (function watch() {
      const bar = document.getElementById('progress-done');
      if (bar) window.barSeen.push(parseFloat(bar.style.width) || 0);
      if (!(window.Module && Module.framesDrawn)) requestAnimationFrame(watch);
    })();
  });
  await page.emulateNetworkConditions({download: 1000 * 1024, upload: 1000 * 1024, latency: 40});
  await page.goto(server.url);
  await web.waitForFrame(page);
  const seen = await page.evaluate(() => window.barSeen);
  const steps = [...new Set(seen)];
  assert.ok(steps.length >= 5, `the bar took ${steps.length} widths: ${steps.join(' ')}`);
  assert.ok(seen.every((w, i) => i == 0 || w >= seen[i - 1]), 'the bar never goes back');
  assert.ok(seen[seen.length - 1] > 95 && seen[seen.length - 1] <= 100, seen.slice(-3).join(' '));
  assert.ok(seen[0] < 10, seen.slice(0, 3).join(' '));
});

test('the page\'s font has every character of the game\'s texts, and little more', () => {
  const script = `
import sys
sys.path.insert(0, ${JSON.stringify(path.join(root, 'src/platform/web'))})
from fontTools.ttLib import TTFont
import subset_font
wanted = {ord(c) for c in subset_font.characters(${JSON.stringify(path.join(root, 'assets'))})}
have = set(TTFont(${JSON.stringify(path.join(site, 'DejaVuSans.ttf'))}).getBestCmap())
full = set(TTFont(${JSON.stringify(path.join(root, 'assets/fonts/DejaVuSans.ttf'))}).getBestCmap())
print(len(wanted & full - have), len(have - wanted))
`;
  const [missing, extra] = execFileSync('/usr/bin/python3', ['-c', script], {stdio: ['ignore', 'pipe', 'ignore']})
    .toString().trim().split(' ').map(Number);
  assert.strictEqual(missing, 0, 'characters of the texts missing from the page\'s font');
  assert.strictEqual(extra, 0, 'characters in the page\'s font that no text uses');
  assert.ok(fs.statSync(path.join(site, 'DejaVuSans.ttf')).size < 100 * 1024);
});
