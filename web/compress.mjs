#!/usr/bin/env node
// Writes the precompressed copies of the site's files that are worth it (FILE.br with
// Brotli, FILE.gz with gzip), which web/serve.mjs sends to browsers that accept them; any
// static server that serves precompressed files can use them too.
//   node compress.mjs SITE_DIR FILE...
// A copy is rewritten only when its file is newer, and left out (removed) when it would
// not save at least 2% (the pack's sounds and images are compressed already).
import {readFileSync, renameSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [site, ...files] = process.argv.slice(2);
const kinds = [
  {suffix: '.br', compress: (data) => brotliCompressSync(data, {params: {
     [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
     [constants.BROTLI_PARAM_SIZE_HINT]: data.length}})},
  {suffix: '.gz', compress: (data) => gzipSync(data, {level: 9})},
];
const mtime = (path) => { try { return statSync(path).mtimeMs; } catch (e) { return -1; } };

for (const name of files) {
  const path = join(site, name);
  const source = mtime(path);
  let data = null;
  for (const kind of kinds) {
    const out = path + kind.suffix;
    if (mtime(out) >= source) continue;
    data = data || readFileSync(path);
    const packed = kind.compress(data);
    if (packed.length > 0.98 * data.length) {
      rmSync(out, {force: true});
      continue;
    }
    // Written beside it, then renamed: a server never sends half a file.
    writeFileSync(out + '.tmp', packed);
    renameSync(out + '.tmp', out);
    console.log(`${name}${kind.suffix}: ${data.length} -> ${packed.length} bytes`);
  }
}
