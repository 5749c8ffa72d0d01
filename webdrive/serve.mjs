// Serves the page of a web build on 127.0.0.1 until stopped, printing its
// address: node webdrive/serve.mjs DIR [PORT] (scripts/web runs it).
import { serve } from './browser.mjs';
import { pageFiles } from './page.mjs';

const [dir, port = '8080'] = process.argv.slice(2);
if (!dir || !/^\d+$/.test(port) || Number(port) > 65535) {
  console.error('usage: node webdrive/serve.mjs DIR [PORT]');
  process.exit(2);
}
try {
  const { url } = await serve(dir, { port: Number(port), files: pageFiles });
  console.log(`${url}ostrel.html  (on this machine only; Ctrl+C stops)`);
} catch (error) {
  if (error.code !== 'EADDRINUSE' && error.code !== 'EACCES') {
    throw error;
  }
  console.error(`ostrel: port ${port} on 127.0.0.1 is ` +
                `${error.code === 'EACCES' ? 'not open to this user' : 'taken'}` +
                '; serve the page on another: scripts/web PORT');
  process.exit(1);
}
