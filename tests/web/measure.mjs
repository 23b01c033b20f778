// Measures the site in headless chromium for the README: the time from page load to the
// first frame, and the frames per second of each scene, reached by the built-in demo's script
// played up to the scene (?script=), then left running live for a few seconds.
//   node measure.mjs SITE_DIR SERVE_SCRIPT NODE_MODULES_DIR DEMO_SCRIPT_FILE [DPR [SCENE...]]
// (the demo's script: tuvrina-player --print-demo; SCENE names limit the scenes measured).
import {readFileSync} from 'node:fs';

import {launchChromium, serve} from './harness.mjs';

const [site, serveScript, nodeDir, demoFile, dpr, ...only] = process.argv.slice(2);
const demo = readFileSync(demoFile, 'utf8').split('\n');

const {server, url} = await serve(serveScript, site);
const browser = await launchChromium(nodeDir, ['--autoplay-policy=no-user-gesture-required']);
const context = await browser.newContext({viewport: {width: 450, height: 600},
                                          deviceScaleFactor: Number(dpr || 1),
                                          serviceWorkers: 'block'});
// The scripts are too long for an address: the page fetches them from here.
let script = '';
await context.route('**/measure-script.txt', (route) => route.fulfill({body: script}));
const results = {firstFrameMs: [], fps: {}};
for (let i = 0; i < 3; i++) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.tuvrinaFirstFrame, null, {timeout: 30000});
  results.firstFrameMs.push(Math.round(await page.evaluate(() => window.tuvrinaFirstFrame)));
  await page.close();
}
console.log('first frame (ms after page load):', results.firstFrameMs.join(' '));
const seen = new Set();
for (let line = 0; line < demo.length; line++) {
  const m = /^expect-scene (\S+)/.exec(demo[line]);
  if (!m || seen.has(m[1])) continue;
  seen.add(m[1]);
  if (only.length && !only.includes(m[1])) continue;
  script = demo.slice(0, line + 1).join('\n') + '\n';
  const page = await context.newPage();
  await page.goto(url + '?script=measure-script.txt');
  await page.waitForFunction(() => window.tuvrinaScriptStatus, null, {timeout: 600000, polling: 500});
  const status = await page.evaluate(() => window.tuvrinaScriptStatus.status);
  await page.waitForTimeout(500);
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const step = (now) => {
      frames++;
      if (now - start < 3000) requestAnimationFrame(step);
      else resolve(Math.round(10 * (frames - 1) * 1000 / (now - start)) / 10);
    };
    requestAnimationFrame(step);
  }));
  results.fps[m[1]] = status === 0 ? fps : `script failed (${status})`;
  console.log(m[1], results.fps[m[1]]);
  await page.close();
}
console.log(JSON.stringify(results));
await browser.close();
server.kill();
