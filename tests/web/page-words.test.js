// The page's own words (its loading card, its card for another tab and its
// button, its card for a phone held upright) come from the game's language
// tables (each one's "page" section), in the language the game speaks: for a
// browser set to Chinese, in Chinese from the first moment the page shows,
// before the program is there, and in the game's own faces.
'use strict';

const assert = require('node:assert');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const web = require('./page.js');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.ESCAPE_SITE || path.join(root, 'build-web'));
const zh = JSON.parse(fs.readFileSync(path.join(root, 'assets/lang/zh-Hans.json'), 'utf8')).page;
const en = JSON.parse(fs.readFileSync(path.join(root, 'assets/lang/en.json'), 'utf8')).page;
const UPRIGHT = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// A page of a browser whose languages are `languages`, seen from its first
// script on: the loading card's words as the page first shows them.
async function openIn(browser, url, languages, viewport = UPRIGHT) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((tags) => {
    Object.defineProperty(navigator, 'languages', {get: () => tags});
    Object.defineProperty(navigator, 'language', {get: () => tags[0]});
    document.addEventListener('DOMContentLoaded', () => {
      window.firstWords = document.getElementById('loading-text').textContent;
    });
  }, languages);
  await page.setViewport(viewport);
  await page.goto(url);
  await web.waitForFrame(page);
  return page;
}

const cards = (page) => page.evaluate(() => ({
  language: Module.pageLanguage, lang: document.documentElement.lang, first: window.firstWords,
  loading: document.getElementById('loading-text').textContent,
  turn: getComputedStyle(document.getElementById('turn')).display == 'flex' &&
        document.getElementById('turn').textContent.trim(),
}));

test('the page\'s words in the player\'s language', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('a browser set to Chinese: every card of the page in Chinese', async () => {
    const page = await openIn(browser, server.url, ['zh-CN', 'zh']);
    assert.deepStrictEqual(await cards(page), {
      language: 'zh-Hans', lang: 'zh-Hans', first: zh['page.loading'], loading: zh['page.loading'],
      turn: zh['page.turn_phone']});
    // The game speaks it too, and the page keeps it for its next visit.
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('escape-language')), 'zh-Hans');

    const second = await openIn(browser, server.url, ['zh-CN', 'zh'], {width: 844, height: 390});
    await second.waitForFunction(() => Module.tabState == 'elsewhere', {timeout: 10000});
    const elsewhere = await second.evaluate(() => [document.getElementById('elsewhere-text').textContent,
                                                   document.getElementById('play-here').textContent]);
    assert.deepStrictEqual(elsewhere, [zh['page.tab_elsewhere'], zh['page.play_here']]);
    await second.close();
    await page.close();
  });

  await t.test('the page follows the language the game speaks', async () => {
    // What the page kept says English, the browser Chinese, and the game,
    // with no language saved, chooses by the browser: the page turns to it.
    const context = await browser.createBrowserContext();
    const first = await context.newPage();
    await first.goto(server.url + 'manifest.webmanifest');
    await first.evaluate(() => localStorage.setItem('escape-language', 'en'));
    await first.close();
    const page = await openIn(context, server.url, ['zh-CN']);
    const seen = await cards(page);
    assert.strictEqual(seen.first, en['page.loading'], 'before the program: the language kept');
    assert.strictEqual(seen.language, 'zh-Hans');
    assert.strictEqual(seen.loading, zh['page.loading']);
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('escape-language')), 'zh-Hans');
    await context.close();
  });

  await t.test('a browser in English keeps the English words', async () => {
    const context = await browser.createBrowserContext();
    const page = await openIn(context, server.url, ['en-GB', 'zh-CN']);
    assert.deepStrictEqual(await cards(page), {
      language: 'en', lang: 'en', first: en['page.loading'], loading: en['page.loading'],
      turn: en['page.turn_phone']});
    await context.close();
  });
});

test('the page\'s faces have every character of its words', () => {
  const words = Object.values(zh).concat(Object.values(en)).join('');
  const script = `
import sys
from fontTools.ttLib import TTFont
have = set(TTFont(sys.argv[1]).getBestCmap()) | set(TTFont(sys.argv[2]).getBestCmap())
print("".join(sorted({c for c in sys.argv[3] if ord(c) not in have and not c.isspace()})))
`;
  const missing = execFileSync('/usr/bin/python3', ['-c', script, path.join(site, 'DejaVuSans.ttf'),
                                                    path.join(site, 'NotoSansSC-Subset.otf'), words])
    .toString().trim();
  assert.strictEqual(missing, '', 'characters of the page\'s words in neither of its faces');
});
