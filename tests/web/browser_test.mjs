// The site played in Debian's chromium (headless, WebGL through SwiftShader) with real touch
// events: splash, title, character selection, teeth scene (one touch with two fingers), the
// trace's scene events, a screenshot that shows the scene, every sound of the pack decoded
// by Web Audio, a setting kept across a reload, a forced WebGL context loss survived, and a
// second visit with the server stopped (offline, from the service worker's cache).
//   node browser_test.mjs SITE_DIR SERVE_SCRIPT NODE_MODULES_DIR
// Prints one JSON line of measurements (first frame, frames per second per scene) at the end.
import {check, fail, failureCount, launchChromium, serve} from './harness.mjs';

const [site, serveScript, nodeDir] = process.argv.slice(2);
const {server, url} = await serve(serveScript, site);
const browser = await launchChromium(nodeDir, ['--autoplay-policy=no-user-gesture-required']);
const context = await browser.newContext({viewport: {width: 450, height: 700}, deviceScaleFactor: 2,
                                          hasTouch: true, isMobile: false});
const page = await context.newPage();
page.on('pageerror', (e) => fail('page error: ' + e));
page.on('console', (m) => {
  const text = m.text();
  if (m.type() === 'error' || (!text.startsWith('{') && /error|abort/i.test(text)))
    console.log('console: ' + text);
});
const cdp = await context.newCDPSession(page);

const scenes = () => page.evaluate(() => (window.tuvrinaTrace || [])
    .filter((e) => e.ev === 'scene').map((e) => e.name));
async function waitScene(name, timeout = 15000) {
  try {
    await page.waitForFunction((n) => (window.tuvrinaTrace || []).some(
        (e) => e.ev === 'scene' && e.name === n), name, {timeout});
    return true;
  } catch (e) {
    return false;
  }
}
// The canvas's box in CSS pixels; design points (768 x 1024, origin bottom-left) to page points:
// the design area stands as large as fits in the middle of the canvas.
async function box(on = page) {
  return on.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left, y: r.top, w: r.width, h: r.height};
  });
}
async function point(x, y, on = page) {
  const b = await box(on);
  const scale = Math.min(b.w / 768, b.h / 1024);
  const left = b.x + (b.w - 768 * scale) / 2, top = b.y + (b.h - 1024 * scale) / 2;
  return {x: left + x * scale, y: top + (1024 - y) * scale};
}
async function touch(type, points) {
  await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}
async function tap(x, y) {
  const p = await point(x, y);
  await page.touchscreen.tap(p.x, p.y);
}
// Frames shown per second over `ms`, counted by the page's animation frames.
async function frameRate(ms) {
  return page.evaluate((duration) => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const step = (now) => {
      frames++;
      if (now - start < duration) requestAnimationFrame(step);
      else resolve(Math.round(10 * (frames - 1) * 1000 / (now - start)) / 10);
    };
    requestAnimationFrame(step);
  }), ms);
}
// Share of the canvas's pixels (or the whole page's) in the screenshot that are not the bars'
// black, and the number of distinct colours (a drawn scene has many).
async function pictureStats(on = page, wholePage = false) {
  const b = wholePage ? {x: 0, y: 0, ...on.viewportSize()} : await box(on);
  if (wholePage) [b.w, b.h] = [b.width, b.height];
  const png = await on.screenshot({clip: {x: b.x, y: b.y, width: b.w, height: b.h}});
  return on.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const pixels = g.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 30) lit++;
      colours.add((pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3));
    }
    // An 8 x 8 grid of mean brightness, to tell pictures apart.
    const grid = new Array(64).fill(0);
    for (let y = 0; y < image.height; y++)
      for (let x = 0; x < image.width; x++) {
        const i = 4 * (y * image.width + x);
        grid[Math.floor(8 * y / image.height) * 8 + Math.floor(8 * x / image.width)] +=
            (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
      }
    const cell = image.width * image.height / 64;
    // The share of lit pixels in the outermost 4 rows or columns at each edge (a bar is black).
    const band = (x0, y0, x1, y1) => {
      let n = 0, on = 0;
      for (let y = y0; y < y1; y++)
        for (let x = x0; x < x1; x++, n++) {
          const i = 4 * (y * image.width + x);
          if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 30) on++;
        }
      return on / n;
    };
    const w = image.width, h = image.height;
    const edges = {top: band(0, 0, w, 4), bottom: band(0, h - 4, w, h), left: band(0, 0, 4, h),
                   right: band(w - 4, 0, w, h)};
    return {lit: lit / (pixels.length / 4), colours: colours.size, grid: grid.map((v) => v / cell),
            edges};
  }, png.toString('base64'));
}

// A tall phone (393 x 852 CSS pixels at 3 device pixels each, touch, a phone's browser): the
// splash's backdrop reaches every edge of the screen, and a tap on its play image, mapped into
// the design area in the middle, starts the title.
async function phoneCase(url) {
  const context = await browser.newContext({
    viewport: {width: 393, height: 852}, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
               'Chrome/120.0 Mobile Safari/537.36'});
  const phone = await context.newPage();
  try {
    await phone.goto(url + '?trace');
    await phone.waitForFunction(() => window.tuvrinaFirstFrame, null, {timeout: 30000});
    await phone.waitForFunction(() => (window.tuvrinaTrace || []).some(
        (e) => e.ev === 'scene' && e.name === 'SplashActivity'), null, {timeout: 15000});
    await phone.waitForTimeout(500);
    const b = await box(phone);
    const buffer = await phone.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(b.w === 393 && b.h === 852 && buffer[0] === 1179 && buffer[1] === 2556,
          `the canvas fills the phone's screen (${b.w} x ${b.h}, buffer ${buffer})`);
    const stats = await pictureStats(phone, true);
    check(Object.values(stats.edges).every((v) => v > 0.98) && stats.lit > 0.98,
          `no black bar on the phone (${JSON.stringify(stats.edges)}, ${stats.lit} lit)`);
    const play = await point(398, 236, phone);
    await phone.touchscreen.tap(play.x, play.y);
    check(await phone.waitForFunction(() => (window.tuvrinaTrace || []).some(
        (e) => e.ev === 'scene' && e.name === 'HelloWorld'), null, {timeout: 15000})
        .then(() => true, () => false), 'a tap on the play image starts the title on the phone');
  } finally {
    await context.close();
  }
}

// The browser's storage of the app's files, each case in a fresh context (its own storage):
// a store at a newer version than the page's, a store of another layout, entries that are
// folders where the game's files belong, and a full quota. Each must leave the game loading
// what can be read, saving what it writes, and saying so in its log when it cannot.
async function storageCases(url) {
  const prepare = async (page, setup, arg) => {
    // Any page of the site's origin reaches its IndexedDB; a missing one is enough.
    await page.goto(url + 'storage-prepare');
    await page.evaluate(setup, arg);
  };
  // An entry as the store keeps a file (its bytes made in the page: a plain text here).
  const fileEntry = (text) => ({timestamp: Date.now(), mode: 33206, text});
  const settingsWith = (key) => '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">' +
      `<dict><key>${key}</key><true/></dict></plist>\n`;
  const waitSaved = (page, count) => page.waitForFunction(
      (n) => (window.tuvrinaSyncs || 0) >= n, count, {timeout: 15000}).then(() => true, () => false);
  const storageLines = (page) => page.evaluate(() => (window.tuvrinaTrace || [])
      .filter((e) => e.ev === 'log' && /^Storage: /.test(e.text)).map((e) => e.level + ' ' + e.text));
  const script = (lines) => '?trace&script=' + encodeURIComponent('data:text/plain,' + lines.join('\n') + '\n');

  const layouts = [
    {name: 'a store at a newer version', version: 99, store: 'FILE_DATA', index: true},
    {name: 'a store without its index', version: 21, store: 'FILE_DATA', index: false},
    {name: 'a store of another layout at a newer version', version: 30, store: 'OTHER', index: true},
  ];
  for (const layout of layouts) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await prepare(page, ([entry, layout]) => new Promise((resolve, reject) => {
      const request = indexedDB.open('/data', layout.version);
      request.onupgradeneeded = () => {
        const store = request.result.createObjectStore(layout.store);
        if (layout.index) store.createIndex('timestamp', 'timestamp', {unique: false});
        store.put({timestamp: new Date(entry.timestamp), mode: entry.mode,
                   contents: new TextEncoder().encode(entry.text)}, '/data/UserDefault.xml');
      };
      request.onsuccess = () => { request.result.close(); resolve(); };
      request.onerror = () => reject(request.error);
    }), [fileEntry(settingsWith('keptFromBefore')), layout]);
    await page.goto(url + script(['wait 0.3', 'java isAdColonyAdAvailable', 'wait 0.3']));
    await page.waitForFunction(() => window.tuvrinaScriptStatus, null, {timeout: 30000});
    const saved = await waitSaved(page, 2);
    const loaded = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/data/UserDefault.xml')));
    // Another visit reads what this one saved.
    await page.goto(url + '?trace');
    await page.waitForFunction(() => window.tuvrinaFirstFrame, null, {timeout: 30000});
    const again = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/data/UserDefault.xml')));
    check(saved && /isAdColonyAdAvailable<\/key>\s*<true/.test(again) &&
          (layout.store !== 'FILE_DATA' || /keptFromBefore/.test(loaded)) &&
          (await storageLines(page)).length === 0,
          `storage: ${layout.name} is opened, read where it can be and saved to (${again.length} bytes)`);
    await context.close();
  }

  {
    const context = await browser.newContext();
    const page = await context.newPage();
    await prepare(page, (entries) => new Promise((resolve, reject) => {
      const request = indexedDB.open('/data', 21);
      request.onupgradeneeded = () => {
        const store = request.result.createObjectStore('FILE_DATA');
        store.createIndex('timestamp', 'timestamp', {unique: false});
        for (const [path, entry] of entries) {
          const value = {timestamp: new Date(entry.timestamp), mode: entry.mode};
          if (entry.text !== undefined) value.contents = new TextEncoder().encode(entry.text);
          store.put(value, path);
        }
      };
      request.onsuccess = () => { request.result.close(); resolve(); };
      request.onerror = () => reject(request.error);
    }), [['/data/UserDefault.xml', {timestamp: Date.now(), mode: 16877}],
         ['/data/Image_Save.png', {timestamp: Date.now(), mode: 16877}],
         ['/data/Image_Save.png/inside', fileEntry('x')]]);
    await page.goto(url + script(['wait 0.3', 'tap 398 236', 'wait 3', 'tap 180 250', 'wait 0.5',
                                  'expect-scene HelloWorld']));
    await page.waitForFunction(() => window.tuvrinaScriptStatus, null, {timeout: 30000});
    await waitSaved(page, 2);
    await page.waitForTimeout(500);
    await page.goto(url);
    await page.waitForFunction(() => window.tuvrinaFirstFrame, null, {timeout: 30000});
    const kinds = await page.evaluate(() => ['UserDefault.xml', 'Image_Save.png'].map((name) => {
      try {
        const mode = FS.stat('/data/' + name).mode;
        return FS.isFile(mode) ? FS.readFile('/data/' + name).length : 'folder';
      } catch (e) {
        return 'missing';
      }
    }));
    check(typeof kinds[0] === 'number' && kinds[0] > 100 && typeof kinds[1] === 'number' && kinds[1] > 1000,
          `storage: folders where the files belong are replaced by the files (${JSON.stringify(kinds)})`);
    await context.close();
  }

  {
    const context = await browser.newContext();
    // Every write to the store fails as a full quota makes it fail.
    await context.addInitScript(() => {
      IDBObjectStore.prototype.put = function() {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    const page = await context.newPage();
    await page.goto(url + script(['wait 0.3', 'java isAdColonyAdAvailable', 'wait 0.3',
                                  'java AdColonyVideoShown', 'wait 0.3']));
    await page.waitForFunction(() => window.tuvrinaScriptStatus, null, {timeout: 30000});
    await waitSaved(page, 3);
    const lines = await storageLines(page);
    check(lines.length === 1 && /^error Storage: cannot save: QuotaExceededError/.test(lines[0]),
          `storage: a full quota is said once in the game's log (${JSON.stringify(lines)})`);
    await context.close();
  }
}

const measures = {fps: {}};
try {
  // First visit: the page loads, the data arrives, the first frame shows.
  await page.goto(url + '?trace');
  await page.waitForFunction(() => window.tuvrinaFirstFrame, null, {timeout: 30000});
  measures.firstFrameMs = Math.round(await page.evaluate(() => window.tuvrinaFirstFrame));
  // The loading screen showed the data's progress and is gone with the first frame.
  const loading = await page.evaluate(() => ({
    progress: window.tuvrinaLoadProgress || [],
    shown: getComputedStyle(document.getElementById('loading')).display,
  }));
  const steps = loading.progress;
  check(steps.length > 0 && steps[steps.length - 1] === 1 &&
        steps.every((v, i) => i === 0 || v >= steps[i - 1]) && loading.shown === 'none',
        `the loading screen's bar followed the data to the end, then went (${steps.length} ` +
        `steps, ${loading.shown})`);
  // Installable: the manifest names the game and its icons, which load at their sizes.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const data = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of data.icons || []) {
      const image = new Image();
      image.src = new URL(icon.src, link.href).href;
      await image.decode().catch(() => {});
      icons.push({sizes: icon.sizes, loaded: `${image.naturalWidth}x${image.naturalHeight}`});
    }
    return {name: data.name, display: data.display, start: data.start_url, icons};
  });
  const installErrors = await cdp.send('Page.getInstallabilityErrors')
      .then((r) => r.installabilityErrors.map((e) => e.errorId)).catch((e) => [String(e)]);
  check(manifest.name === 'Tuvrina' && manifest.start === './' &&
        ['fullscreen', 'standalone'].includes(manifest.display) &&
        ['192x192', '512x512'].every((size) => manifest.icons.some(
            (i) => i.sizes === size && i.loaded === size)),
        `the manifest and its icons make the game installable (${JSON.stringify(manifest)})`);
  // Chromium's own verdict; a test profile is always incognito, which is not the site's doing.
  const siteErrors = installErrors.filter((e) => e !== 'in-incognito');
  check(siteErrors.length === 0, `chromium finds the site installable (${JSON.stringify(installErrors)})`);
  check(await waitScene('SplashActivity'), 'the splash opens');
  const b = await box();
  check(b.x === 0 && b.y === 0 && b.w === 450 && b.h === 700,
        `the canvas fills the viewport (${b.w} x ${b.h} at ${b.x}, ${b.y})`);
  const buffer = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(buffer[0] === Math.round(b.w * 2) && buffer[1] === Math.round(b.h * 2),
        `the drawing buffer follows the device pixel ratio (${buffer})`);
  measures.fps.SplashActivity = await frameRate(2000);
  // A resized window (a tablet turned sideways): the canvas follows, the splash's backdrop
  // reaching every edge.
  await page.setViewportSize({width: 600, height: 500});
  await page.waitForTimeout(300);
  const resized = await box();
  const resizedBuffer = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(resized.h === 500 && resized.w === 600 && resized.x === 0 &&
        resizedBuffer[0] === 1200 && resizedBuffer[1] === 1000,
        `the canvas follows a resize (${resized.w} x ${resized.h} at ${resized.x}, buffer ${resizedBuffer})`);
  const sideways = (await pictureStats(page, true)).edges;
  check(Object.values(sideways).every((v) => v > 0.98),
        `no black bar beside the splash turned sideways (${JSON.stringify(sideways)})`);
  await page.setViewportSize({width: 450, height: 700});
  await page.waitForTimeout(300);

  // Two fingers: the first rests beside the play image, the second lifts on it.
  const beside = await point(120, 900);
  const play = await point(398, 236);
  await touch('touchStart', [{x: beside.x, y: beside.y, id: 11}]);
  await touch('touchStart', [{x: beside.x, y: beside.y, id: 11}, {x: play.x, y: play.y, id: 12}]);
  await touch('touchEnd', [{x: beside.x, y: beside.y, id: 11}]);
  await touch('touchEnd', []);
  check(await waitScene('HelloWorld'), 'a second finger lifted on the play image opens the title');
  // The title's music sounds: the game's mix goes out through Web Audio, the context running.
  const peakOver = (ms) => page.evaluate((duration) => {
    TuvrinaAudio.peak = 0;
    return new Promise((resolve) => setTimeout(() => resolve(TuvrinaAudio.peak), duration));
  }, ms);
  await page.waitForTimeout(300);
  const music = await page.evaluate(() => ({
    state: TuvrinaAudio.context && TuvrinaAudio.context.state,
    rate: TuvrinaAudio.context && TuvrinaAudio.context.sampleRate,
    asked: (window.tuvrinaTrace || []).filter((e) => e.ev === 'music').map((e) => [e.file, e.loop]),
  }));
  music.peak = await peakOver(600);
  check(music.state === 'running' && music.peak > 0.01 && music.asked.some((m) => m[1]),
        `the title's music plays in a loop through Web Audio (${JSON.stringify(music)})`);

  // Share on the title: the picture is written into the app's files and offered.
  await page.waitForTimeout(3300);
  measures.fps.HelloWorld = await frameRate(2000);
  // A grown-up's gate comes first: nothing leaves the game, and the game hears of no share,
  // until its sum (written in words) is answered.
  const logged = (text) => page.evaluate((t) =>
    (window.tuvrinaTrace || []).filter((e) => e.ev === 'log' && e.text.includes(t)).length, text);
  const openGate = async () => {
    await tap(180, 250);
    await page.waitForFunction(() => window.tuvrinaGate && window.tuvrinaGate.open, null,
                               {timeout: 5000}).catch(() => {});
    return page.evaluate(() => window.tuvrinaGate && window.tuvrinaGate.question);
  };
  const typeAnswer = async (digits) => {
    for (const d of digits) await page.click(`#tuvrina-gate button[data-digit="${d}"]`);
  };
  const numbers = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight',
                   'nine', 'ten'];
  const sumOf = (question) => {
    const m = /What is (\w+) plus (\w+)\?/.exec(question || '');
    return m ? numbers.indexOf(m[1]) + numbers.indexOf(m[2]) : -1;
  };
  let question = await openGate();
  const sharedAtOnce = await page.evaluate(() => !!window.tuvrinaLastShare);
  check(!!question && !sharedAtOnce, `share asks a grown-up first (${question}), sharing nothing yet`);
  await page.click('#tuvrina-gate-cancel');
  await page.waitForTimeout(300);
  const afterCancel = await page.evaluate(() => ({
    shown: !!document.getElementById('tuvrina-gate'), shared: !!window.tuvrinaLastShare}));
  check(!afterCancel.shown && !afterCancel.shared && (await logged('Sharing Done')) === 0 &&
        (await logged('gate was closed')) === 1,
        `"Not now" closes the gate and nothing is shared (${JSON.stringify(afterCancel)})`);
  await page.waitForTimeout(2200);  // touches come back 2 s after the share button
  question = await openGate();
  const wrong = String(sumOf(question) === 19 ? 18 : sumOf(question) + 1);
  await typeAnswer(wrong);
  await page.waitForTimeout(300);
  check(!(await page.evaluate(() => !!window.tuvrinaLastShare)) &&
        !(await page.evaluate(() => !!document.getElementById('tuvrina-gate'))) &&
        (await logged('Sharing Done')) === 0,
        `a wrong answer (${wrong} to "${question}") closes the gate and shares nothing`);
  await page.waitForTimeout(2200);
  question = await openGate();
  await typeAnswer(String(sumOf(question)));
  await page.waitForFunction(() => window.tuvrinaLastShare, null, {timeout: 5000}).catch(() => {});
  const share = await page.evaluate(() => window.tuvrinaLastShare);
  check(!!share && share.name === 'Image_Save.png' && share.bytes > 1000,
        `past the gate, share offers the saved picture (${JSON.stringify(share)})`);
  await page.waitForFunction(() => (window.tuvrinaTrace || []).some(
      (e) => e.ev === 'log' && e.text.includes('Sharing Done')), null, {timeout: 3000})
      .catch(() => {});
  check((await logged('Sharing Done')) === 1, 'the game hears of the share once it is made');
  await page.waitForTimeout(2200);  // touches come back 2 s after a share
  // The mouse is a finger too.
  const playButton = await point(478, 175);
  await page.mouse.click(playButton.x, playButton.y);
  check(await waitScene('Level_Screen'), 'Play clicked with the mouse opens the character selection');
  await page.waitForTimeout(4800);
  measures.fps.Level_Screen = await frameRate(2000);
  const selection = await pictureStats();
  await tap(218, 637);
  check(await waitScene('Teeth_View'), 'the first patient opens the teeth scene');
  await page.waitForTimeout(1800);
  measures.fps.Teeth_View = await frameRate(2000);
  const teeth = await pictureStats();
  const change = teeth.grid.reduce((sum, v, i) => sum + Math.abs(v - selection.grid[i]), 0) /
                 teeth.grid.length;
  check(teeth.lit > 0.9 && teeth.colours > 200 && change > 20,
        `the screenshot shows the teeth scene, not the selection (${teeth.colours} colours, ` +
        `${change.toFixed(1)} mean change)`);
  // A finger on the slime remover drags it over the teeth.
  const tool = await point(225, 91);
  const tooth = await point(323, 349);
  await touch('touchStart', [{x: tool.x, y: tool.y, id: 21}]);
  for (let i = 1; i <= 20; i++)
    await touch('touchMove', [{x: tool.x + (tooth.x - tool.x) * i / 20, y: tool.y + (tooth.y - tool.y) * i / 20, id: 21}]);
  await touch('touchEnd', []);
  const effects = await page.evaluate(() => (window.tuvrinaTrace || []).filter((e) => e.ev === 'effect').length);
  check(effects > 0, `the game played sound effects (${effects})`);

  // Every sound of the pack decodes through Web Audio.
  const sounds = await page.evaluate(async () => {
    const ctx = new AudioContext();
    const names = FS.readdir('/assets').filter((n) => /\.(mp3|m4a|wav|ogg)$/i.test(n));
    const failed = [];
    const decoded = [];
    for (const name of names) {
      const bytes = FS.readFile('/assets/' + name);
      try {
        const buffer = await ctx.decodeAudioData(
            bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
        let peak = 0;
        for (let c = 0; c < buffer.numberOfChannels; c++)
          for (const v of buffer.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
        const stated = TuvrinaAudio.statedSeconds(bytes);
        decoded.push({name, peak, seconds: buffer.duration, frames: buffer.length,
                      stated: stated === null ? null : stated * buffer.sampleRate});
      } catch (e) {
        failed.push(name);
      }
    }
    ctx.close();
    return {count: names.length, failed, decoded};
  });
  check(sounds.count > 0 && sounds.failed.length === 0,
        `every sound of the pack decodes (${sounds.count}, failed: ${sounds.failed.join(' ')})`);
  // The looped sounds decode to the length their files state (the MP4 edit list, the MP3's
  // gapless header), so no padding leaves a gap at the seam; the page cuts any it is given.
  const looped = ['BGSOUND.m4a', 'Dril.mp3', 'Dryer.mp3', 'Electricity_CottonStick.mp3',
                  'Electricity_Shock.mp3', 'GermsMove.mp3', 'Laser.m4a', 'Nose Spray.m4a',
                  'Shower.mp3', 'Spray.mp3', 'Thermometer.m4a', 'Tooth Brush.m4a',
                  'ToungClener_Sound.m4a', 'teeth polish machine.mp3', 'tissue.mp3'];
  const seams = looped.map((name) => sounds.decoded.find((d) => d.name === name) || {name});
  const offSeams = seams.filter((d) => d.stated == null || Math.abs(d.frames - d.stated) > 2);
  check(offSeams.length === 0,
        `each looped sound decodes to its stated length within 2 frames ` +
        `(${JSON.stringify(offSeams.length ? offSeams : seams.map((d) => [d.name, d.frames]))})`);

  // A forced context loss: the page goes on drawing the scene once the context is back.
  await page.evaluate(() => {
    const gl = Module.canvas.getContext('webgl');
    window.tuvrinaLoseContext = gl.getExtension('WEBGL_lose_context');
    window.tuvrinaLoseContext.loseContext();
  });
  await page.waitForTimeout(300);
  await page.evaluate(() => window.tuvrinaLoseContext.restoreContext());
  await page.waitForTimeout(1500);
  const restored = await pictureStats();
  const back = await page.evaluate(() => (window.tuvrinaTrace || []).some(
      (e) => e.ev === 'log' && /context is back/.test(e.text)));
  const drift = restored.grid.reduce((sum, v, i) => sum + Math.abs(v - teeth.grid[i]), 0) /
                restored.grid.length;
  check(back && restored.colours > 200 && drift < 10,
        `the scene is drawn again after a context loss (${restored.colours} colours, ` +
        `${drift.toFixed(1)} mean change)`);
  measures.scenes = await scenes();

  // The page hidden and shown: the game's own background and foreground rules (its sound
  // muted, then back at its volume).
  const visibility = (hidden) => page.evaluate((h) => {
    const length = (window.tuvrinaTrace || []).length;
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible',
                                                        configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
    return length;
  }, hidden);
  const before = await visibility(true);
  await page.waitForTimeout(200);
  // Nothing goes out while hidden (the game's volumes at 0), the mix again once shown.
  const hiddenPeak = await peakOver(400);
  const hiddenAt = await visibility(false);
  const shownPeak = await peakOver(400);
  check(hiddenPeak === 0 && shownPeak > 0.01,
        `nothing sounds while the page is hidden, the music again once shown ` +
        `(peaks ${hiddenPeak}, ${shownPeak})`);
  const volumes = await page.evaluate(([a, b]) => {
    const trace = window.tuvrinaTrace || [];
    const pick = (from, to) => trace.slice(from, to).filter((e) => e.ev === 'volume')
                                   .map((e) => e.music !== undefined ? e.music : e.effects);
    return {hidden: pick(a, b), shown: pick(b)};
  }, [before, hiddenAt]);
  check(volumes.hidden.length === 2 && volumes.hidden.every((v) => v === 0) &&
        volumes.shown.length === 2 && volumes.shown.every((v) => v > 0),
        `a hidden page mutes the game and a shown one brings the sound back (${JSON.stringify(volumes)})`);

  // Escape and the browser's Back are the Back key: teeth scene to selection to title.
  const count = (name) => page.evaluate((n) => (window.tuvrinaTrace || []).filter(
      (e) => e.ev === 'scene' && e.name === n).length, name);
  const selections = await count('Level_Screen');
  await page.keyboard.press('Escape');
  await page.waitForFunction((n) => (window.tuvrinaTrace || []).filter(
      (e) => e.ev === 'scene' && e.name === 'Level_Screen').length > n, selections,
      {timeout: 5000}).catch(() => {});
  check(await count('Level_Screen') > selections, 'Escape leaves the teeth scene for the selection');
  const titles = await count('HelloWorld');
  await page.goBack();
  await page.waitForFunction((n) => (window.tuvrinaTrace || []).filter(
      (e) => e.ev === 'scene' && e.name === 'HelloWorld').length > n, titles,
      {timeout: 5000}).catch(() => {});
  check(await count('HelloWorld') > titles, "the browser's Back leaves the selection for the title");
  check(page.url().startsWith(url), 'the page stays on the game after Back');

  // The mix is rendered ahead into the audio worklet's ring (shared memory: the server makes
  // the page cross-origin isolated), so a 200 ms stall of the main thread leaves no gap: the
  // worklet reports no render quantum short. With a lead shorter than the stall the same
  // stall shows as underruns, so the count does see a gap.
  const stall = (on, leadSeconds) => on.evaluate(async (lead) => {
    const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const saved = TuvrinaAudio.kLeadSeconds;
    if (lead) TuvrinaAudio.kLeadSeconds = lead;
    await wait(500);
    const before = {underruns: TuvrinaAudio.underruns(), played: TuvrinaAudio.played()};
    const start = performance.now();
    while (performance.now() - start < 200) {
      // the main thread busy, as in a long frame
    }
    await wait(300);
    const result = {
      transport: TuvrinaAudio.transport,
      isolated: self.crossOriginIsolated,
      underruns: TuvrinaAudio.underruns() - before.underruns,
      played: (TuvrinaAudio.played() - before.played) / TuvrinaAudio.context.sampleRate,
    };
    TuvrinaAudio.kLeadSeconds = saved;
    await wait(300);
    return result;
  }, leadSeconds);
  const steady = await stall(page, 0);
  check(steady.transport === 'shared' && steady.isolated && steady.underruns === 0 &&
        steady.played > 0.45,
        `a 200 ms stall of the main thread leaves no gap in the worklet's output ` +
        `(${JSON.stringify(steady)})`);
  const short = await stall(page, 0.02);
  check(short.underruns > 0,
        `with a 20 ms lead the same stall is counted as a gap (${JSON.stringify(short)})`);
  // From a host that does not isolate the page the mix reaches the worklet in messages, and
  // survives the same stall.
  {
    const plain = await browser.newContext();
    const other = await plain.newPage();
    await other.route('**/*', async (route) => {
      const response = await route.fetch();
      const headers = response.headers();
      for (const name of ['cross-origin-opener-policy', 'cross-origin-embedder-policy',
                          'content-encoding', 'content-length'])
        delete headers[name];
      await route.fulfill({response, headers});
    });
    await other.goto(url);
    const ready = await other.waitForFunction(
        () => typeof TuvrinaAudio !== 'undefined' && TuvrinaAudio.node &&
              TuvrinaAudio.context.state === 'running',
        null, {timeout: 30000}).then(() => true, () => false);
    const messages = ready ? await stall(other, 0) : {ready};
    check(messages.transport === 'messages' && !messages.isolated && messages.underruns === 0 &&
          messages.played > 0.45,
          `without isolation the mix goes in messages and the stall leaves no gap ` +
          `(${JSON.stringify(messages)})`);
    await plain.close();
  }

  // The browser's mix has the desktop mixer's headroom and limiter: one effect alone comes
  // out at its decoded peak lowered by the headroom; eight at once are held under the ceiling.
  const kHeadroom = 0.70794578, kCeiling = 0.89125094;
  const probe = sounds.decoded.filter((d) => d.seconds < 3)
                    .sort((a, b) => b.peak - a.peak)[0];
  if (!probe) {
    check(false, 'the pack has a short sound to measure the mix with');
  } else {
    const playAndMeasure = (copies) => page.evaluate(([name, n, ms]) => new Promise((resolve) => {
      TuvrinaAudio.peak = 0;
      Module.ccall('tuvrina_play_sound', null, ['string', 'number'], [name, n]);
      setTimeout(() => resolve(TuvrinaAudio.peak), ms);
    }), [probe.name, copies, Math.round(probe.seconds * 1000) + 400]);
    const alone = await playAndMeasure(1);
    const many = await playAndMeasure(8);
    check(Math.abs(alone - probe.peak * kHeadroom) < 1e-4,
          `one effect comes out 3 dB down (${probe.name}: decoded peak ${probe.peak.toFixed(4)}, ` +
          `out ${alone.toFixed(4)}, expected ${(probe.peak * kHeadroom).toFixed(4)})`);
    check(many <= kCeiling + 1e-6 && many > 0.85 * kCeiling && 8 * probe.peak * kHeadroom > kCeiling,
          `eight at once are held at the limiter's ceiling (out ${many.toFixed(4)}, ` +
          `ceiling ${kCeiling})`);
  }

  // A scripted run in the page (the player's script format): a setting written through the
  // Java side's native, then the trace's events and the script's status.
  const script = ['wait 0.5', 'java isAdColonyAdAvailable', 'wait 0.1',
                  'expect-scene SplashActivity', 'tap 398 236', 'wait 0.5',
                  'expect-scene HelloWorld', ''].join('\n');
  await page.goto(url + '?trace&script=' + encodeURIComponent('data:text/plain,' + script));
  await page.waitForFunction(() => window.tuvrinaScriptStatus, null, {timeout: 30000});
  const run = await page.evaluate(() => ({status: window.tuvrinaScriptStatus,
                                          trace: window.tuvrinaTrace || []}));
  check(run.status.status === 0, `the script runs to its end (${JSON.stringify(run.status)})`);
  const written = run.trace.find((e) => e.ev === 'setting' && e.key === 'isAdColonyAdAvailable');
  const titled = run.trace.find((e) => e.ev === 'scene' && e.name === 'HelloWorld');
  check(!!written && written.value === true && !!titled && Math.abs(titled.t - 0.6) < 0.05,
        `the script's trace has the setting and the title at 0.6 s ` +
        `(${JSON.stringify(written)}, ${JSON.stringify(titled)})`);
  await page.waitForFunction(() => window.tuvrinaSyncs > 0, null, {timeout: 5000}).catch(() => {});

  // Reload: the setting and the saved picture are still there.
  await page.goto(url);
  await page.waitForFunction(() => window.tuvrinaFirstFrame, null, {timeout: 30000});
  const kept = await page.evaluate(() => {
    const read = (name) => { try { return FS.readFile('/data/' + name); } catch (e) { return null; } };
    const settings = read('UserDefault.xml');
    const picture = read('Image_Save.png');
    return {setting: !!settings && /isAdColonyAdAvailable<\/key>\s*<true/.test(new TextDecoder().decode(settings)),
            picture: picture ? picture.length : 0};
  });
  check(kept.setting, 'the setting is kept across a reload');
  check(kept.picture > 1000, `the saved picture is kept across a reload (${kept.picture} bytes)`);

  await phoneCase(url);
  await storageCases(url);

  // Offline: the service worker has the site; the server stops; a new visit still plays.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const keys = await caches.keys();
    for (const k of keys) {
      const cache = await caches.open(k);
      if (await cache.match('tuvrina.data')) return true;
    }
    return false;
  }, null, {timeout: 30000, polling: 200});
  server.kill();
  await new Promise((r) => setTimeout(r, 300));
  const offline = await context.newPage();
  await offline.goto(url + '?trace');
  await offline.waitForFunction(() => window.tuvrinaFirstFrame, null, {timeout: 30000});
  check(await offline.evaluate(() => (window.tuvrinaTrace || []).some(
      (e) => e.ev === 'scene' && e.name === 'SplashActivity')), 'the game plays offline');
} catch (error) {
  fail(error.stack || error);
} finally {
  console.log(JSON.stringify(measures));
  await browser.close();
  server.kill();
}
process.exit(failureCount() ? 1 : 0);
