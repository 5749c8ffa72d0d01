// The finished board as the screen shows it, on the screens people have: a
// laptop, a phone held sideways and upright, large desktop screens. Judged
// from screenshots of the viewport, not from the canvas's own pixels.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  boardLines, cells, faintest, openPage, startPass,
} from './common.mjs';

// Side by side, each test in a browser of its own.
describe('the board on the screens people have', { concurrency: 4 }, () => {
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
        taller: document.documentElement.scrollHeight > innerHeight,
        clientWidth: document.documentElement.clientWidth,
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

  // 1366 x 768 is the most common laptop screen; 700 x 400 and 400 x 700 a
  // phone held sideways and upright. Each shows fewer device pixels than the
  // board has. 1920 x 1080 and 2560 x 1440 (two device pixels to a CSS
  // pixel) are large screens with room to spare around the board.
  const screens = [
    { name: 'laptop', width: 1366, height: 768 },
    { name: 'phone sideways', width: 700, height: 400 },
    { name: 'phone upright', width: 400, height: 700 },
    { name: 'desktop', width: 1920, height: 1080 },
    { name: 'large desktop', width: 2560, height: 1440, scale: 2 },
  ];

  for (const { name, width, height, scale = 1 } of screens) {
    test(`on a ${width} x ${height} screen (${name}) the whole board, the ` +
         'controls and the status line are on it, the board in the middle of ' +
         'the room left, and every grid line and corner line shows at least ' +
         '128 brighter than its cell', async (t) => {
      const page = await finished(t, { width, height, scale });
      const where = await layout(page);
      for (const what of ['canvas', 'return', 'close', 'status']) {
        assertOnScreen(where, what);
      }
      assert.deepEqual(where.scrolled, { x: 0, y: 0 });
      assert.ok(!where.wider, 'nothing reaches past the right edge');
      const shown = where.canvas.right - where.canvas.left;
      const high = where.canvas.bottom - where.canvas.top;
      assert.ok(Math.abs(high / shown - 810 / 801) < 0.01, 'in proportion');

      // Across, the board and the controls as one; up and down, the board
      // beside the controls where all fits the height, else at the top.
      const { canvas } = where;
      const right = Math.max(canvas.right, where.status.right);
      const room = { left: canvas.left, right: where.clientWidth - right,
                     above: canvas.top, below: where.viewport.height - canvas.bottom };
      assert.ok(Math.abs(room.left - room.right) <= 1,
                `as much room left as right: ${JSON.stringify(room)}`);
      if (where.status.left >= canvas.right && !where.taller) {
        assert.ok(Math.abs(room.above - room.below) <= 1,
                  `as much room above as below: ${JSON.stringify(room)}`);
      } else {
        assert.equal(room.above, 8, 'at the top');
      }

      const lines = await boardLines(page);
      const { least, margin, faint } = faintest(lines.found, 128);
      t.diagnostic(`board shown ${shown.toFixed(1)} x ${high.toFixed(1)} px ` +
                   `(scale ${lines.scale.toFixed(3)}) at (${canvas.left.toFixed(1)}, ` +
                   `${canvas.top.toFixed(1)}), room ${JSON.stringify(room)}; lines at ` +
                   `least ${least.toFixed(0)} bright, the least over their ` +
                   `interior ${margin.toFixed(0)} (of 255)`);
      assert.deepEqual(faint.slice(0, 5), [],
                       `${faint.length} lines that do not show`);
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

  // The screens of the ratios' table (web.ratio) and those above. At
  // each phase, and at the end, with Run again shown: where the board, the
  // controls, the status line and the legend stand. The controls keep one
  // row, and nothing moves as the status line changes.
  const held = [
    { width: 360, height: 640 }, { width: 390, height: 844 },
    { width: 412, height: 915 }, { width: 1366, height: 768 },
    { width: 1536, height: 864 }, { width: 1280, height: 800 },
    { width: 2560, height: 1440 }, { width: 700, height: 400 },
    { width: 400, height: 700 }, { width: 1920, height: 1080 },
  ];
  test('on every screen tested the controls keep one row, ' +
       'and nothing moves from the prompt to the end', async (t) => {
    const page = await openPage(t);
    const places = () => page.page.evaluate(() => {
      const box = (e) => {
        const r = e.getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom].map((v) => Math.round(v * 64) / 64);
      };
      const buttons = [...document.querySelectorAll('nav button')]
          .filter((b) => !b.hidden).map(box);
      return {
        board: box(document.getElementById('canvas')),
        nav: box(document.querySelector('nav')),
        status: box(document.getElementById('status')),
        legend: box(document.querySelector('.legend')),
        oneRow: buttons.every((b) => b[1] === buttons[0][1]) &&
                box(document.querySelector('nav'))[3] - box(document.querySelector('nav'))[1] ===
                Math.max(...buttons.map((b) => b[3] - b[1])),
        words: document.getElementById('status').textContent,
      };
    });
    const seen = new Map();
    const look = async (phase) => {
      for (const { width, height } of held) {
        await page.page.setViewport({ width, height, deviceScaleFactor: 0 });
        await page.page.evaluate(() => new Promise((done) => {
          requestAnimationFrame(() => requestAnimationFrame(done));
        }));
        const now = await places();
        const key = `${width} x ${height}`;
        assert.ok(now.oneRow, `${key} at the ${phase}: the controls in one row`);
        const { words: said, ...where } = now;
        if (!seen.has(key)) {
          seen.set(key, { phase, where });
        } else {
          assert.deepEqual(where, seen.get(key).where,
                           `${key}: at the ${phase} ("${said}") as at the ` +
                           `${seen.get(key).phase}`);
        }
      }
    };
    await page.waitingAtPrompt();
    await look('prompt');
    await page.holdAt(cells / 2);
    await page.press('Enter');
    await page.heldAt(cells / 2);
    await look('pass');
    await page.click('close');
    await look('pass, Close taken');
    await page.release();
    await page.ended();
    await look('end');
  });
});
