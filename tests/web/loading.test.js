// What a first visit on a slow network loads, and when: the title's first
// frame comes before any of the level's pictures or the sounds are asked
// for, and a player who presses New game while they are still coming enters
// the level only once they are there, behind the loading card and its bar,
// with not a frame of the level run before.
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const test = require('node:test');
const web = require('./page.js');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.ESCAPE_SITE || path.join(root, 'build-web'));
const PHONE = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

test('on a slow network the title comes first and the level whole', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  // Slow enough that the later part (about 1 MB) takes seconds after the
  // title is up.
  await page.emulateNetworkConditions({download: 150 * 1024, upload: 150 * 1024, latency: 100});
  await page.goto(server.url);
  await web.waitForFrame(page);

  await t.test('the first frame is drawn before the level\'s files are asked for', async () => {
    const asked = await page.evaluate(() => ({
      firstFrame: Module.firstFrameMs,
      later: performance.getEntriesByType('resource')
        .filter((e) => /later\.data|\/sounds\//.test(e.name))
        .map((e) => [e.name.replace(/^.*\//, ''), e.startTime]),
    }));
    const before = asked.later.filter(([, start]) => start < asked.firstFrame);
    assert.deepStrictEqual(before, [], 'asked for before the first frame');
    assert.ok(!server.seen.includes('/later.data') ||
              (await page.evaluate(() => Module.restFetchMs > Module.firstFrameMs)));
  });

  await t.test('New game pressed meanwhile waits for them, then enters the level', async () => {
    await web.click(page, 'Canvas/Title/NewGame', {touch: true});
    await web.click(page, 'Canvas/Confirm/Yes', {touch: true, settle: 0});
    await page.waitForFunction(() => Module.scene() == 'level', {timeout: 30000});
    const waiting = await page.evaluate(() => ({
      waits: Module.restWaits, here: !!Module.restArrivedMs,
      card: getComputedStyle(document.getElementById('loading')).display,
    }));
    assert.deepStrictEqual(waiting, {waits: 1, here: false, card: 'flex'},
                           'the level came in before the rest: the test needs a slower network');
    // Presses on the card reach nothing.
    await page.touchscreen.tap(422, 195);
    const bar = () => page.evaluate(() => parseFloat(document.getElementById('progress-done').style.width));
    const first = await bar();
    await page.waitForFunction(() => !!Module.restArrivedMs, {timeout: 60000});
    assert.ok(first < 100, `the bar at ${first}% while the rest was coming`);
    const counts = await page.evaluate(() => [Module.restWaitFrames, Module.framesAtRest]);
    assert.strictEqual(counts[1], counts[0], 'frames of the level ran before its pictures were here');
    await web.settled(page);
    const after = await page.evaluate(() => ({
      card: getComputedStyle(document.getElementById('loading')).display,
      intro: Module.nodeActive('Canvas/Root/Intro'),
      bar: parseFloat(document.getElementById('progress-done').style.width),
    }));
    assert.deepStrictEqual(after, {card: 'none', intro: true, bar: 100});
    // The level plays from its first press on.
    await web.click(page, 'Canvas/Root/Intro/Next', {touch: true});
    await web.settled(page);
    const failed = lines.filter((line) => /fail|cannot|error/i.test(line));
    assert.deepStrictEqual(failed, []);
  });
});
