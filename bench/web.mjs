// The board pass of the page in headless Chromium against its floor: as
// many bare updates of a full canvas of the same size, each followed by the
// same yield to the browser (the next animation frame). Prints the figures
// of each run, and how many cells each frame the browser drew showed; then
// Lighthouse's scores of the page as served, its performance the speed
// figure among them.
// With --screen WxH the page is shown on a screen of that many CSS pixels
// (1280 x 900 unless given, where the board is shown at its own size), with
// --scale R device pixels to a CSS pixel (1 unless given).
//   OSTREL_WEB_DIR=build-web node bench/web.mjs [--runs N] [--screen WxH] [--scale R]

import { audit } from '../webdrive/audit.mjs';
import { OstrelPage, pageFiles, SDL, webDir } from '../webdrive/page.mjs';

const option = (name, otherwise) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] ?? '' : otherwise;
};
const runs = Number(option('--runs', '3'));
const screen = option('--screen', '1280x900').match(/^(\d+)x(\d+)$/);
const scale = Number(option('--scale', '1'));
if (!(runs >= 1) || !screen || !(scale > 0)) {
  console.error('usage: node bench/web.mjs [--runs N] [--screen WxH] [--scale R]');
  process.exit(2);
}
const [width, height] = [Number(screen[1]), Number(screen[2])];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// Return taken to the done line's flip, and how the cells fell on frames.
async function pass(page, cells) {
  await page.waitingAtPrompt();
  await page.press('Enter');
  await page.waitingAtDoneLine(cells);
  const { log, frameTimes } = await page.trace();
  const start = log.find((e) => e.call === 'poll' && e.type === SDL.KEYDOWN &&
                                e.sym === SDL.RETURN).time;
  const end = log.filter((e) => e.call === 'flip').at(-1).time;
  // Each frame's callbacks share its time: a cell per callback, so a frame
  // showing two cells would have two callbacks of one time.
  const perFrame = new Map();
  for (const time of frameTimes) {
    perFrame.set(time, (perFrame.get(time) ?? 0) + 1);
  }
  const gaps = frameTimes.slice(1).map((t, k) => t - frameTimes[k]);
  return { ms: end - start, frames: perFrame.size,
           mostPerFrame: Math.max(...perFrame.values()), gap: median(gaps),
           longestGap: Math.max(...gaps) };
}

// The same number of full-canvas updates and yields, with nothing drawn.
function floor(browserPage, width, height, updates) {
  return browserPage.evaluate(async (w, h, n) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    document.body.append(canvas);
    const context = canvas.getContext('2d');
    const image = context.createImageData(w, h);
    const start = performance.now();
    for (let k = 0; k < n; k++) {
      image.data[(k * 4) % image.data.length] = 255;
      context.putImageData(image, 0, 0);
      await new Promise((resume) => requestAnimationFrame(resume));
    }
    return performance.now() - start;
  }, width, height, updates);
}

// Each run in a page of its own: the pass, then, once the run has ended,
// the floor in the same page. (A page in the background gets no frames.)
const cells = Number(process.env.OSTREL_SQUARECOUNT ?? 20) ** 2;
const ratios = [];
for (let run = 1; run <= runs; run++) {
  const page = await OstrelPage.open({ width, height, scale });
  try {
    const canvas = await page.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height,
               shown: c.getBoundingClientRect().width * devicePixelRatio };
    });
    if (run === 1) {
      console.log(`${await page.chromium.browser.version()}, headless; ` +
                  `${cells} cells on a ${canvas.width} x ${canvas.height} ` +
                  `canvas, shown ${canvas.shown.toFixed(0)} device px wide on a ` +
                  `${width} x ${height} screen of ${scale} device px to a CSS px`);
      console.log('run  pass ms  floor ms  pass/floor  frames  cells/frame  ' +
                  'frame gap ms (median, longest)');
    }
    const p = await pass(page, cells);
    await page.click('close');
    await page.ended();
    const f = await floor(page.page, canvas.width, canvas.height, cells);
    ratios.push(p.ms / f);
    console.log(`${String(run).padStart(3)}  ${p.ms.toFixed(0).padStart(7)}  ` +
                `${f.toFixed(0).padStart(8)}  ${(p.ms / f).toFixed(2).padStart(10)}  ` +
                `${String(p.frames).padStart(6)}  ${String(p.mostPerFrame).padStart(11)}  ` +
                `${p.gap.toFixed(1)}, ${p.longestGap.toFixed(1)}`);
  } finally {
    await page.close();
  }
}
console.log(`median pass/floor ${median(ratios).toFixed(2)} (goal: at most 1.20, ` +
            'and at most 2 cells on a frame)');

// Lighthouse's own settings: a mid-range phone's screen, with its network
// and processor simulated.
const { version, scores } = await audit(webDir(), 'ostrel.html', { files: pageFiles });
console.log(`Lighthouse ${version} (a phone, simulated throttling): performance ` +
            `${scores.performance} (goal: at least 95); accessibility ` +
            `${scores.accessibility}, best practices ${scores['best-practices']}, ` +
            `SEO ${scores.seo}`);
