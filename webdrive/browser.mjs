// A folder served on 127.0.0.1 (or another address of this machine) and a
// headless Chromium of its own to look at it; knows nothing of Ostrel.

import { execFileSync } from 'node:child_process';
import { createReadStream, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces, tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';

import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// This machine's IPv4 addresses on its local networks, as other devices
// there reach it: neither loopback nor link-local.
export function localAddresses() {
  return Object.values(networkInterfaces()).flat()
      .filter((a) => a.family === 'IPv4' && !a.internal &&
                     !a.address.startsWith('169.254.'))
      .map((a) => a.address);
}

// Serves the named files of a folder (all of them when none are named),
// nothing above it, on the one address given (127.0.0.1 unless given), on
// the port given or a free one. Resolves to { url, close }.
export function serve(folder, { port = 0, files = null, host = '127.0.0.1' } = {}) {
  const dir = resolve(folder);
  const server = createServer((request, response) => {
    let file = '';
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      file = normalize(join(dir, path));
    } catch {
      file = '';
    }
    let found = false;
    try {
      found = file.startsWith(dir + sep) &&
              (files === null || files.includes(file.slice(dir.length + 1))) &&
              statSync(file).isFile();
    } catch {
      found = false;
    }
    if (request.method !== 'GET' || !found) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      resolve({
        url: `http://${host}:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

// Chromium as OSTREL_CHROMIUM names it, or the one on the PATH; never one
// downloaded for the purpose.
export function chromiumPath() {
  if (process.env.OSTREL_CHROMIUM) {
    return process.env.OSTREL_CHROMIUM;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {
        encoding: 'utf8',
      }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found: install it (Debian: apt-get install ' +
                  'chromium) or name it in OSTREL_CHROMIUM');
}

// A headless Chromium with a profile of its own, which close() removes,
// showing pages at width x height CSS pixels of scale device pixels each:
// a screen of that scale, as the browser's own (DevTools' emulation of
// one lays pages out on whole CSS pixels and gives their device pixels
// wrong). A viewport set later keeps it with deviceScaleFactor 0. With
// touch, the screen is a touch screen too.
// Its sandbox needs an unprivileged user; as root it runs without. What
// Chromium keeps beside the profile goes into the profile too, not into the
// user's home: its crash reports, in its configuration folder, and dconf's
// file, in the cache folder (where Chromium keeps a profile's cache when
// the profile is in the configuration folder).
export async function launch({ width = 1280, height = 900, scale = 1,
                               touch = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'ostrel-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`,
    `--force-device-scale-factor=${scale}`,
  ];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromiumPath(),
      headless: false, // --headless above, as Chromium itself takes it
      args,
      defaultViewport: { width, height, deviceScaleFactor: 0, hasTouch: touch },
      userDataDir: profile,
      env: { ...process.env, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile },
    });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
