// A language's own drawings of the title's and the shared UI's pictures (the
// words drawn in them) come in a part of their own: a browser set to Chinese
// fetches it beside the program and its first frame is the Chinese title
// whole; an English one asks for it only once its first frame is up.
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const test = require('node:test');
const web = require('./page.js');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.ESCAPE_SITE || path.join(root, 'build-web'));
const PHONE = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const PART = 'lang-zh-Hans.data';

async function openIn(browser, url, languages) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((tags) => {
    Object.defineProperty(navigator, 'languages', {get: () => tags});
    Object.defineProperty(navigator, 'language', {get: () => tags[0]});
  }, languages);
  await page.setViewport(PHONE);
  // Slow enough that the part, fetched late, would come well after the
  // program is running.
  await page.emulateNetworkConditions({download: 400 * 1024, upload: 400 * 1024, latency: 50});
  await page.goto(url);
  await web.waitForFrame(page);
  return {page, context};
}

const seen = (page) => page.evaluate((part) => ({
  firstFrame: Module.firstFrameMs,
  programRunning: Module.mainMs,
  arrived: (Module.partArrivedMs || {})['zh-Hans'],
  // The pictures the first frame drew (each is made once it is decoded: a
  // frame with one still on its way is held back).
  drawn: Module.firstFrameTextures.map((file) => file.replace(/^\/assets\//, '')),
  asked: performance.getEntriesByType('resource').filter((e) => e.name.endsWith('/' + part))
    .map((e) => e.startTime),
}), PART);

test('the words drawn in the title\'s pictures', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('a Chinese browser has them on its first frame, fetched beside the program', async () => {
    const {page, context} = await openIn(browser, server.url, ['zh-CN', 'zh']);
    const s = await seen(page);
    assert.ok(s.drawn.includes('textures/zh-Hans/UI/btn_new.png'), `drawn: ${s.drawn.join(', ')}`);
    assert.ok(!s.drawn.includes('textures/UI/btn_new.png'), 'the English button was drawn');
    assert.strictEqual(s.asked.length, 1, `${PART} asked for ${s.asked.length} times`);
    assert.ok(s.asked[0] < s.programRunning, 'the part was asked for only once the program ran');
    assert.ok(s.arrived !== undefined && s.arrived <= s.firstFrame,
              `the part came at ${s.arrived} ms, the first frame at ${s.firstFrame} ms`);
    await context.close();
  });

  await t.test('an English browser asks for them only once its first frame is up', async () => {
    const lines = [];
    const {page, context} = await openIn(browser, server.url, ['en-US', 'en']);
    page.on('console', (m) => lines.push(m.text()));
    const s = await seen(page);
    assert.ok(s.drawn.includes('textures/UI/btn_new.png'), `drawn: ${s.drawn.join(', ')}`);
    assert.deepStrictEqual(s.asked.filter((start) => start < s.firstFrame), [], 'asked for before the first frame');
    // It does come, for a player who turns to Chinese.
    await page.waitForFunction(() => (Module.partArrivedMs || {})['zh-Hans'] > Module.firstFrameMs,
                               {timeout: 30000});
    assert.deepStrictEqual(lines.filter((line) => /cannot|error/i.test(line)), []);
    await context.close();
  });
});
