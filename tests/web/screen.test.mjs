// The finished board as the screen shows it, on the screens people have: a
// laptop, a phone held sideways and upright. Judged from screenshots of the
// viewport, not from the canvas's own pixels.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { cells, openPage, squarecount, startPass } from './common.mjs';

const squaresize = Number(process.env.OSTREL_SQUARESIZE ?? 40);

async function finished(t, viewport) {
  const page = await openPage(t, viewport);
  await startPass(page);
  await page.waitingAtDoneLine(cells);
  return page;
}

// Where the board, the controls and the status line stand in the viewport,
// and how far the page scrolls.
function layout(page) {
  return page.page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    return {
      viewport: { width: innerWidth, height: innerHeight },
      scrolled: { x: scrollX, y: scrollY },
      wider: document.documentElement.scrollWidth > innerWidth,
      canvas: box('canvas'), return: box('return'), close: box('close'),
      status: box('status'),
    };
  });
}

function assertOnScreen(where, what) {
  const { viewport } = where;
  const b = where[what];
  assert.ok(b.left >= 0 && b.top >= 0 && b.right <= viewport.width &&
            b.bottom <= viewport.height,
            `${what} is on the screen without scrolling: ${JSON.stringify(b)} ` +
            `in ${viewport.width} x ${viewport.height}`);
}

// The screenshot's brightness (the mean of red, green and blue) at each
// grid line of the board against that of the cells' interiors beside it.
// Each of the 2 x (squarecount + 1) lines is looked at beside every cell it
// borders, away from the corners where the lines to them meet it: along a
// tenth of the cell's edge from 35 % of the way in, the line's brightest
// screen pixel within one of where it falls, and the interior an eighth of
// a cell to either side of it. Gives, per line and cell, both brightnesses.
async function gridLines(page) {
  const shot = await page.page.screenshot({ encoding: 'base64' });
  return page.page.evaluate(async (data, count, size) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const copy = document.createElement('canvas');
    copy.width = image.width;
    copy.height = image.height;
    const g = copy.getContext('2d');
    g.drawImage(image, 0, 0);
    const d = g.getImageData(0, 0, copy.width, copy.height).data;
    const at = (x, y) => {
      const i = (y * copy.width + x) * 4;
      return (d[i] + d[i + 1] + d[i + 2]) / 3;
    };
    const board = document.getElementById('canvas');
    const r = board.getBoundingClientRect();
    const scale = devicePixelRatio * r.width / board.width;
    // The screen pixel that shows board pixel p, along x or y.
    const sx = (p) => Math.floor(r.left * devicePixelRatio + (p + 0.5) * scale);
    const sy = (p) => Math.floor(r.top * devicePixelRatio + (p + 0.5) * scale);
    const found = [];
    for (const vertical of [true, false]) {
      for (let k = 0; k <= count; k++) {
        const line = k * size;
        for (let c = 0; c < count; c++) {
          let bright = 0;
          let inside = 0;
          let n = 0;
          const from = c * size + Math.round(0.35 * size);
          const to = from + Math.max(1, Math.round(0.1 * size));
          for (let along = from; along <= to; along++) {
            const pixel = (across, off) => vertical
              ? at(sx(across) + off, sy(along)) : at(sx(along), sy(across) + off);
            bright += Math.max(pixel(line, -1), pixel(line, 0), pixel(line, 1));
            const beside = [];
            const away = Math.round(size / 8);
            if (k > 0) beside.push(pixel(line - away, 0));
            if (k < count) beside.push(pixel(line + away, 0));
            inside += Math.max(...beside);
            n++;
          }
          found.push({ vertical, k, c, line: bright / n, inside: inside / n });
        }
      }
    }
    return { scale, found };
  }, shot, squarecount, squaresize);
}

// 1366 x 768 is the most common laptop screen; 700 x 400 and 400 x 700 a
// phone held sideways and upright. Each shows fewer device pixels than the
// board has.
const screens = [
  { name: 'laptop', width: 1366, height: 768 },
  { name: 'phone sideways', width: 700, height: 400 },
  { name: 'phone upright', width: 400, height: 700 },
];

for (const { name, width, height } of screens) {
  test(`on a ${width} x ${height} screen (${name}) the whole board, the ` +
       'controls and the status line are on it, and every grid line shows ' +
       'brighter than the cells beside it', async (t) => {
    const page = await finished(t, { width, height });
    const where = await layout(page);
    for (const what of ['canvas', 'return', 'close', 'status']) {
      assertOnScreen(where, what);
    }
    assert.deepEqual(where.scrolled, { x: 0, y: 0 });
    assert.ok(!where.wider, 'nothing reaches past the right edge');
    const shown = where.canvas.right - where.canvas.left;
    const high = where.canvas.bottom - where.canvas.top;
    assert.ok(Math.abs(high / shown - 810 / 801) < 0.01, 'in proportion');

    const { scale, found } = await gridLines(page);
    const faint = found.filter((f) => !(f.line >= f.inside + 24));
    const least = Math.min(...found.map((f) => f.line));
    const most = Math.max(...found.map((f) => f.inside));
    const margin = Math.min(...found.map((f) => f.line - f.inside));
    t.diagnostic(`board shown ${shown.toFixed(1)} x ${high.toFixed(1)} px ` +
                 `(scale ${scale.toFixed(3)}) at (${where.canvas.left.toFixed(1)}, ` +
                 `${where.canvas.top.toFixed(1)}); grid lines at least ` +
                 `${least.toFixed(0)} bright, the interiors beside them at most ` +
                 `${most.toFixed(0)}, the least difference ${margin.toFixed(0)} ` +
                 '(of 255)');
    assert.deepEqual(faint.slice(0, 5), [],
                     `${faint.length} places where a grid line does not show`);
    // The program's own pixels are untouched by the page's scaling.
    t.diagnostic(await page.expectPicture(`done-${width}x${height}`, 'done'));
  });
}

// Each canvas pixel as a block of scale x scale screen pixels of its own
// colour: crisp, not blended with its neighbours.
async function crispPixels(page, scale) {
  const r = await page.page.$eval('#canvas', (c) => {
    const b = c.getBoundingClientRect();
    return { x: b.x, y: b.y, width: b.width, height: b.height };
  });
  const shot = await page.page.screenshot({ encoding: 'base64', clip: r });
  return page.page.evaluate(async (data, n) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const read = (source, w, h) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.drawImage(source, 0, 0);
      return g.getImageData(0, 0, w, h).data;
    };
    const board = document.getElementById('canvas');
    const program = read(board, board.width, board.height);
    const screen = read(image, image.width, image.height);
    // The browser may put the board a device pixel away from where the
    // screenshot's clip, in CSS pixels, starts: the least unlike of the
    // three places each way.
    let differ = Infinity;
    for (let oy = -1; oy <= 1; oy++) {
      for (let ox = -1; ox <= 1; ox++) {
        let unlike = 0;
        for (let y = Math.max(0, -oy); y < image.height - Math.max(0, oy); y++) {
          for (let x = Math.max(0, -ox); x < image.width - Math.max(0, ox); x++) {
            const s = (y * image.width + x) * 4;
            const p = (Math.floor((y + oy) / n) * board.width +
                       Math.floor((x + ox) / n)) * 4;
            if (screen[s] !== program[p] || screen[s + 1] !== program[p + 1] ||
                screen[s + 2] !== program[p + 2]) {
              unlike++;
            }
          }
        }
        differ = Math.min(differ, unlike);
      }
    }
    return { width: image.width, height: image.height, differ };
  }, shot, scale);
}

for (const scale of [1, 2]) {
  test(`with room for the board, it is shown at one canvas pixel to ${scale} ` +
       'x ' + `${scale} screen pixels, crisp`, async (t) => {
    const page = await finished(t, { width: 1280, height: 900, scale });
    const { width, height, differ } = await crispPixels(page, scale);
    assert.deepEqual({ width, height }, { width: 801 * scale, height: 810 * scale });
    assert.equal(differ, 0, 'screen pixels unlike their canvas pixel');
    const where = await layout(page);
    for (const what of ['canvas', 'return', 'close', 'status']) {
      assertOnScreen(where, what);
    }
  });
}
