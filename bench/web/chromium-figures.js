// The page's own figures in headless Chromium: time to the first frame on
// screen (from the start of navigation to the browser's next animation frame
// after the one that drew it, a median of seven loads after one that
// warms the browser up, as the native runs follow one that warms the file
// cache) and the work of a frame on the title (engine frame and drawing
// calls, averaged over 300).
//   node chromium-figures.js SITE_FOLDER  -> one JSON line
'use strict';
const path = require('path');
const web = require(path.join(__dirname, '../../tests/web/page.js'));

(async () => {
  const server = await web.serve(path.resolve(process.argv[2]));
  const browser = await web.launch();
  try {
    const firsts = [];
    let work = null;
    let steps = null;
    const loads = 8;
    for (let i = 0; i < loads; ++i) {
      const page = await web.open(browser, server.url);
      await page.waitForFunction(() => Module.firstShownMs > 0);
      if (i > 0) firsts.push(await page.evaluate(() => Module.firstShownMs));
      if (i == loads - 1) {
        steps = await page.evaluate(() => ({
          main_ms: Module.mainMs, data_ms: Module.dataReadyMs, launched_ms: Module.launchedMs,
          font_ms: Module.fontReadyMs}));
        await web.frames(page, 30);
        const before = await page.evaluate(() => [Module.framesRun, Module.frameWorkMs]);
        await web.frames(page, 300);
        const after = await page.evaluate(() => [Module.framesRun, Module.frameWorkMs]);
        work = (after[1] - before[1]) / (after[0] - before[0]);
      }
      await page.close();
    }
    firsts.sort((a, b) => a - b);
    console.log(JSON.stringify({first_frame_ms: firsts[firsts.length >> 1], frame_work_ms: work,
                                ...steps}));
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
