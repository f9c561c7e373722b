// The page's figures beside the native window's, measured in turns (a run of
// the window, then a load of the page, and again) so that both see the
// machine as it is at the same moments: a busy spell slows both, not one.
// - first frame on screen: the window from starting the program to its log's
//   "window: first frame drawn", written once it is presented (a new data
//   folder each run); the page from the start of navigation to the browser's
//   next animation frame after the one that drew it (its saved game kept, as a
//   returning player's); the median of nine each, after a warm-up of each
//   (the file cache, the browser);
// - the work of a frame on the idle title: the engine's frame with its
//   drawing, as the window reports it when it closes after 300 frames, and as
//   the page counts it over 300 frames;
// - the first frame of a first visit on slow and fast 3G, and of second
//   visits (the game kept by its service worker) online and offline, three
//   of each in turns (ESCAPE_BENCH_NETWORKS=0 leaves them out).
//   node figures.js ESCAPE ASSETS WORK_FOLDER SITE_FOLDER  -> one JSON line
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const path = require('path');
const web = require(path.join(__dirname, '../../tests/web/page.js'));

const [escape, assets, work, site] = process.argv.slice(2);
const TURNS = 9;

// One run of the window playing FRAMES frames: resolves to {first_ms, log}.
function runWindow(frames) {
  const script = path.join(work, 'frames.script');
  fs.writeFileSync(script, `frames ${frames}\n`);
  const data = path.join(work, 'data');
  fs.rmSync(data, {recursive: true, force: true});
  return new Promise((resolve, reject) => {
    const start = process.hrtime.bigint();
    let first = null;
    let log = '';
    const child = spawn(escape, ['--autoplay', script, '--autoplay-exit', '--assets', assets,
                                 '--data-dir', data], {stdio: ['ignore', 'ignore', 'pipe']});
    child.stderr.on('data', (chunk) => {
      log += chunk;
      if (first === null && log.includes('window: first frame drawn')) {
        first = Number(process.hrtime.bigint() - start) / 1e6;
      }
    });
    child.on('error', reject);
    child.on('close', (code) => {
      if (code !== 0 || first === null) {
        reject(new Error(`the window did not run (exit ${code}):\n${log.split('\n').slice(-6).join('\n')}`));
      } else {
        resolve({first_ms: first, log});
      }
    });
  });
}

// One load of the page: its milestones, and with `frames`, the work of that
// many frames of the idle title.
async function loadPage(browser, url, frames = 0) {
  const page = await web.open(browser, url);
  await page.waitForFunction(() => Module.firstShownMs > 0);
  const figures = await page.evaluate(() => ({
    first_ms: Module.firstShownMs, main_ms: Module.mainMs, data_ms: Module.dataReadyMs,
    launched_ms: Module.launchedMs}));
  if (frames) {
    await web.frames(page, 30);
    const before = await page.evaluate(() => [Module.framesRun, Module.frameWorkMs]);
    await web.frames(page, frames);
    const after = await page.evaluate(() => [Module.framesRun, Module.frameWorkMs]);
    figures.work_ms = (after[1] - before[1]) / (after[0] - before[0]);
  }
  await page.close();
  return figures;
}

const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];

// A phone's networks, as Chromium's throttling makes them: slow 3G (50 KB/s,
// a 2 s round trip), fast 3G (180 KB/s, 562 ms: DevTools' own).
const NETWORKS = {
  slow_3g: {download: 50 * 1024, upload: 50 * 1024, latency: 2000},
  fast_3g: {download: 180 * 1024, upload: 84 * 1024, latency: 562.5},
};
const THROTTLED_TURNS = 3;

// A first visit (a browser context of its own: nothing cached, no worker) on
// `network`: ms from navigation to the first frame on screen, and to the rest
// of the game being there (the level's pictures, which New game waits for).
async function firstVisit(browser, url, network) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    // Not kept for offline play: a context closed while its service worker
    // still fills its cache (it is asked for once the rest of the game is
    // here) left the browser unable to open a page in the context kept for
    // the second visits ("Session with given id not found").
    await page.evaluateOnNewDocument(() => {
      if (navigator.serviceWorker) navigator.serviceWorker.register = () => new Promise(() => {});
    });
    await page.emulateNetworkConditions(network);
    await page.goto(url, {timeout: 180000});
    await page.waitForFunction(() => window.Module && Module.firstShownMs > 0,
                               {timeout: 180000, polling: 100});
    await page.waitForFunction(() => Module.restArrivedMs > 0, {timeout: 180000, polling: 100});
    return await page.evaluate(() => [Module.firstShownMs, Module.restArrivedMs]);
  } finally {
    await context.close();
  }
}

// Second visits with the game kept by its service worker: online, and with
// the network gone.
async function secondVisit(context, url, offline) {
  const page = await context.newPage();
  try {
    await page.setOfflineMode(offline);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.firstShownMs > 0, {timeout: 60000});
    return await page.evaluate(() => Module.firstShownMs);
  } finally {
    await page.close();
  }
}

async function throttled(browser, url) {
  const kept = await browser.createBrowserContext();
  const first = await kept.newPage();
  await first.goto(url);
  await first.waitForFunction(() => window.Module && Module.worker, {timeout: 60000});
  await first.evaluate(async () => { await Module.worker; await navigator.serviceWorker.ready; });
  await first.close();
  const runs = {slow_3g: [], fast_3g: [], slow_3g_rest: [], fast_3g_rest: [], cached_online: [],
                offline: []};
  // In turns, so a busy spell of the machine falls on every kind alike.
  for (let i = 0; i < THROTTLED_TURNS; ++i) {
    for (const name of ['slow_3g', 'fast_3g']) {
      const [first, rest] = await firstVisit(browser, url, NETWORKS[name]);
      runs[name].push(first);
      runs[name + '_rest'].push(rest);
    }
    runs.cached_online.push(await secondVisit(kept, url, false));
    runs.offline.push(await secondVisit(kept, url, true));
  }
  await kept.close();
  return runs;
}

(async () => {
  const server = await web.serve(path.resolve(site));
  const browser = await web.launch();
  try {
    await runWindow(1);
    await loadPage(browser, server.url);
    const windows = [];
    const pages = [];
    for (let i = 0; i < TURNS; ++i) {
      windows.push((await runWindow(1)).first_ms);
      pages.push(await loadPage(browser, server.url, i == TURNS - 1 ? 300 : 0));
    }
    const networks = process.env.ESCAPE_BENCH_NETWORKS == '0' ? null :
        await throttled(browser, server.url);
    const {log} = await runWindow(300);
    const work = /window: closed after (\d+) frames, ([\d.]+) ms of work a frame/.exec(log);
    if (!work) throw new Error('the window did not say what its frames cost:\n' + log);
    const of = (key) => median(pages.map((p) => p[key]));
    console.log(JSON.stringify({
      native: {first_frame_ms: median(windows), frame_work_ms: Number(work[2]),
               first_frames_ms: windows},
      page: {first_frame_ms: of('first_ms'), main_ms: of('main_ms'), data_ms: of('data_ms'),
             launched_ms: of('launched_ms'), frame_work_ms: pages[TURNS - 1].work_ms,
             first_frames_ms: pages.map((p) => p.first_ms)},
      networks}));
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => { console.error('bench-web: ' + e.message + (process.env.ESCAPE_BENCH_DEBUG ? '\n' + e.stack : '')); process.exit(1); });
