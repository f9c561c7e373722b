// The canvas fills the page at any shape and density, and a phone held upright
// gets the "turn your phone" card over the game, which goes once it is turned;
// a phone's first tap asks for the whole screen, a mouse's click does not.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const web = require('./page.js');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.ESCAPE_SITE || path.join(root, 'build-web'));

// A phone player's first taps, each by finger on the node's place: into a new
// game, through the story, the tip jar tipped and its coin in the bar. The
// picture of the counter that it ends on is the README's (ESCAPE_WEB_SHOTS=DIR).
async function playByFinger(page) {
  const tap = (node, settle = 2) => web.click(page, node, {touch: true, settle});
  await tap('Canvas/Title/NewGame');
  await tap('Canvas/Confirm/Yes');
  await page.waitForFunction(() => Module.scene() == 'level', {timeout: 30000});
  await web.settled(page);
  for (let i = 0; i < 3; ++i) {
    await tap('Canvas/Root/Intro/Next');
    await web.settled(page);
  }
  await tap('Canvas/Root/Walls/Wall0/TipJar');
  await tap('Canvas/Root/Walls/Wall0/Coin');
  await web.settled(page);
  const inBar = await page.evaluate(() => Module.nodeActive('Canvas/Bar/Coin'));
  assert.strictEqual(inBar, true, 'the coin tapped by finger is in the bar');
  if (process.env.ESCAPE_WEB_SHOTS) {
    fs.mkdirSync(process.env.ESCAPE_WEB_SHOTS, {recursive: true});
    await page.screenshot({path: path.join(process.env.ESCAPE_WEB_SHOTS, 'phone-landscape.png')});
  }
}

test('the page at phone and desktop shapes', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  const shapes = [
    {name: 'desktop', viewport: {width: 1280, height: 720}, turn: false},
    {name: 'tall desktop window', viewport: {width: 600, height: 900}, turn: false},
    {name: 'phone in landscape',
     viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
     turn: false},
    {name: 'phone upright',
     viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
     turn: true},
  ];
  for (const shape of shapes) {
    await t.test(shape.name, async () => {
      const page = await web.open(browser, server.url, shape.viewport);
      const seen = await page.evaluate(() => ({
        canvas: [Module.canvas.width, Module.canvas.height],
        page: [innerWidth * devicePixelRatio, innerHeight * devicePixelRatio],
        turn: getComputedStyle(document.getElementById('turn')).display != 'none',
      }));
      assert.deepStrictEqual(seen.canvas, seen.page.map(Math.round));
      assert.strictEqual(seen.turn, shape.turn);
      if (shape.name == 'phone in landscape') {
        await playByFinger(page);
        // The first tap asked for the whole screen, and then for landscape
        // (which headless Chromium may refuse: it has no screen to turn).
        await web.eventually(page, () => page.evaluate(
            () => !!(Module.fullScreen && Module.fullScreen.landscape)), true, 'the lock asked for');
        const asked = await page.evaluate(() => ({
          ...Module.fullScreen, element: document.fullscreenElement == document.documentElement}));
        assert.strictEqual(asked.fullScreen, 'full screen', JSON.stringify(asked));
        assert.strictEqual(asked.element, true);
        await page.evaluate(() => document.exitFullscreen());
      }
      if (shape.name == 'desktop') {
        // A mouse's click asks for nothing.
        await web.click(page, 'Canvas/Title/NewGame');
        const asked = await page.evaluate(() => [Module.fullScreen || null, !!document.fullscreenElement]);
        assert.deepStrictEqual(asked, [null, false]);
      }
      if (shape.turn) {
        // Turned sideways, the card goes and the game is there to tap.
        await page.setViewport({...shape.viewport, width: 844, height: 390});
        await web.frames(page, 3);
        const after = await page.evaluate(() => ({
          turn: getComputedStyle(document.getElementById('turn')).display != 'none',
          canvas: [Module.canvas.width, Module.canvas.height],
        }));
        assert.strictEqual(after.turn, false);
        assert.deepStrictEqual(after.canvas, [844 * 3, 390 * 3]);
        await web.click(page, 'Canvas/Title/NewGame', {touch: true});
        await web.click(page, 'Canvas/Confirm/Yes', {touch: true});
        await page.waitForFunction(() => Module.scene() == 'level', {timeout: 30000});
      }
      await page.close();
    });
  }
});
