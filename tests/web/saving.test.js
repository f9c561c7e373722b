// The saved game in the browser's storage against what a browser does to it:
// a reload in the very frame a lock shows open, the site's storage cleared
// while the game is played, and two tabs of the game at once (one plays, the
// other says so and can take over; neither ever saves over a newer state).
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const test = require('node:test');
const web = require('./page.js');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.ESCAPE_SITE || path.join(root, 'build-web'));

const tap = (page, node, settle = 2) => web.click(page, node, {touch: true, settle});

async function newGame(page) {
  await tap(page, 'Canvas/Title/NewGame');
  await tap(page, 'Canvas/Confirm/Yes');
  await page.waitForFunction(() => Module.scene() == 'level', {timeout: 30000});
  await web.settled(page);
  for (let i = 0; i < 3; ++i) {
    await tap(page, 'Canvas/Root/Intro/Next');
    await web.settled(page);
  }
}

async function continueGame(page) {
  await web.settled(page);
  await tap(page, 'Canvas/Title/Continue');
  await page.waitForFunction(() => Module.scene() == 'level', {timeout: 30000});
  await web.settled(page);
}

const active = (page, node) => page.evaluate((p) => Module.nodeActive(p), node);

// The page reloaded by itself in the first animation frame in which `node`
// is active.
async function reloadWhenActive(page, node) {
  const reloaded = page.waitForNavigation();
  await page.evaluate((p) => {
    (function check() {
      if (Module.nodeActive(p)) location.reload();
      else requestAnimationFrame(check);
    })();
  }, node);
  await reloaded;
  await web.waitForFrame(page);
}

const DRAWER = 'Canvas/Root/Walls/Wall2/DrawerOpen';

// To the window wall, its lamp on, and the drawer's arrow lock all but solved: its last
// arrow is for the caller to press.
async function drawerAllButLast(page) {
  await tap(page, 'Canvas/Root/Nav/Right');
  await tap(page, 'Canvas/Root/Nav/Right');
  await web.settled(page);
  await tap(page, 'Canvas/Root/Walls/Wall2/LampSwitch');
  await web.settled(page);
  await tap(page, 'Canvas/Root/Walls/Wall2/DrawerClosed');
  await web.settled(page);
  for (const arrow of [0, 0, 1, 2, 2]) await tap(page, `Canvas/Root/Views/DrawerView/Arrow${arrow}`);
}

test('a reload in the frame a lock shows open keeps it open', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch({protocolTimeout: 60000});
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const page = await web.open(browser, server.url);
  await newGame(page);
  await drawerAllButLast(page);
  await tap(page, 'Canvas/Root/Views/DrawerView/Arrow2', 0);
  await reloadWhenActive(page, DRAWER);
  await continueGame(page);
  assert.strictEqual(await active(page, DRAWER), true);
});

const COIN = 'Canvas/Bar/Coin';

async function takeCoin(page) {
  await tap(page, 'Canvas/Root/Walls/Wall0/TipJar');
  await tap(page, 'Canvas/Root/Walls/Wall0/Coin');
  await web.settled(page);
  assert.strictEqual(await active(page, COIN), true, 'the coin is in the bar');
}

const tabState = (page) => page.evaluate(() => ({
  state: Module.tabState || null,
  card: getComputedStyle(document.getElementById('elsewhere')).display != 'none',
  text: document.getElementById('elsewhere-text').textContent,
}));

test('the site\'s storage cleared while the game is played', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch({protocolTimeout: 60000});
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const page = await web.open(browser, server.url);
  await newGame(page);
  await web.flushed(page);
  const session = await page.createCDPSession();
  await session.send('Storage.clearDataForOrigin',
                     {origin: new URL(server.url).origin, storageTypes: 'indexeddb'});
  assert.ok(!(await page.evaluate(() => indexedDB.databases())).some((d) => d.name == '/data'));
  // The next press opens the storage again and writes the whole game to it.
  await takeCoin(page);
  await web.flushed(page);
  const stored = await web.storedFiles(page);
  assert.ok('/data/prefs.sqlite' in stored, JSON.stringify(stored));
  assert.deepStrictEqual(page.log.filter((line) => /closing|cannot|error/i.test(line)), []);
  await page.reload();
  await web.waitForFrame(page);
  await continueGame(page);
  assert.strictEqual(await active(page, COIN), true, 'the press after the clearing was kept');
});

test('two tabs: one plays, the other offers to play here', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch({protocolTimeout: 60000});
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const first = await web.open(browser, server.url);
  await newGame(first);
  await web.flushed(first);
  const second = await web.open(browser, server.url);
  await second.waitForFunction(() => Module.tabState == 'elsewhere', {timeout: 10000});
  assert.deepStrictEqual(await tabState(second), {
    state: 'elsewhere', card: true, text: 'The game is open in another tab.'});
  assert.strictEqual((await tabState(first)).card, false);

  // The first tab plays on, and saves, after the second opened.
  await first.bringToFront();
  await takeCoin(first);
  await web.flushed(first);

  await t.test('play here: the other tab stops saving and says so', async () => {
    await second.bringToFront();
    const reloaded = second.waitForNavigation();
    await second.click('#play-here');
    await reloaded;
    await web.waitForFrame(second);
    await first.waitForFunction(() => Module.tabState == 'stopped', {timeout: 10000});
    assert.deepStrictEqual(await tabState(first), {
      state: 'stopped', card: true,
      text: 'The game is now played in another tab; this one no longer saves.'});
    assert.strictEqual((await tabState(second)).card, false);
    // The second tab plays the newest game: the first tab's last press too.
    await continueGame(second);
    assert.strictEqual(await active(second, COIN), true);
    // The stopped tab is paused and writes nothing more.
    const flushes = await first.evaluate(() => Module.dataFlushes);
    await first.evaluate(() => Module._web_set_hidden(0));
    await second.evaluate(() => new Promise((done) => setTimeout(done, 300)));
    assert.strictEqual(await first.evaluate(() => Module.dataFlushes), flushes);
  });

  await t.test('and back: the first tab takes over again', async () => {
    await tap(second, 'Canvas/Root/Nav/Right');
    await web.settled(second);
    await web.flushed(second);
    await first.bringToFront();
    const reloaded = first.waitForNavigation();
    await first.click('#play-here');
    await reloaded;
    await web.waitForFrame(first);
    await second.waitForFunction(() => Module.tabState == 'stopped', {timeout: 10000});
    await continueGame(first);
    assert.strictEqual(await active(first, 'Canvas/Root/Walls/Wall1'), true);
  });
  await first.close();
  await second.close();
});

test('without the browser\'s locks, a tab never saves over a newer game', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch({protocolTimeout: 60000});
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  // Both tabs play (as in a browser without Web Locks): only the storage's
  // own check is left. The second tab saves as it starts (its launch
  // commits), so the game the first tab loaded is older than the stored one.
  const noLocks = (page) => page.evaluateOnNewDocument(() => {
    Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});
  });
  const first = await web.open(browser, server.url, undefined, noLocks);
  await newGame(first);
  await web.flushed(first);
  const second = await web.open(browser, server.url, undefined, noLocks);
  await web.settled(second);
  await web.flushed(second);
  assert.strictEqual((await tabState(second)).card, false);
  // The first tab's next save (as it comes back to the front, or its press)
  // would be over the second's game: undone, and the tab says it no longer
  // saves, and stops.
  await first.bringToFront();
  await web.click(first, 'Canvas/Root/Nav/Right', {touch: true, settle: 0});
  await first.waitForFunction(() => Module.tabState == 'newer', {timeout: 10000});
  assert.deepStrictEqual(await tabState(first), {
    state: 'newer', card: true,
    text: 'A newer game was saved since this tab opened; this one no longer saves.'});
  await second.bringToFront();
  await continueGame(second);
  assert.strictEqual(await active(second, 'Canvas/Root/Walls/Wall0'), true);
  await tap(second, 'Canvas/Root/Nav/Right');
  await web.flushed(second);
  assert.strictEqual((await tabState(second)).card, false, 'the newer tab saves on');
});
