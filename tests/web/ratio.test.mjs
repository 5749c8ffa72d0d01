// The finished board on the screens people hold, at the device pixel ratios
// they have: phones, laptops at 100 % to 300 %, a large screen. Judged from
// screenshots in device pixels: every grid line and corner line keeps one
// width across the whole board; where the board has room for its own pixels
// it is exact, each of them k x k device pixels of its colour, at the
// largest k that fits; and the board is whole on the screen. With fewer
// device pixels than the program's, the page's copy has each line one
// device pixel wide: the grid's across and down, a corner line's on each
// row one, or two where it steps aside (its slope is that of the copy's
// two scales, which differ a little), never none.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  cells, openPage, screenshotIntoPage, squarecount, squaresize, startPass,
} from './common.mjs';

const ratios = [1, 1.25, 1.5, 1.75, 2, 2.625, 3];
const screens = [
  { name: 'phone', width: 360, height: 640 },
  { name: 'phone', width: 390, height: 844 },
  { name: 'phone', width: 412, height: 915 },
  { name: 'laptop', width: 1366, height: 768 },
  { name: 'laptop', width: 1536, height: 864 },
  { name: 'laptop', width: 1280, height: 800 },
  { name: 'large screen', width: 2560, height: 1440 },
];

// The board as the screenshot in window.screenshot shows it. Its outer
// lines (the program's columns 0 and 800, rows 0 and 800, white) give where
// it stands and how many device pixels it takes. Then, with k device pixels
// to a program pixel, the pixels of the screenshot unlike their program
// pixel; and the widths in device pixels of every line: each grid line
// along the middle of each cell it borders (each device row, or column, its
// run of bright pixels), each corner line from 30 % to 80 % of the way out
// (each device row its run).
function measure(count, size) {
  const shot = window.screenshot;
  const d = shot.data;
  const W = shot.width;
  const H = shot.height;
  // White, or nearly: not the page's focus ring round the board.
  const bright = (x, y) => {
    const i = (y * W + x) * 4;
    return x >= 0 && y >= 0 && x < W && y < H &&
           Math.min(d[i], d[i + 1], d[i + 2]) >= 128;
  };
  const last = count * size; // the outer lines' column and row
  const lineAt = (n, length, at) => {
    const found = [];
    for (let a = 0; a < n; a++) {
      let lit = 0;
      for (let b = Math.floor(length * 0.1); b < length * 0.9; b++) {
        lit += at(a, b) ? 1 : 0;
      }
      if (lit >= 0.75 * length) found.push(a);
    }
    return found;
  };
  const columns = lineAt(W, H, (x, y) => bright(x, y));
  const rows = lineAt(H, W, (y, x) => bright(x, y));
  if (columns.length === 0 || rows.length === 0) {
    return { found: false };
  }
  const x0 = columns[0];
  const y0 = rows[0];
  const across = columns.at(-1) + 1 - x0; // device pixels for 0..last
  const down = rows.at(-1) + 1 - y0;
  const canvas = document.getElementById('canvas');
  // The page's copy at the device's pixels, where it shows, has each of
  // them take the program's pixels whose centres fall in it.
  const copy = document.getElementById('shown');
  const sx = copy.hidden ? across / (last + 1) : copy.width / canvas.width;
  const sy = copy.hidden ? down / (last + 1) : copy.height / canvas.height;

  const program = canvas.getContext('2d')
      .getImageData(0, 0, canvas.width, canvas.height).data;
  const k = Math.round(sx);
  let unlike = null;
  if (k >= 1 && across === k * (last + 1) && down === k * (last + 1)) {
    unlike = 0;
    for (let y = 0; y < canvas.height * k; y++) {
      for (let x = 0; x < canvas.width * k; x++) {
        const s = ((y0 + y) * W + x0 + x) * 4;
        const p = (Math.floor(y / k) * canvas.width + Math.floor(x / k)) * 4;
        if (y0 + y >= H || x0 + x >= W || d[s] !== program[p] ||
            d[s + 1] !== program[p + 1] || d[s + 2] !== program[p + 2]) {
          unlike++;
        }
      }
    }
  }

  // The run of bright pixels through (x, y), or the nearest one within two
  // pixels, along x (dx 1) or y (dy 1).
  const run = (x, y, dx, dy) => {
    let at = -1;
    for (const o of [0, -1, 1, -2, 2]) {
      if (bright(x + o * dx, y + o * dy)) {
        at = o;
        break;
      }
    }
    if (at < 0) return 0;
    let from = at;
    let to = at;
    while (bright(x + (from - 1) * dx, y + (from - 1) * dy)) from--;
    while (bright(x + (to + 1) * dx, y + (to + 1) * dy)) to++;
    return to - from + 1;
  };
  const devX = (p) => x0 + Math.floor((p + 0.5) * sx);
  const devY = (p) => y0 + Math.floor((p + 0.5) * sy);
  // The bottom line has the done line under it: looked at only where that
  // has no pixel of its own within the device pixels the line's take.
  const text = new Set();
  for (let x = 0; x < canvas.width; x++) {
    for (let y = last + 1; y < canvas.height; y++) {
      if (program[(y * canvas.width + x) * 4] > 0) text.add(devX(x));
    }
  }
  const widths = { grid: new Map(), corner: new Map() };
  const note = (kind, width, where) => {
    if (!widths[kind].has(width)) widths[kind].set(width, where);
  };
  for (let n = 0; n <= count; n++) {
    for (let c = 0; c < count; c++) {
      const from = c * size + Math.round(0.25 * size);
      const to = c * size + Math.round(0.75 * size);
      for (let y = devY(from); y <= devY(to); y++) {
        note('grid', run(devX(n * size), y, 1, 0), `vertical ${n}, cell ${c}`);
      }
      for (let x = devX(from); x <= devX(to); x++) {
        if (n < count || ![x - 1, x, x + 1].some((v) => text.has(v))) {
          note('grid', run(x, devY(n * size), 0, 1), `horizontal ${n}, cell ${c}`);
        }
      }
    }
  }
  const prime = (n) => {
    if (n < 2) return false;
    for (let q = 2; q * q <= n; q++) {
      if (n % q === 0) return false;
    }
    return true;
  };
  const h = Math.floor(size / 2);
  const corners = [[1, -1, -1], [3, -1, 1], [7, 1, 1], [9, 1, -1]];
  for (let j = 0; j < count; j++) {
    for (let i = 0; i < count; i++) {
      const xc = i * size + h;
      const yc = j * size + h;
      for (const [digit, dx, dy] of corners) {
        if (!prime((i + j * count) * 10 + digit)) continue;
        const near = Math.round(0.3 * h);
        const far = Math.round(0.8 * h);
        const [ya, yb] = [devY(yc + near * dy), devY(yc + far * dy)].sort((a, b) => a - b);
        for (let y = ya; y <= yb; y++) {
          // The line's program pixel on this device row, and its column.
          const t = Math.round(((y - y0 + 0.5) / sy - 0.5 - yc) * dy);
          note('corner', run(devX(xc + t * dx), y, 1, 0),
               `corner ${digit} of cell ${i}, ${j}`);
        }
      }
    }
  }
  const r = canvas.getBoundingClientRect();
  const room = document.getElementById('board').getBoundingClientRect();
  return {
    found: true, across, down, k, unlike, copy: !copy.hidden,
    grid: [...widths.grid], corner: [...widths.corner],
    canvas: { left: r.left, top: r.top, right: r.right, bottom: r.bottom },
    room: { width: room.width * devicePixelRatio, height: room.height * devicePixelRatio },
    viewport: { width: innerWidth, height: innerHeight },
    scrolled: scrollX !== 0 || scrollY !== 0,
  };
}

// Until the browser has laid the page out at the new size and the page has
// fitted the board to it: two frames, the second after the resizes
// observed in the first.
const frames = (page) => page.page.evaluate(() => new Promise((done) => {
  requestAnimationFrame(() => requestAnimationFrame(done));
}));

// Each ratio in a browser of its own, in parallel; the board drawn once,
// then shown on each screen in turn.
test('at every ratio on every screen, every line keeps one width, the ' +
     'board is exact at or above 1:1 and whole on the screen',
     { concurrency: true }, async (t) => {
  await Promise.all(ratios.map((scale) => t.test(`ratio ${scale}`, async (t) => {
    const page = await openPage(t, { width: 1280, height: 900, scale });
    await startPass(page);
    await page.waitingAtDoneLine(cells);
    for (const { name, width, height } of screens) {
      await t.test(`${width} x ${height} (${name}) at ${scale}`, async (t) => {
        await page.page.setViewport({ width, height, deviceScaleFactor: 0 });
        await frames(page);
        const box = await page.page.$eval('#canvas', (c) => {
          const r = c.getBoundingClientRect();
          return { x: r.x, y: r.y, width: r.width, height: r.height };
        });
        const clip = { x: Math.max(0, Math.floor(box.x) - 2),
                       y: Math.max(0, Math.floor(box.y) - 2) };
        clip.width = Math.min(width, Math.ceil(box.x + box.width) + 2) - clip.x;
        clip.height = Math.min(height, Math.ceil(box.y + box.height) + 2) - clip.y;
        await screenshotIntoPage(page, clip);
        const m = await page.page.evaluate(measure, squarecount, squaresize);
        assert.ok(m.found, 'the board\'s outer lines are on the screenshot');
        const board = squarecount * squaresize + 1;
        t.diagnostic(`board ${m.across} x ${m.down} device px for ${board} ` +
                     `(room ${m.room.width.toFixed(1)} x ${m.room.height.toFixed(1)}); ` +
                     `grid line widths ${JSON.stringify(m.grid)}, corner line ` +
                     `widths ${JSON.stringify(m.corner)}`);
        const { canvas, viewport } = m;
        assert.ok(canvas.left >= 0 && canvas.top >= 0 &&
                  canvas.right <= viewport.width && canvas.bottom <= viewport.height &&
                  !m.scrolled, `the board whole on the screen: ${JSON.stringify(canvas)}`);
        assert.equal(m.grid.length, 1, 'every grid line one width');
        assert.ok(m.corner.every(([w]) => w >= 1), 'no corner line has a gap');
        if (!m.copy) {
          assert.equal(m.corner.length, 1, 'every corner line one width');
        }
        const fits = Math.floor(Math.min(m.room.width / 801, m.room.height / 810) + 1e-3);
        if (fits >= 1) {
          assert.equal(m.across, fits * board, `shown at ${fits} x, the most that fits`);
          assert.equal(m.unlike, 0, 'each program pixel k x k device pixels of its colour');
        }
      });
    }
  })));
});
