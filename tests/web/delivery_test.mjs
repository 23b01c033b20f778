// How the site is delivered, counted at the server (web/serve.mjs --log) over a copy of the
// site, in Debian's chromium with the autoplay rule of a real browser (sound only after a
// gesture):
// - a first visit downloads each file's body once (the service worker's install costs 304s
//   only), compressed where it is worth it; a second visit downloads no unchanged body;
// - a new build (another service worker and page) replaces the cache: the old one is
//   deleted, the unchanged files cost no body;
// - the server's validators and encodings (ETag, Last-Modified, 304, Brotli and gzip by
//   Accept-Encoding, Vary);
// - the sound context waits, suspended, until the first touch; then it runs and the title's
//   music sounds;
// - the game's log lines go to the console's method of their level; debug and info only
//   with ?log=debug.
//   node delivery_test.mjs SITE_DIR SERVE_SCRIPT NODE_MODULES_DIR
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {request as httpRequest} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {check, fail, failureCount, launchChromium, serve} from './harness.mjs';

const [siteDir, serveScript, nodeDir] = process.argv.slice(2);
const site = mkdtempSync(join(tmpdir(), 'tuvrina-site-'));
process.on('exit', () => rmSync(site, {recursive: true, force: true}));
cpSync(siteDir, site, {recursive: true});
const {server, url, requests} = await serve(serveScript, site, {log: true});
// Chromium's own rule for a page (sound only after a user activation of the document);
// "user-gesture-required" lets Web Audio start without one.
const browser = await launchChromium(nodeDir, ['--autoplay-policy=document-user-activation-required']);
const context = await browser.newContext({viewport: {width: 450, height: 700}, hasTouch: true});
const page = await context.newPage();
page.on('pageerror', (e) => fail('page error: ' + e));
const consoleLines = [];
page.on('console', (m) => consoleLines.push({type: m.type(), text: m.text()}));
// Playwright's own evaluation counts as a user gesture, which would unlock the sound: the
// page is asked through the protocol without one.
const cdp = await context.newCDPSession(page);
async function evaluate(fn, arg) {
  const {result, exceptionDetails} = await cdp.send('Runtime.evaluate', {
    expression: `(${fn})(${JSON.stringify(arg === undefined ? null : arg)})`,
    awaitPromise: true, returnByValue: true, userGesture: false});
  if (exceptionDetails) throw new Error(exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text);
  return result.value;
}
async function waitFor(fn, arg, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await evaluate(fn, arg).catch(() => false)) return true;
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 200));
  }
}

// The files of the build and what one visit's requests cost for each: bodies of 200s,
// 304s and the encodings sent.
const kFiles = ['index.html', 'tuvrina.js', 'tuvrina.wasm', 'tuvrina.data'];
const fileOf = (path) => (path === '/' || path === '/index.html') ? 'index.html' : path.slice(1);
function costs(from) {
  const out = {};
  for (const r of requests.slice(from)) {
    const c = out[fileOf(r.path)] = out[fileOf(r.path)] || {bodies: 0, bytes: 0, notModified: 0, encodings: []};
    if (r.status === 200 && r.bytes > 0) {
      c.bodies++;
      c.bytes += r.bytes;
      c.encodings.push(r.encoding || 'identity');
    } else if (r.status === 304) {
      c.notModified++;
    }
  }
  return out;
}
const size = (name) => readFileSync(join(site, name)).length;
const waitScene = (name) => waitFor((n) => (window.tuvrinaTrace || []).some(
    (e) => e.ev === 'scene' && e.name === n), name, 20000);
// The service worker of this build has filled its cache (`name`, or any).
const cached = (name) => waitFor(async (want) => {
  const keys = await caches.keys();
  for (const k of keys) {
    if (want && k !== want) continue;
    if (await (await caches.open(k)).match('tuvrina.data')) return true;
  }
  return false;
}, name);
const peakOver = (ms) => evaluate((duration) => {
  TuvrinaAudio.peak = 0;
  return new Promise((resolve) => setTimeout(() => resolve(TuvrinaAudio.peak), duration));
}, ms);
const firstFrame = () => waitFor(() => !!window.tuvrinaFirstFrame);
// One finger down and up on a design point (768 x 1024, origin bottom-left).
async function tap(x, y) {
  const r = await evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return {x: b.left, y: b.top, w: b.width, h: b.height};
  });
  await page.touchscreen.tap(r.x + x / 768 * r.w, r.y + (1 - y / 1024) * r.h);
}

// One request made by hand: status, headers and the decoded body.
const get = (path, headers) => new Promise((resolve, reject) => {
  httpRequest(url + path.replace(/^\//, ''), {headers}, (response) => {
    const chunks = [];
    response.on('data', (c) => chunks.push(c));
    response.on('end', () => {
      let body = Buffer.concat(chunks);
      const encoding = response.headers['content-encoding'];
      if (encoding === 'br') body = brotliDecompressSync(body);
      if (encoding === 'gzip') body = gunzipSync(body);
      resolve({status: response.statusCode, headers: response.headers, body, raw: Buffer.concat(chunks).length});
    });
  }).on('error', reject).end();
});

try {
  // The server: each encoding gives the same bytes, with its own ETag; the validators.
  const wasm = readFileSync(join(site, 'tuvrina.wasm'));
  const sent = {};
  for (const encoding of ['br', 'gzip', 'identity']) {
    const r = await get('/tuvrina.wasm', {'Accept-Encoding': encoding});
    sent[encoding] = {status: r.status, encoding: r.headers['content-encoding'] || 'identity',
                      raw: r.raw, same: r.body.equals(wasm), etag: r.headers.etag,
                      vary: r.headers.vary};
  }
  check(['br', 'gzip', 'identity'].every((e) => sent[e].status === 200 && sent[e].encoding === e &&
                                                sent[e].same && sent[e].vary === 'Accept-Encoding') &&
        sent.br.raw < sent.gzip.raw && sent.gzip.raw < 0.6 * wasm.length &&
        new Set(Object.values(sent).map((s) => s.etag)).size === 3,
        `the wasm goes out in Brotli, gzip or as it is, as asked, each the same bytes with its ` +
        `own ETag (${JSON.stringify(sent)})`);
  const first = await get('/tuvrina.js', {'Accept-Encoding': 'gzip'});
  const byTag = await get('/tuvrina.js', {'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag});
  const byDate = await get('/tuvrina.js', {'If-Modified-Since': first.headers['last-modified']});
  const older = await get('/tuvrina.js', {'If-Modified-Since': new Date(Date.parse(
      first.headers['last-modified']) - 3600e3).toUTCString()});
  const otherTag = await get('/tuvrina.js', {'If-None-Match': '"other"'});
  check(byTag.status === 304 && byTag.raw === 0 && byTag.headers.etag === first.headers.etag &&
        byDate.status === 304 && older.status === 200 && otherTag.status === 200,
        `a matching ETag or a date not older than the file gives 304 with no body, others the ` +
        `file (${[byTag.status, byDate.status, older.status, otherTag.status]})`);
  const missing = await get('/nothing.js', {});
  const outside = await get('/%2e%2e/%2e%2e/etc/passwd', {});
  check(missing.status === 404 && outside.status === 404,
        `missing files and paths outside the site are not found (${missing.status}, ${outside.status})`);

  // First visit, logging at debug level.
  const visit = requests.length;
  await page.goto(url + '?trace&log=debug');
  check(await firstFrame(), 'the first frame shows');
  check(await waitScene('SplashActivity'), 'the splash opens');
  // Before any gesture the sound context waits and nothing sounds.
  const before = await evaluate(() => ({
    state: TuvrinaAudio.context && TuvrinaAudio.context.state,
    activated: navigator.userActivation.hasBeenActive,
  }));
  before.peak = await peakOver(400);
  check(before.state === 'suspended' && !before.activated && before.peak === 0,
        `before the first touch the sound context is suspended and silent (${JSON.stringify(before)})`);
  await evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await cached();
  const firstVisit = costs(visit);
  check(kFiles.every((f) => firstVisit[f] && firstVisit[f].bodies === 1),
        `a first visit downloads each file's body once, the service worker's install included ` +
        `(${JSON.stringify(firstVisit)})`);
  check(['tuvrina.js', 'tuvrina.wasm', 'tuvrina.data', 'index.html'].every(
            (f) => firstVisit[f] && firstVisit[f].encodings.every((e) => e !== 'identity') &&
                   firstVisit[f].bytes < size(f)),
        `the page's files come compressed (${kFiles.map((f) => `${f}: ${firstVisit[f] &&
            firstVisit[f].encodings} ${firstVisit[f] && firstVisit[f].bytes} of ${size(f)}`).join(', ')})`);

  // The first touch (on the splash's play image) starts the sound: the title's music.
  await tap(398, 236);
  check(await waitScene('HelloWorld'), 'the first touch opens the title');
  await page.waitForTimeout(300);
  const after = await evaluate(() => ({
    state: TuvrinaAudio.context.state,
    music: (window.tuvrinaTrace || []).filter((e) => e.ev === 'music').map((e) => [e.file, e.loop]),
  }));
  after.peak = await peakOver(600);
  check(after.state === 'running' && after.peak > 0.01 && after.music.some((m) => m[1]),
        `after the first touch the context runs and the title's music sounds (${JSON.stringify(after)})`);

  // The log: each line of the game at its level's method; debug and info lines asked for.
  const levels = {debug: 'debug', info: 'info', warn: 'warning', error: 'error'};
  const game = consoleLines.filter((l) => /^(debug|info|warn|error) \S+: /.test(l.text));
  const wrong = game.filter((l) => levels[l.text.split(' ')[0]] !== l.type);
  check(game.some((l) => l.type === 'info') && wrong.length === 0,
        `?log=debug shows the game's info lines, each line at its level ` +
        `(${game.length} lines, ${game.filter((l) => l.type === 'info').length} info; wrong: ` +
        `${JSON.stringify(wrong.slice(0, 3))})`);

  // A second visit: no unchanged body comes again (304s); no info lines unasked.
  const revisit = requests.length;
  const quietFrom = consoleLines.length;
  await page.goto(url + '?trace');
  check(await firstFrame(), 'the first frame shows');
  await page.waitForTimeout(500);
  const second = costs(revisit);
  check(kFiles.every((f) => !second[f] || second[f].bodies === 0) &&
        Object.values(second).every((c) => c.bodies === 0),
        `a second visit downloads no unchanged body (${JSON.stringify(second)})`);
  const quiet = consoleLines.slice(quietFrom).filter((l) => /^(debug|info) \S+: /.test(l.text));
  check(quiet.length === 0, `without ?log=debug the game's debug and info lines stay out ` +
        `(${JSON.stringify(quiet.slice(0, 3))})`);

  // A new build: another page and service worker (the cache named after it). The new worker
  // replaces the old cache; the files that did not change cost no body.
  const oldCache = (await evaluate(() => caches.keys())).join(' ');
  const kNewCache = 'tuvrina-0123456789abcdef';
  writeFileSync(join(site, 'sw.js'),
                readFileSync(join(site, 'sw.js'), 'utf8').replace(/tuvrina-[0-9a-f]{16}/, kNewCache));
  writeFileSync(join(site, 'index.html'), readFileSync(join(site, 'index.html'), 'utf8') + '<!-- new build -->\n');
  const update = requests.length;
  await page.goto(url + '?trace');
  await waitFor((want) => caches.keys().then((k) => k.length === 1 && k[0] === want), kNewCache);
  const keys = await evaluate(() => caches.keys());
  check(keys.length === 1 && keys[0] === kNewCache && oldCache !== kNewCache,
        `a new build's worker replaces the old cache (${oldCache} -> ${keys.join(' ')})`);
  await cached(kNewCache);
  const updated = costs(update);
  check(['tuvrina.js', 'tuvrina.wasm', 'tuvrina.data'].every(
            (f) => updated[f] && updated[f].bodies === 0 && updated[f].notModified > 0) &&
        updated['index.html'] && updated['index.html'].bodies >= 1,
        `the new build costs the changed page, not the unchanged files (${JSON.stringify(updated)})`);
} catch (error) {
  fail(error.stack || error);
} finally {
  await browser.close();
  server.kill();
}
process.exit(failureCount() ? 1 : 0);
