// Serves the page of a web build on 127.0.0.1 until stopped, printing its
// address: node webdrive/serve.mjs DIR [PORT]
import { serve } from './browser.mjs';
import { pageFiles } from './page.mjs';

const [dir, port = '8080'] = process.argv.slice(2);
if (!dir || !/^\d+$/.test(port)) {
  console.error('usage: node webdrive/serve.mjs DIR [PORT]');
  process.exit(2);
}
const { url } = await serve(dir, { port: Number(port), files: pageFiles });
console.log(`${url}ostrel.html  (on this machine only; Ctrl+C stops)`);
