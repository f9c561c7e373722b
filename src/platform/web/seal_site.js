// The build's last step over the page's folder: every file the game is made
// of is hashed, and the service worker is written with that list and a build
// name made from it (the same files give the same name: a rebuild that
// changes nothing is no update for a phone). Then each file that shrinks is
// compressed beside itself (FILE.br, FILE.gz, the same bytes every build),
// for a server to send in its place (scripts/serve-web does).
// With --words FILE, the page's own words (split_assets.py's page-words.json)
// are written into the page too, which shows them before the program is there.
//   node seal_site.js [--no-compress] [--words FILE] WORKER_TEMPLATE SITE_FOLDER
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const args = process.argv.slice(2);
const compress = !args.includes('--no-compress');
const wordsAt = args.indexOf('--words');
const words = wordsAt >= 0 ? fs.readFileSync(args[wordsAt + 1], 'utf8') : null;
const [template, site] = args.filter((a, i) => a != '--no-compress' && i != wordsAt && i != wordsAt + 1);
const WORKER = 'service-worker.js';

// Files beside the page, by their names there ('/' separated), sorted.
function walk(dir, prefix = '') {
  return fs.readdirSync(dir, {withFileTypes: true}).flatMap((entry) => {
    const name = prefix + entry.name;
    if (entry.isDirectory()) return walk(path.join(dir, entry.name), name + '/');
    return [name];
  }).sort();
}

// The page's loading bar counts the bytes of what the first frame waits
// for: their sizes go into the page (before it is hashed).
const page = path.join(site, 'index.html');
const LOADED_FIRST = ['index.wasm', 'index.data', 'DejaVuSans.ttf', 'NotoSansSC-Subset.otf'];
const sizes = LOADED_FIRST.filter((name) => fs.existsSync(path.join(site, name)))
  .map((name) => `'${name}': ${fs.statSync(path.join(site, name)).size}`).join(', ');
// Each language's part (split_assets.py), by code: the page that speaks it
// fetches it before its first frame, and counts it in the bar.
const parts = fs.readdirSync(site).map((name) => name.match(/^lang-(.+)\.data$/)).filter(Boolean)
  .sort((x, y) => (x[1] < y[1] ? -1 : 1))
  .map((m) => `'${m[1]}': ${fs.statSync(path.join(site, m[0])).size}`).join(', ');
let html = fs.readFileSync(page, 'utf8').replace('/*@LOAD_SIZES@*/', sizes)
  .replace('/*@LANGUAGE_PARTS@*/', parts);
// (JSON is a script's object literal, but for two line ends JavaScript once
// did not take in a string, and "</" would end the script.)
if (words !== null) {
  const literal = words.trim().replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029')
    .replace(/<\//g, '<\\/');
  html = html.replace('/*@PAGE_WORDS@*/{}', () => literal);
}
fs.writeFileSync(page, html);

// Not the game's own: the worker itself, and the compressed copies a server
// sends in place of a file.
const files = walk(site).filter((name) => name !== WORKER && !/\.(br|gz)$/.test(name));
const hashes = {};
for (const name of files) {
  hashes[name] = crypto.createHash('sha256').update(fs.readFileSync(path.join(site, name))).digest('hex');
}
const build = crypto.createHash('sha256')
  .update(files.map((name) => `${hashes[name]}  ${name}\n`).join('')).digest('hex').slice(0, 16);
const worker = fs.readFileSync(template, 'utf8')
  .replace('@BUILD@', build).replace('@FILES@', JSON.stringify(hashes, null, 2));
fs.writeFileSync(path.join(site, WORKER), worker);
if (!compress) {
  console.log(`seal_site: build ${build}, ${files.length} files`);
  process.exit(0);
}

// Pictures are compressed already; the rest is worth it where it shrinks by
// a tenth (the sounds are plain samples and shrink too).
const COMPRESSED = /\.(png|jpe?g|ogg)$/;
let sent = 0;
let whole = 0;
for (const name of walk(site).filter((n) => !/\.(br|gz)$/.test(n))) {
  const file = path.join(site, name);
  const bytes = fs.readFileSync(file);
  whole += bytes.length;
  let smallest = bytes.length;
  const versions = COMPRESSED.test(name) ? [] : [
    ['.br', () => zlib.brotliCompressSync(bytes, {params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}})],
    ['.gz', () => zlib.gzipSync(bytes, {level: 9})]];
  for (const [suffix, compress] of versions) {
    const packed = compress();
    if (packed.length < bytes.length * 0.9) {
      fs.writeFileSync(file + suffix, packed);
      smallest = Math.min(smallest, packed.length);
    } else {
      fs.rmSync(file + suffix, {force: true});
    }
  }
  sent += smallest;
}
// What a file that is gone left compressed beside it goes too.
for (const name of walk(site).filter((n) => /\.(br|gz)$/.test(n))) {
  if (!fs.existsSync(path.join(site, name.slice(0, -3)))) fs.rmSync(path.join(site, name));
}
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
console.log(`seal_site: build ${build}, ${files.length} files, ${kb(whole)} (${kb(sent)} compressed)`);
