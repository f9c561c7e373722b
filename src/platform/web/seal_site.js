// The build's last step over the page's folder: every file the game is made
// of is hashed, and the service worker is written with that list and a build
// name made from it (the same files give the same name: a rebuild that
// changes nothing is no update for a phone).
//   node seal_site.js WORKER_TEMPLATE SITE_FOLDER
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [template, site] = process.argv.slice(2);
const WORKER = 'service-worker.js';

// Files beside the page, by their names there ('/' separated), sorted.
function walk(dir, prefix = '') {
  return fs.readdirSync(dir, {withFileTypes: true}).flatMap((entry) => {
    const name = prefix + entry.name;
    if (entry.isDirectory()) return walk(path.join(dir, entry.name), name + '/');
    return [name];
  }).sort();
}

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
console.log(`seal_site: build ${build}, ${files.length} files`);
