// Serves the page of a web build until stopped, printing its address: on
// 127.0.0.1, or with --lan on this machine's address on its local network,
// for a phone or another computer there.
//   node webdrive/serve.mjs DIR [PORT] [--lan]   (scripts/web runs it)
import { localAddresses, serve } from './browser.mjs';
import { pageFiles } from './page.mjs';

const args = process.argv.slice(2);
const lan = args.includes('--lan');
const [dir, port = '8080', ...rest] = args.filter((a) => a !== '--lan');
if (!dir || rest.length > 0 || !/^\d+$/.test(port) || Number(port) > 65535) {
  console.error('usage: node webdrive/serve.mjs DIR [PORT] [--lan]');
  process.exit(2);
}
const [host = null, ...others] = lan ? localAddresses() : ['127.0.0.1'];
if (host === null) {
  console.error('ostrel: this machine has no address on a local network to ' +
                'serve the page on; without --lan it is served to this machine');
  process.exit(1);
}
const again = `scripts/web ${lan ? '--lan ' : ''}PORT`;
try {
  const { url } = await serve(dir, { port: Number(port), files: pageFiles, host });
  console.log(lan
    ? `${url}ostrel.html  (to open on a device on the same network` +
      `${others.length ? `; this machine is also ${others.join(', ')}` : ''}` +
      '; Ctrl+C stops)'
    : `${url}ostrel.html  (on this machine only; scripts/web --lan serves ` +
      'it to your local network; Ctrl+C stops)');
} catch (error) {
  if (error.code !== 'EADDRINUSE' && error.code !== 'EACCES') {
    throw error;
  }
  console.error(`ostrel: port ${port} on ${host} is ` +
                `${error.code === 'EACCES' ? 'not open to this user' : 'taken'}` +
                `; serve the page on another: ${again}`);
  process.exit(1);
}
