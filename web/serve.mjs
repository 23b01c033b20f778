#!/usr/bin/env node
// Serves the built site (a folder of static files) on 127.0.0.1:
//   node serve.mjs DIR [PORT] [--log]
// Prints the address once it listens; with --log, one JSON line per response on standard
// output ({"method", "path", "status", "encoding", "bytes"}: bytes of body sent). Any static
// server can host the site; this one is here so ./play --web and the browser tests need
// nothing else.
//
// Every response carries an ETag and Last-Modified and asks the browser to revalidate
// (Cache-Control: no-cache), so a reload costs a 304 without a body for each unchanged file.
// A file with a precompressed sibling made by the site build (FILE.br, FILE.gz) is sent in
// the best encoding the browser accepts (Content-Encoding, Vary: Accept-Encoding).
//
// The page is cross-origin isolated (Cross-Origin-Opener-Policy and -Embedder-Policy), so the
// sound's worklet and the page can share a ring buffer (SharedArrayBuffer); the site loads
// nothing from other origins.
import {createReadStream} from 'node:fs';
import {stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve, sep} from 'node:path';

const args = process.argv.slice(2);
const logging = args.includes('--log');
const [dir, portText] = args.filter((a) => a !== '--log');
const root = resolve(dir || '.');
const port = Number(portText || 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain',
};
// Preferred first.
const encodings = [{name: 'br', suffix: '.br'}, {name: 'gzip', suffix: '.gz'}];

async function fileStat(path) {
  try {
    const s = await stat(path);
    return s.isFile() ? s : null;
  } catch (error) {
    return null;
  }
}

// The encodings of an Accept-Encoding header with a weight above 0.
function accepted(header) {
  const names = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && (!q || Number(q[1]) > 0)) names.add(name);
  }
  return names;
}

// An ETag from the file's size and modification time (the site build rewrites a file it
// changes), one per encoding, as the bodies differ.
const tagOf = (s, encoding) =>
    `"${s.size.toString(16)}-${Math.floor(s.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;

function notModified(request, etag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) {
    return match.trim() === '*' ||
           match.split(',').some((t) => t.trim().replace(/^W\//, '') === etag);
  }
  const since = Date.parse(request.headers['if-modified-since'] || '');
  // HTTP dates have whole seconds.
  return !Number.isNaN(since) && Math.floor(modified.getTime() / 1000) * 1000 <= since;
}

function log(request, path, status, encoding, bytes) {
  if (logging)
    console.log(JSON.stringify({method: request.method, path, status, encoding, bytes}));
}

const server = createServer(async (request, response) => {
  let path = '';
  try {
    path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  } catch (error) {
    path = '';
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  const source = (file === root || file.startsWith(root + sep)) ? await fileStat(file) : null;
  if (!source || (request.method !== 'GET' && request.method !== 'HEAD')) {
    const status = source ? 405 : 404;
    response.writeHead(status, {'Content-Type': 'text/plain'});
    response.end(status === 404 ? 'not found\n' : 'method not allowed\n');
    log(request, path, status, null, 0);
    return;
  }
  // The precompressed sibling the browser takes, when it is as new as the file.
  const wanted = accepted(request.headers['accept-encoding']);
  let sent = {file, stat: source, encoding: null};
  let compressible = false;
  for (const e of encodings) {
    const s = await fileStat(file + e.suffix);
    if (!s || s.mtimeMs < source.mtimeMs) continue;
    compressible = true;
    if (!sent.encoding && wanted.has(e.name)) sent = {file: file + e.suffix, stat: s, encoding: e.name};
  }
  const etag = tagOf(source, sent.encoding);
  const headers = {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'ETag': etag,
    'Last-Modified': source.mtime.toUTCString(),
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  };
  if (compressible) headers['Vary'] = 'Accept-Encoding';
  if (notModified(request, etag, source.mtime)) {
    response.writeHead(304, headers);
    response.end();
    log(request, path, 304, sent.encoding, 0);
    return;
  }
  if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
  headers['Content-Length'] = sent.stat.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
    log(request, path, 200, sent.encoding, 0);
    return;
  }
  const body = createReadStream(sent.file);
  body.on('error', () => response.destroy());
  body.on('end', () => log(request, path, 200, sent.encoding, sent.stat.size));
  body.pipe(response);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/`);
});
