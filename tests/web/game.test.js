// The game in headless Chromium, played through real input events (the mouse
// for some steps, a touch screen for others): the title, a new game, the walls,
// an item picked up and used, a lock solved; the canvas compared with the
// native renderer's pictures of the same moments; a reload continues where the
// player was, and a muted game stays muted; a held button is drawn darker.
//   node --test tests/web/  (ESCAPE_NATIVE=build/escape ESCAPE_SITE=build-web)
'use strict';

const assert = require('node:assert');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const web = require('./page.js');

const root = path.resolve(__dirname, '../..');
const native = path.resolve(process.env.ESCAPE_NATIVE || path.join(root, 'build/escape'));
const site = path.resolve(process.env.ESCAPE_SITE || path.join(root, 'build-web'));

// A pixel differs when one of its channels is off by more than this: the
// browser's and FreeType's glyph edges and rounding differ a little.
const CHANNEL_TOLERANCE = 40;
// The share of differing pixels a picture may have and still be the same.
const SAME_PICTURE = 0.02;

// The walk: clicks by node path (touch: a finger's tap), waits in seconds, and
// pictures taken at the same moments in the browser and by the native runner.
const WALK = [
  {shot: 'title', wait: 1.5},
  {click: 'Canvas/Title/NewGame'},
  {click: 'Canvas/Confirm/Yes', touch: true},
  {wait: 1.2},
  {scene: 'level'},
  {click: 'Canvas/Root/Intro/Next', touch: true},
  {click: 'Canvas/Root/Intro/Next', touch: true},
  {click: 'Canvas/Root/Intro/Next'},
  {wait: 1.2},
  {active: 'Canvas/Root/Intro', is: false},
  {click: 'Canvas/Root/Nav/Right', touch: true},
  {click: 'Canvas/Root/Nav/Right', touch: true},
  {active: 'Canvas/Root/Walls/Wall2', is: true},
  {click: 'Canvas/Root/Walls/Wall2/LampSwitch'},
  {active: 'Canvas/Root/Walls/Wall2/LampLight', is: true},
  {shot: 'wall2', wait: 0.5},
  // The drawer's arrow lock: down, right, left, up.
  {click: 'Canvas/Root/Walls/Wall2/DrawerClosed', touch: true},
  {click: 'Canvas/Root/Views/DrawerView/Arrow0', touch: true},
  {click: 'Canvas/Root/Views/DrawerView/Arrow0', touch: true},
  {click: 'Canvas/Root/Views/DrawerView/Arrow1', touch: true},
  {click: 'Canvas/Root/Views/DrawerView/Arrow2', touch: true},
  {click: 'Canvas/Root/Views/DrawerView/Arrow2', touch: true},
  {click: 'Canvas/Root/Views/DrawerView/Arrow2', touch: true},
  {wait: 0.8},
  {active: 'Canvas/Root/Walls/Wall2/DrawerOpen', is: true},
  {active: 'Canvas/Root/Views/DrawerView', is: false},
  // The screwdriver, taken from the drawer and used on the vent.
  {click: 'Canvas/Root/Walls/Wall2/Screwdriver'},
  {texture: 'Canvas/CloseUp', is: 'screwdriver'},
  {click: 'Canvas/Root/Walls/Wall2/VentScrews'},
  {active: 'Canvas/Root/Walls/Wall2/VentOpen', is: true},
  {shot: 'vent-open', wait: 0.5},
];

function nativeScript(dir) {
  const lines = ['#! assets assets', '#! scene start', 'screen 1280 720'];
  for (const step of WALK) {
    if (step.click) lines.push('click ' + step.click);
    if (step.wait) lines.push('wait ' + step.wait);
    if (step.shot) lines.push('screenshot ' + path.join(dir, step.shot + '.png'));
    if (step.scene) lines.push('expect scene ' + step.scene);
    if (step.active) lines.push(`expect active ${step.active} ${step.is}`);
  }
  return lines.join('\n') + '\n';
}

// The native pictures of the walk, taken once.
function nativeShots() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'escape-web-shots-'));
  const script = path.join(dir, 'walk.script');
  fs.writeFileSync(script, nativeScript(dir));
  execFileSync(native, ['--headless', '--script', script, '--assets', path.join(root, 'assets'),
                        '--data-dir', path.join(dir, 'data')], {stdio: 'pipe'});
  return dir;
}

// The share of pixels that differ between two PNGs, decoded by the browser.
async function difference(browser, a, b) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (a, b, tolerance) => {
      async function pixels(base64) {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const blob = new Blob([bytes], {type: 'image/png'});
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const c = canvas.getContext('2d');
        c.drawImage(bitmap, 0, 0);
        return c.getImageData(0, 0, bitmap.width, bitmap.height);
      }
      const pa = await pixels(a);
      const pb = await pixels(b);
      if (pa.width != pb.width || pa.height != pb.height) return 1;
      let differing = 0;
      for (let i = 0; i < pa.data.length; i += 4) {
        for (let k = 0; k < 3; ++k) {
          if (Math.abs(pa.data[i + k] - pb.data[i + k]) > tolerance) { ++differing; break; }
        }
      }
      return differing / (pa.width * pa.height);
    }, Buffer.from(a).toString('base64'), Buffer.from(b).toString('base64'), CHANNEL_TOLERANCE);
  } finally {
    await page.close();
  }
}

// The mean of the red, green and blue of a PNG's pixels, decoded by the
// browser in `page` itself (another page would come to the front and hide it).
function meanLevel(page, png) {
  return page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const c = canvas.getContext('2d');
    c.drawImage(bitmap, 0, 0);
    const data = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let sum = 0;
    for (let i = 0; i < data.length; i += 4) sum += data[i] + data[i + 1] + data[i + 2];
    return sum / (data.length / 4 * 3);
  }, Buffer.from(png).toString('base64'));
}

// The browser runs on real time, the native runner on its own clock: where the
// native script waits, the page waits for the picture to come to rest, and
// each check waits (with a generous limit) for what it expects.
async function play(page, steps, shots) {
  for (const step of steps) {
    const where = JSON.stringify(step);
    if (step.click) await web.click(page, step.click, {touch: !!step.touch});
    if (step.wait) await web.settled(page);
    if (step.shot) shots[step.shot] = await page.screenshot();
    if (step.scene) {
      await web.eventually(page, () => page.evaluate(() => Module.scene()), step.scene, where);
    }
    if (step.active) {
      await web.eventually(page, () => page.evaluate((p) => Module.nodeActive(p), step.active),
                           step.is, where);
    }
    if (step.texture) {
      await web.eventually(page, async () => path.basename(
          await page.evaluate((p) => Module.nodeTexture(p), step.texture)), step.is, where);
    }
  }
}

test('the game in Chromium', async (t) => {
  const shotDir = nativeShots();
  const server = await web.serve(site);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
    fs.rmSync(shotDir, {recursive: true, force: true});
  });

  const page = await web.open(browser, server.url);
  const shots = {};

  await t.test('title, new game, walls, an item used, a lock solved', async () => {
    await play(page, WALK, shots);
  });

  await t.test('the music and the buttons\' sounds reach the speakers', async () => {
    // Something is heard (the mix's samples are not all silent), and some
    // one-shot was started by the walk's presses.
    await web.eventually(page, () => page.evaluate(() => Module.audioLevel() > 0.001), true,
                         'a sound in the mix');
    const players = await page.evaluate(() => Module.audioState());
    assert.ok(players.some((p) => p.started && !p.muted), JSON.stringify(players));
    assert.ok(players.some((p) => p.shotsStarted > 0), JSON.stringify(players));
  });

  await t.test('the canvas shows what the native renderer draws', async (t) => {
    for (const name of ['title', 'wall2', 'vent-open']) {
      const expected = fs.readFileSync(path.join(shotDir, name + '.png'));
      const share = await difference(browser, shots[name], expected);
      t.diagnostic(`${name}: ${(share * 100).toFixed(2)}% of pixels differ`);
      // ESCAPE_WEB_SHOTS=DIR keeps both pictures for a look.
      if (process.env.ESCAPE_WEB_SHOTS) {
        fs.mkdirSync(process.env.ESCAPE_WEB_SHOTS, {recursive: true});
        fs.writeFileSync(path.join(process.env.ESCAPE_WEB_SHOTS, name + '-chromium.png'), shots[name]);
        fs.copyFileSync(path.join(shotDir, name + '.png'),
                        path.join(process.env.ESCAPE_WEB_SHOTS, name + '-native.png'));
      }
      assert.ok(share <= SAME_PICTURE, `${name}: ${(share * 100).toFixed(2)}% of pixels differ`);
    }
    // The comparison sees a wrong picture: the title is not the window wall.
    const wrong = await difference(browser, shots.title,
                                   fs.readFileSync(path.join(shotDir, 'wall2.png')));
    assert.ok(wrong > SAME_PICTURE * 5, `title against wall2: only ${wrong} differ`);
  });

  await t.test('the saved game in the browser\'s storage stays the size of the data', async () => {
    // The walk's presses each committed; the store's log is folded at every
    // commit, so it is empty, its index is in the program's memory, not a
    // file, and the whole folder stays small.
    await web.flushed(page);
    const sizes = await web.storedFiles(page);
    assert.strictEqual(sizes['/data/prefs.sqlite-wal'] || 0, 0, JSON.stringify(sizes));
    assert.ok(!('/data/prefs.sqlite-shm' in sizes), JSON.stringify(sizes));
    const total = Object.values(sizes).reduce((a, b) => a + b, 0);
    assert.ok(total < 256 * 1024, JSON.stringify(sizes));
  });

  await t.test('a reload continues where the player was', async () => {
    await web.flushed(page);
    await page.reload();
    await web.waitForFrame(page);
    await web.settled(page);
    await play(page, [
      {click: 'Canvas/Title/Continue', touch: true},
      {wait: 1.2},
      {scene: 'level'},
      {active: 'Canvas/Root/Intro', is: false},
      {active: 'Canvas/Root/Walls/Wall2', is: true},
      {active: 'Canvas/Root/Walls/Wall2/DrawerOpen', is: true},
      {active: 'Canvas/Root/Walls/Wall2/VentOpen', is: true},
    ], shots);
  });

  await t.test('a muted game stays muted after a reload', async () => {
    await page.reload();
    await web.waitForFrame(page);
    await web.settled(page);
    await play(page, [{texture: 'Canvas/Title/Sound', is: 'sound_on'},
                      {click: 'Canvas/Title/Sound'},
                      {texture: 'Canvas/Title/Sound', is: 'sound_off'}], shots);
    await web.flushed(page);
    await page.reload();
    await web.waitForFrame(page);
    await web.settled(page);
    await play(page, [{texture: 'Canvas/Title/Sound', is: 'sound_off'}], shots);
    // The first tap lets the page sound: the music then plays, silently.
    await web.click(page, 'Canvas/Title/Continue', {touch: true});
    await web.eventually(page, () => page.evaluate(
        () => Module.audioState().some((p) => p.started)), true, 'music started');
    const players = await page.evaluate(() => Module.audioState());
    assert.ok(players.every((p) => p.muted), JSON.stringify(players));
    await page.evaluate(() => Module.audioLevel());  // its meter listens from now on
    await web.frames(page, 10);
    assert.strictEqual(await page.evaluate(() => Module.audioLevel()), 0);
  });

  await t.test('an address opens in a new tab', async () => {
    // Another player's (a browser context of its own): this player's tab
    // already plays.
    const other = await web.open(await browser.createBrowserContext(), server.url);
    // The new tab (not the service worker of the other player's context).
    const opened = new Promise((resolve) => {
      const created = (target) => {
        if (target.type() != 'page') return;
        browser.off('targetcreated', created);
        resolve(target);
      };
      browser.on('targetcreated', created);
    });
    await web.settled(other);
    await web.click(other, 'Canvas/Title/More');
    // The new tab comes to the front: this page is hidden and the game pauses.
    await web.click(other, 'Canvas/MorePanel/Privacy', {touch: true, settle: 0});
    const tab = await opened;
    assert.strictEqual(tab.type(), 'page');
    const urls = await other.evaluate(() => Module.openedUrls);
    assert.strictEqual(urls.length, 1);
    assert.match(urls[0], /^https?:\/\//);
    const page = await tab.page();
    if (page) await page.close();
    await other.close();
  });

  await t.test('a held button is drawn darker until it is let go', async () => {
    // The pointer goes down on a title button and stays down, with the mouse
    // and with a finger; then it is let go away from the button, so nothing
    // is clicked.
    // Another player's (a browser context of its own): this player's tab
    // already plays.
    const other = await web.open(await browser.createBrowserContext(), server.url);
    try {
      await web.settled(other);
      const at = await web.nodePoint(other, 'Canvas/Title/Settings');
      const clip = {x: at.x - 40, y: at.y - 10, width: 80, height: 20};
      const away = {x: at.x, y: at.y - 150};
      // ESCAPE_WEB_SHOTS=DIR keeps the page at each step for a look.
      const level = async (name) => {
        if (process.env.ESCAPE_WEB_SHOTS) {
          fs.mkdirSync(process.env.ESCAPE_WEB_SHOTS, {recursive: true});
          await other.screenshot({path: path.join(process.env.ESCAPE_WEB_SHOTS, name + '.png')});
        }
        return meanLevel(other, await other.screenshot({clip}));
      };
      const released = await level('released');
      const pointers = [
        {name: 'mouse', down: async () => {
          await other.mouse.move(at.x, at.y);
          await other.mouse.down();
          return async () => {
            await other.mouse.move(away.x, away.y);
            await other.mouse.up();
          };
        }},
        {name: 'finger', down: async () => {
          const touch = await other.touchscreen.touchStart(at.x, at.y);
          return async () => {
            await touch.move(away.x, away.y);
            await touch.end();
          };
        }},
      ];
      for (const pointer of pointers) {
        const letGo = await pointer.down();
        await web.settled(other);
        const held = await level(pointer.name + '-held');
        assert.ok(held < released * 0.8,
                  `${pointer.name}: held ${held.toFixed(1)}, released ${released.toFixed(1)}`);
        await letGo();
        await web.settled(other);
        const after = await level(pointer.name + '-let-go');
        assert.ok(Math.abs(after - released) < 0.5,
                  `${pointer.name}: let go ${after.toFixed(1)}, before ${released.toFixed(1)}`);
      }
      assert.strictEqual(await other.evaluate(() => Module.nodeActive('Canvas/Title')), true,
                         'a release away from the button clicked nothing');
      const errors = other.log.filter((l) => /page error|^error:|cannot/.test(l));
      assert.deepStrictEqual(errors, []);
    } finally {
      await other.close();
    }
  });

  await t.test('nothing went wrong on the page', () => {
    const errors = page.log.filter((l) => /page error|^error:|cannot/.test(l));
    assert.deepStrictEqual(errors, []);
  });
});
