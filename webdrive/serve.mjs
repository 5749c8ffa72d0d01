// Serves a folder on 127.0.0.1 until stopped, printing the page's address:
//   node webdrive/serve.mjs DIR [PORT] [PAGE]
import { resolve } from 'node:path';

import { serve } from './browser.mjs';

const [dir, port = '8080', page = 'ostrel.html'] = process.argv.slice(2);
if (!dir || !/^\d+$/.test(port)) {
  console.error('usage: node webdrive/serve.mjs DIR [PORT] [PAGE]');
  process.exit(2);
}
const { url } = await serve(resolve(dir), Number(port));
console.log(`${url}${page}  (on this machine only; Ctrl+C stops)`);
