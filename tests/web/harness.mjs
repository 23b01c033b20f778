// What the browser tests share: checks, the site's server (web/serve.mjs) and Debian's
// chromium driven by playwright-core.
import {spawn} from 'node:child_process';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

let failures = 0;
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
export const fail = (what) => check(false, what);
export const failureCount = () => failures;

// Starts web/serve.mjs on a free port. With `log`, `requests` gathers the server's line of
// each response ({method, path, status, encoding, bytes}). The server goes with this process.
export function serve(serveScript, site, {log = false} = {}) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [serveScript, site, '0', ...(log ? ['--log'] : [])],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    const requests = [];
    let pending = '';
    let url = null;
    server.stdout.on('data', (data) => {
      pending += String(data);
      const lines = pending.split('\n');
      pending = lines.pop();
      for (const line of lines) {
        if (line.startsWith('{')) {
          requests.push(JSON.parse(line));
        } else if (!url) {
          const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
          if (m) {
            url = m[0];
            resolve({server, url, requests});
          }
        }
      }
    });
    server.on('exit', (code) => reject(new Error(`server exited ${code}`)));
    process.on('exit', () => server.kill());
  });
}

// Debian's chromium, headless, WebGL through SwiftShader; `args` are added to its own.
export async function launchChromium(nodeDir, args) {
  const {chromium} = await import(
      pathToFileURL(join(nodeDir, 'node_modules/playwright-core/index.mjs')).href);
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox', ...args],
  });
}
