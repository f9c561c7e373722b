// The page where things go wrong: a start scene that cannot load says so on
// the page instead of leaving "Loading" up; without its font the game still
// plays; a program that arrives after the
// saved game has been read back from the browser's storage still gets it, and
// a saved game that comes after the program has set up is waited for; without
// the browser's storage the game plays and says so once, and keeps the game
// once the storage comes back; pictures decoded by the browser's image decoder
// and from bitmaps make the same textures; a browser without 32-bit indices
// draws the first 16384 quads of a frame and says the rest are cut.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const web = require('./page.js');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.ESCAPE_SITE || path.join(root, 'build-web'));

// Where a file of the bundle lies in index.data (index.js lists them; a build
// that is not minified writes the list with spaces).
function bundled(file) {
  const js = fs.readFileSync(path.join(site, 'index.js'), 'utf8');
  const at = new RegExp(
      `"filename":\\s*"${file}",\\s*"start":\\s*(\\d+),\\s*"end":\\s*(\\d+)`).exec(js);
  if (!at) throw new Error(`${file} is not in the bundle`);
  return {start: Number(at[1]), end: Number(at[2])};
}

test('the page when things go wrong', async (t) => {
  const server = await web.serve(site);
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('a start scene that is not JSON: the page says the game could not start',
               async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // The bundle as served, with the start scene's first byte broken.
    const data = fs.readFileSync(path.join(site, 'index.data'));
    data[bundled('/assets/scenes/start.json').start] = 'x'.charCodeAt(0);
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (new URL(request.url()).pathname == '/index.data') {
        request.respond({status: 200, contentType: 'application/octet-stream', body: data});
      } else {
        request.continue();
      }
    });
    await page.goto(server.url);
    await page.waitForFunction(
        () => /could not start/.test(document.getElementById('loading').textContent),
        {timeout: 30000});
    const seen = await page.evaluate(() => ({
      text: document.getElementById('loading').textContent,
      shown: getComputedStyle(document.getElementById('loading')).display != 'none',
      drawn: Module.framesDrawn || 0,
    }));
    assert.match(seen.text, /^The game could not start: the start scene "start" did not load: /);
    assert.ok(seen.shown);
    assert.strictEqual(seen.drawn, 0);
    assert.deepStrictEqual(errors, []);
    await page.close();
  });

  await t.test('without its font the game plays with the browser\'s metrics and says so',
               async () => {
    const page = await web.open(browser, server.url, undefined, async (fresh) => {
      await fresh.setRequestInterception(true);
      fresh.on('request', (request) => {
        if (new URL(request.url()).pathname == '/DejaVuSans.ttf') {
          request.respond({status: 404, body: ''});
        } else {
          request.continue();
        }
      });
    });
    await web.click(page, 'Canvas/Title/NewGame');
    assert.ok(await page.evaluate(() => Module.nodeActive('Canvas/Confirm')));
    assert.ok(page.log.some((line) => /font: the page could not load DejaVuSans\.ttf/.test(line)),
              page.log.join('\n'));
    assert.deepStrictEqual(page.log.filter((line) => /page error/.test(line)), []);
    await page.close();
  });

  await t.test('a program slower to arrive than the saved game still starts from it',
               async () => {
    const first = await web.open(browser, server.url);
    await web.settled(first);
    await web.click(first, 'Canvas/Title/Sound');
    await web.eventually(first, () => first.evaluate(() => Module.nodeTexture('Canvas/Title/Sound')),
                         'UI/sound_off', 'muted');
    await web.flushed(first);
    await first.close();
    // The program held back until the saved game has long been read.
    const page = await web.open(browser, server.url, undefined, async (fresh) => {
      await fresh.setRequestInterception(true);
      fresh.on('request', (request) => {
        if (new URL(request.url()).pathname == '/index.wasm') {
          setTimeout(() => request.continue(), 1000);
        } else {
          request.continue();
        }
      });
    });
    const seen = await page.evaluate(() => ({
      sound: Module.nodeTexture('Canvas/Title/Sound'), order: Module.dataReadyMs < Module.mainMs}));
    assert.deepStrictEqual(seen, {sound: 'UI/sound_off', order: true});
    assert.deepStrictEqual(page.log.filter((line) => /cannot|page error/.test(line)), []);
    await page.close();
  });

  await t.test('a saved game slower to come than the program is waited for and started from',
               async () => {
    const first = await web.open(browser, server.url);
    await web.settled(first);
    const sound = await first.evaluate(() => Module.nodeTexture('Canvas/Title/Sound'));
    await web.click(first, 'Canvas/Title/Sound');
    const flipped = sound == 'UI/sound_off' ? 'UI/sound_on' : 'UI/sound_off';
    await web.eventually(first, () => first.evaluate(() => Module.nodeTexture('Canvas/Title/Sound')),
                         flipped, 'the switch');
    await web.flushed(first);
    await first.close();
    // The page's read of the saved game held back by a second: the program
    // is running long before it is there.
    const page = await web.open(browser, server.url, undefined, async (fresh) => {
      await fresh.evaluateOnNewDocument(() => {
        const open = indexedDB.open.bind(indexedDB);
        let held = false;
        indexedDB.open = function(name, version) {
          if (held || version !== undefined) return open(name, version);
          held = true;
          const later = {};
          setTimeout(() => {
            const request = open(name);
            request.onsuccess = (e) => {
              later.result = request.result;
              if (later.onsuccess) later.onsuccess(e);
            };
            request.onerror = (e) => { if (later.onerror) later.onerror(e); };
          }, 1000);
          return later;
        };
      });
    });
    const seen = await page.evaluate(() => ({
      sound: Module.nodeTexture('Canvas/Title/Sound'), order: Module.mainMs < Module.dataReadyMs}));
    assert.deepStrictEqual(seen, {sound: flipped, order: true});
    assert.deepStrictEqual(page.log.filter((line) => /cannot|page error|did not go/.test(line)), []);
    await page.close();
  });

  // The browser's storage refuses the first `refusals` openings of the
  // database (the page's read, the program's own read, then write-backs), as
  // in a private window or with the site's storage blocked, and opens it
  // after that (space freed, say).
  function refuseStorage(refusals) {
    return async (fresh) => {
      await fresh.evaluateOnNewDocument((refusals) => {
        const open = indexedDB.open.bind(indexedDB);
        let opened = 0;
        indexedDB.open = function(name, version) {
          if (++opened <= refusals) {
            throw new DOMException('The user denied permission to access the database.',
                                   'SecurityError');
          }
          return open(name, version);
        };
      }, refusals);
    };
  }
  const said = (page, pattern) => page.log.filter((line) => pattern.test(line));
  // Three presses of the title's sound switch, each committed and written
  // back (or refused): the switch's picture after them.
  async function flipSoundThrice(page) {
    const before = await page.evaluate(() => Module.nodeTexture('Canvas/Title/Sound'));
    const flipped = before == 'UI/sound_off' ? 'UI/sound_on' : 'UI/sound_off';
    for (const expected of [flipped, before, flipped]) {
      await web.click(page, 'Canvas/Title/Sound');
      await web.eventually(page, () => page.evaluate(() => Module.nodeTexture('Canvas/Title/Sound')),
                           expected, 'the switch');
      await web.flushed(page);
    }
    return flipped;
  }

  await t.test('without the browser\'s storage the game plays, and says once that it cannot ' +
               'keep the game', async () => {
    const page = await web.open(browser, server.url, undefined, refuseStorage(1e9));
    await web.settled(page);
    await flipSoundThrice(page);
    assert.ok(await page.evaluate(() => Module.dataFlushes) >= 3);
    assert.strictEqual(said(page, /data: cannot read the saved game/).length, 1, page.log.join('\n'));
    assert.strictEqual(said(page, /data: cannot write the data folder/).length, 1, page.log.join('\n'));
    assert.deepStrictEqual(said(page, /page error/), []);
    await page.close();
  });

  await t.test('storage that comes back after a refused write-back keeps the game from then on',
               async () => {
    // Refused: the page's read, the program's read and the first write-back.
    // A player of its own, whose storage holds no game yet (one saved there
    // before, which this page could not read, would be kept from it).
    const player = await browser.createBrowserContext();
    const page = await web.open(player, server.url, undefined, refuseStorage(3));
    await web.settled(page);
    const flipped = await flipSoundThrice(page);
    assert.strictEqual(said(page, /data: cannot write the data folder/).length, 1, page.log.join('\n'));
    assert.strictEqual(said(page, /written to the browser's storage again/).length, 1,
                       page.log.join('\n'));
    await page.close();
    const again = await web.open(player, server.url);
    await web.settled(again);
    assert.strictEqual(await again.evaluate(() => Module.nodeTexture('Canvas/Title/Sound')), flipped);
    await again.close();
  });

  // Every picture of the bundle decoded both ways the page knows (the
  // browser's image decoder, and a Blob made into a bitmap, where there is no
  // such decoder) and made into a texture as the page makes them: the same
  // pixels, to the byte, the edges that are partly transparent too.
  await t.test('both ways of decoding a picture give the same texture', async () => {
    const page = await web.open(browser, server.url);
    // Every picture: the level's too, which come after the first frame.
    await page.waitForFunction(() => Module.restArrivedMs > 0, {timeout: 30000});
    const seen = await page.evaluate(async () => {
      const files = [];
      (function walk(folder) {
        FS.readdir(folder).forEach((name) => {
          if (name == '.' || name == '..') return;
          const file = folder + '/' + name;
          if (FS.isDir(FS.stat(file).mode)) walk(file);
          else if (/\.png$/i.test(name)) files.push(file);
        });
      })('/assets');
      const gl = WEB.gl;
      const framebuffer = gl.createFramebuffer();
      const pixels = (picture, width, height) => {
        const texture = WEB.makeTexture(picture);
        gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
        gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
        const out = new Uint8Array(width * height * 4);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, out);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.deleteTexture(texture);
        return out;
      };
      const options = {premultiplyAlpha: 'none', colorSpaceConversion: 'none'};
      const differ = [];
      let translucent = 0;
      for (const file of files) {
        const bytes = FS.readFile(file);
        const bitmap = await createImageBitmap(new Blob([bytes]), options);
        const decoder = new ImageDecoder(Object.assign({data: bytes, type: 'image/png'}, options));
        const frame = (await decoder.decode()).image;
        decoder.close();
        const a = pixels(bitmap, bitmap.width, bitmap.height);
        const b = frame.displayWidth == bitmap.width && frame.displayHeight == bitmap.height ?
            pixels(frame, bitmap.width, bitmap.height) : null;
        frame.close();
        if (!b || a.some((value, i) => value != b[i])) differ.push(file);
        if (a.some((value, i) => i % 4 == 3 && value > 0 && value < 255)) ++translucent;
      }
      return {pictures: files.length, translucent, differ, error: gl.getError()};
    });
    assert.ok(seen.pictures > 50 && seen.translucent > 10, JSON.stringify(seen));
    assert.deepStrictEqual({differ: seen.differ, error: seen.error}, {differ: [], error: 0});
    await page.close();
  });

  await t.test('without the browser\'s image decoder the pictures come from bitmaps', async () => {
    const page = await web.open(browser, server.url, undefined, async (fresh) => {
      await fresh.evaluateOnNewDocument(() => { delete window.ImageDecoder; });
    });
    await web.settled(page);
    const seen = await page.evaluate(() => {
      const decoded = Object.values(WEB.pictures).filter((p) => p && !(p instanceof Promise));
      return {decoded: decoded.length, bitmaps: decoded.every((p) => p instanceof ImageBitmap),
              sound: Module.nodeTexture('Canvas/Title/Sound')};
    });
    assert.ok(seen.decoded >= 6 && seen.bitmaps, JSON.stringify(seen));
    assert.match(seen.sound, /^UI\/sound_(on|off)$/);
    assert.deepStrictEqual(said(page, /page error|cannot/), []);
    await page.close();
  });

  // 20000 one-pixel green quads in rows of 1000 from the top left, drawn
  // through the page's own drawing call with the game's loop stopped; what
  // the canvas shows at a few of them.
  async function drawQuads(page) {
    return page.evaluate(() => {
      Module.pauseMainLoop();
      const quads = 20000;
      const vertices = Module._malloc(quads * 80);
      const textures = Module._malloc(quads * 4);
      const f32 = new Float32Array(HEAPU8.buffer, vertices, quads * 20);
      const u8 = new Uint8Array(HEAPU8.buffer, vertices, quads * 80);
      new Int32Array(HEAPU8.buffer, textures, quads).fill(0);
      const corners = [[0, 0], [1, 0], [1, 1], [0, 1]];
      for (let q = 0; q < quads; ++q) {
        corners.forEach(([dx, dy], c) => {
          const v = q * 4 + c;
          f32[v * 5] = q % 1000 + dx;
          f32[v * 5 + 1] = Math.floor(q / 1000) + dy;
          u8.set([0, 255, 0, 255], v * 20 + 8);
        });
      }
      _web_draw(vertices, textures, quads);
      _web_draw(vertices, textures, quads);
      Module._free(vertices);
      Module._free(textures);
      const gl = WEB.gl;
      const green = (q) => {
        const pixel = new Uint8Array(4);
        gl.readPixels(q % 1000, gl.drawingBufferHeight - 1 - Math.floor(q / 1000), 1, 1,
                      gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        return pixel[1] > 200 && pixel[0] < 50;
      };
      return {error: gl.getError(), drawn: [0, 10500, 16383, 16384, 19999].map(green)};
    });
  }
  const cutLine = 'draw: more than 16384 quads in a frame; the rest are not drawn';

  await t.test('20000 quads in a frame draw whole with 32-bit indices', async () => {
    const page = await web.open(browser, server.url);
    const seen = await drawQuads(page);
    assert.deepStrictEqual(seen, {error: 0, drawn: [true, true, true, true, true]});
    assert.ok(!page.log.includes(cutLine));
    await page.close();
  });

  await t.test('without 32-bit indices the first 16384 quads are drawn, and it is said once',
               async () => {
    const page = await web.open(browser, server.url, undefined, async (fresh) => {
      await fresh.evaluateOnNewDocument(() => {
        const get = WebGLRenderingContext.prototype.getExtension;
        WebGLRenderingContext.prototype.getExtension = function(name) {
          return name == 'OES_element_index_uint' ? null : get.call(this, name);
        };
      });
    });
    const seen = await drawQuads(page);
    assert.deepStrictEqual(seen, {error: 0, drawn: [true, true, true, false, false]});
    assert.strictEqual(page.log.filter((line) => line == cutLine).length, 1);
    await page.close();
  });
});
