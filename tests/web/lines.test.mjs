// Every line of the finished board on the screen at every scale the page
// shows it at below 1:1, with one and two device pixels to a CSS pixel:
// the page's copy at the device's pixels keeps each one as bright as a
// line at 1:1 is against the cells' interiors.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  boardLines, cells, faintest, openPage, startPass,
} from './common.mjs';

// The two ratios side by side, each in a browser of its own.
describe('every line at every scale below 1:1', { concurrency: 2 }, () => {
  // A screen wider than tall, where the board takes the viewport's height
  // beside the controls (with room for them and a scroll bar): a viewport
  // height for each scale from 0.4 to 1 in steps of 0.01.
  const steps = Array.from({ length: 61 }, (_, k) => 0.4 + k / 100);
  const pad = 8;

  for (const dpr of [1, 2]) {
    test(`at ${dpr} device pixel${dpr > 1 ? 's' : ''} to a CSS pixel, at ` +
         'every scale from 0.4 to 1, every grid line and corner line shows ' +
         'at least 128 brighter than the interior of its cell', async (t) => {
      const viewport = (scale) => {
        const height = Math.round(scale * 810 / dpr) + 2 * pad;
        const board = (height - 2 * pad) * 801 / 810;
        return { height, width: Math.max(Math.ceil(1.25 * height) + 2,
                                          Math.ceil(board) + 2 * pad + 340),
                 deviceScaleFactor: 0 };
      };
      const page = await openPage(t, { ...viewport(1), scale: dpr });
      await startPass(page);
      await page.waitingAtDoneLine(cells);
      const figures = [];
      const failed = [];
      for (const step of steps) {
        await page.page.setViewport(viewport(step));
        // Until the copy is drawn at the canvas's new size in device pixels,
        // or, with as many of them as the program's, hidden; and the layout
        // is the same at two looks in a row, since a large step may lay the
        // page out more than once.
        await page.until('the copy at the new size', () => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          const shown = document.getElementById('shown');
          const [width, height] = [r.width, r.height].map((v) => v * devicePixelRatio);
          const fitted = Math.round(width) >= 801 ? shown.hidden
            : !shown.hidden && Math.abs(shown.width - width) <= 1 &&
              Math.abs(shown.height - height) <= 1;
          const layout = JSON.stringify([r.x, r.y, r.width, r.height, shown.hidden,
                                         shown.width, shown.height]);
          const settled = window.linesLayout === layout;
          window.linesLayout = layout;
          return fitted && settled;
        }, null, 5000);
        const { scale, found } = await boardLines(page);
        const { least, margin, faint } = faintest(found, 128);
        figures.push(`${scale.toFixed(3)}: ${least.toFixed(0)}/${margin.toFixed(0)}`);
        if (faint.length > 0) {
          failed.push(`scale ${scale.toFixed(3)}: ${faint.length} lines, e.g. ` +
                      JSON.stringify(faint.slice(0, 3)));
        }
      }
      t.diagnostic('scale: least line brightness / least difference from its ' +
                   `interior: ${figures.join(', ')}`);
      assert.deepEqual(failed, [], 'lines fainter than 128 over their interior');
    });
  }
});
