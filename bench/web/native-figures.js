// The native window's figures beside the page's: time from starting the
// program to its log's "window: first frame drawn" (median of seven runs
// after one that warms the file cache), and
// the work of a frame on the idle title, as the window itself reports it when
// it closes after 300 frames (the engine's frame with its drawing, as the page
// measures its own).
//   node native-figures.js ESCAPE ASSETS WORK_FOLDER  -> one JSON line
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const path = require('path');

const [escape, assets, work] = process.argv.slice(2);

// One run of the window playing FRAMES frames: resolves to {first_ms, log}.
function run(frames) {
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

(async () => {
  const firsts = [];
  await run(1);
  for (let i = 0; i < 7; ++i) firsts.push((await run(1)).first_ms);
  firsts.sort((a, b) => a - b);
  const {log} = await run(300);
  const work = /window: closed after (\d+) frames, ([\d.]+) ms of work a frame/.exec(log);
  if (!work) throw new Error('the window did not say what its frames cost:\n' + log);
  console.log(JSON.stringify({first_frame_ms: firsts[firsts.length >> 1],
                              frame_work_ms: Number(work[2])}));
})().catch((e) => { console.error('bench-web: ' + e.message); process.exit(1); });
