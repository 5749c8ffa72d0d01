// Serving the page as scripts/web does: on a free port, and on a taken one;
// on 127.0.0.1, or with --lan on this machine's local network address.

import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { localAddresses } from '../../webdrive/browser.mjs';
import { webDir } from '../../webdrive/page.mjs';

const top = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const serveScript = join(top, 'webdrive', 'serve.mjs');

// A port that another program listens on, on 127.0.0.1 or on every
// address, until the test ends.
async function takenPort(t, address) {
  const server = createServer();
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, address, resolve);
  });
  t.after(() => new Promise((done) => server.close(done)));
  return server.address().port;
}

// A PATH with the shell and dirname alone: a script that went on to
// install or build would fail at once, and say more than one line.
function barePath(t) {
  const dir = mkdtempSync(join(tmpdir(), 'ostrel-path-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  for (const tool of ['bash', 'dirname']) {
    symlinkSync(execFileSync('sh', ['-c', `command -v ${tool}`],
                             { encoding: 'utf8' }).trim(), join(dir, tool));
  }
  return dir;
}

function expectTakenLine(result, port) {
  assert.equal(result.status, 1, `exit status: ${result.stderr}`);
  assert.equal(result.stdout, '');
  const lines = result.stderr.split('\n').filter((l) => l !== '');
  assert.equal(lines.length, 1, `one line: ${result.stderr}`);
  assert.match(lines[0], new RegExp(`\\bport ${port}\\b.*taken`));
  assert.match(lines[0], /scripts\/web PORT/);
}

test('scripts/web with its port taken says so in one line, naming the ' +
     'port and how to give another, before building anything', async (t) => {
  const port = await takenPort(t, '127.0.0.1');
  const result = spawnSync(join(top, 'scripts', 'web'), [String(port)], {
    encoding: 'utf8', env: { ...process.env, PATH: barePath(t) },
    timeout: 60000,
  });
  expectTakenLine(result, port);
});

test('the server with its port taken on every address says so in one ' +
     'line too', async (t) => {
  const port = await takenPort(t, '0.0.0.0');
  const result = spawnSync(process.execPath, [serveScript, webDir(), String(port)],
                           { encoding: 'utf8', timeout: 60000 });
  expectTakenLine(result, port);
});

// Where it serves, and where it must not: with --lan, on the local
// network's address and not on loopback, whose port stays free for others.
const where = [
  { name: 'on 127.0.0.1', args: [], host: '127.0.0.1', not: null },
  { name: "with --lan on this machine's local network address",
    args: ['--lan'], host: localAddresses()[0], not: '127.0.0.1' },
];

for (const { name, args, host, not } of where) {
  test(`the server ${name} on a free port prints the address and serves ` +
       'the page and nothing else', { skip: host ? false :
         'this machine has no address on a local network' }, async (t) => {
    const server = spawn(process.execPath, [serveScript, webDir(), '0', ...args],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    t.after(() => server.kill());
    const line = await new Promise((resolve, reject) => {
      let out = '';
      server.stdout.on('data', (chunk) => {
        out += chunk;
        if (out.includes('\n')) resolve(out.trim());
      });
      server.once('exit', (code) => reject(new Error(`server ended: ${code}`)));
    });
    const address = line.match(/^(http:\/\/([\d.]+):(\d+)\/ostrel\.html)\s/);
    assert.ok(address, `the page's address first: ${line}`);
    assert.equal(address[2], host, line);
    const page = await fetch(address[1]);
    assert.equal(page.status, 200);
    assert.match(await page.text(), /<title>Ostrel<\/title>/);
    const wasm = await fetch(new URL('ostrel.wasm', address[1]));
    assert.equal(wasm.headers.get('content-type'), 'application/wasm');
    await wasm.arrayBuffer();
    for (const other of ['CMakeCache.txt', '../CMakeLists.txt', 'nothing.html']) {
      const response = await fetch(new URL(other, address[1]));
      assert.equal(response.status, 404, other);
      await response.arrayBuffer();
    }
    if (not) {
      await assert.rejects(fetch(`http://${not}:${address[3]}/ostrel.html`),
                           `nothing on ${not}`);
    }
  });
}
