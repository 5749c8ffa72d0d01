// What the page's tests share: a page of their own per test, the board's
// size, and questions about the program's record of calls.

import assert from 'node:assert/strict';

import { OstrelPage, SDL } from '../../webdrive/page.mjs';

export { SDL };

export const squarecount = Number(process.env.OSTREL_SQUARECOUNT ?? 20);
export const cells = squarecount * squarecount;

// A page in a Chromium of its own, closed when the test ends; the test
// fails if anything was thrown in the page and not caught, however the run
// went or ended.
export async function openPage(t, options) {
  const page = await OstrelPage.open(options);
  t.after(async () => {
    await page.close();
    assert.deepEqual(page.errors, [], 'errors thrown in the page');
  });
  return page;
}

// The page waiting at its prompt, then given Return.
export async function startPass(page, holdAt = 0) {
  await page.waitingAtPrompt();
  if (holdAt) {
    await page.holdAt(holdAt);
  }
  await page.press('Enter');
}

// What the status line says, as the run goes.
export const words = {
  loading: 'Loading…',
  prompt: 'Click the board and press Return, or use the Return button, to ' +
          'start. Close works once Return has started the board.',
  tap: 'Tap Return to start. Close works once Return has started the board.',
  pass: 'Drawing the board, one cell after another. Close waits until it ' +
        'is done.',
  closing: 'Drawing the board, one cell after another. Close is taken: the ' +
           'page ends once the board is done.',
  done: 'The board is complete. Close ends the program.',
  ended: 'The program has ended. Run again, or reload the page, to start ' +
         'it once more.',
};

// Which of the page's controls can be used.
export const controls = (page) => page.page.evaluate(() => ({
  return: !document.getElementById('return').disabled,
  close: !document.getElementById('close').disabled,
  again: !document.getElementById('again').hidden,
}));

export const flips = (log) => log.filter((e) => e.call === 'flip');
export const taken = (log, type) =>
  log.filter((e) => e.call === 'poll' && e.type === type);
export const pushed = (log, type) =>
  log.filter((e) => e.call === 'push' && e.type === type);

// The calls after the n-th flip (1 is the prompt's).
export function afterFlip(log, n) {
  let seen = 0;
  const at = log.findIndex((e) => e.call === 'flip' && ++seen === n);
  return at < 0 ? [] : log.slice(at + 1);
}

export const squaresize = Number(process.env.OSTREL_SQUARESIZE ?? 40);

// A screenshot of the viewport's clip as the screen shows it, decoded in
// the page as window.screenshot: its width, height and RGBA bytes.
export async function screenshotIntoPage(page, clip) {
  const shot = await page.page.screenshot({
    encoding: 'base64', clip, captureBeyondViewport: false,
  });
  await page.page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const copy = document.createElement('canvas');
    copy.width = image.width;
    copy.height = image.height;
    const g = copy.getContext('2d');
    g.drawImage(image, 0, 0);
    window.screenshot = { width: copy.width, height: copy.height,
                          data: g.getImageData(0, 0, copy.width, copy.height).data };
  }, shot);
}

// The lines of the finished board as a screenshot of the viewport shows
// them, each against the interior of its cell (brightness: the mean of red,
// green and blue, of 255). Grid lines, each of the 2 x (squarecount + 1)
// looked at beside every cell it borders, away from the corners where the
// lines to them meet it: along a tenth of the cell's edge from 35 % of the
// way in, the line's brightest screen pixel within one of where it falls,
// and the interior an eighth of a cell to either side of it. Corner lines,
// each of every cell: from 30 % to 80 % of the way out from the centre, the
// brightest screen pixel within one of where each of its pixels falls, and
// the interior the brightest of the four points half way from the centre to
// the edges. Gives the scale of the copy and, per line and cell, both
// brightnesses.
export async function boardLines(page) {
  const board = await page.page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const clip = { x: Math.max(0, Math.floor(board.x) - 2),
                 y: Math.max(0, Math.floor(board.y) - 2) };
  clip.width = Math.ceil(board.x + board.width) + 2 - clip.x;
  clip.height = Math.ceil(board.y + board.height) + 2 - clip.y;
  await screenshotIntoPage(page, clip);
  return page.page.evaluate(async (count, size, from) => {
    const copy = window.screenshot;
    const d = copy.data;
    const at = (x, y) => {
      const i = (y * copy.width + x) * 4;
      return (d[i] + d[i + 1] + d[i + 2]) / 3;
    };
    const near = (x, y) => {
      let most = 0;
      for (let dy = -1; dy <= 1; dy++) {
        for (let dx = -1; dx <= 1; dx++) {
          most = Math.max(most, at(x + dx, y + dy));
        }
      }
      return most;
    };
    const canvas = document.getElementById('canvas');
    const shown = document.getElementById('shown');
    const r = canvas.getBoundingClientRect();
    const dpr = devicePixelRatio;
    // The board as the screen shows it: the copy pixel for pixel, or the
    // canvas itself, scaled up; where the browser snaps it, found by its
    // outer grid lines, the brightest column and row near where they fall.
    const scale = shown.hidden ? dpr * r.width / canvas.width
                               : shown.width / canvas.width;
    const outer = (start, line) => {
      let best = start;
      let most = -1;
      for (let o = start - 3; o <= start + 3; o++) {
        let sum = 0;
        for (let p = 0.1; p < 0.9; p += 0.01) {
          sum += line(o, Math.floor(p * canvas.width * scale));
        }
        if (sum > most) {
          most = sum;
          best = o;
        }
      }
      return best;
    };
    const ox = outer(Math.round((r.left - from.x) * dpr),
                     (o, along) => at(o, Math.round((r.top - from.y) * dpr) + along));
    const oy = outer(Math.round((r.top - from.y) * dpr),
                     (o, along) => at(ox + along, o));
    // The screenshot's pixel that shows board pixel p, along x or y.
    const sx = (p) => ox + Math.floor((p + 0.5) * scale);
    const sy = (p) => oy + Math.floor((p + 0.5) * scale);
    const found = [];
    for (const kind of ['vertical', 'horizontal']) {
      for (let k = 0; k <= count; k++) {
        const line = k * size;
        for (let c = 0; c < count; c++) {
          let bright = 0;
          let inside = 0;
          let n = 0;
          const start = c * size + Math.round(0.35 * size);
          const end = start + Math.max(1, Math.round(0.1 * size));
          for (let along = start; along <= end; along++) {
            const pixel = (across, off) => kind === 'vertical'
              ? at(sx(across) + off, sy(along)) : at(sx(along), sy(across) + off);
            bright += Math.max(pixel(line, -1), pixel(line, 0), pixel(line, 1));
            const beside = [];
            const away = Math.round(size / 8);
            if (k > 0) beside.push(pixel(line - away, 0));
            if (k < count) beside.push(pixel(line + away, 0));
            inside += Math.max(...beside);
            n++;
          }
          found.push({ kind, k, c, line: bright / n, inside: inside / n });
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
        const half = Math.round(h / 2);
        const inside = Math.max(at(sx(xc + half), sy(yc)), at(sx(xc - half), sy(yc)),
                                at(sx(xc), sy(yc + half)), at(sx(xc), sy(yc - half)));
        for (const [digit, dx, dy] of corners) {
          if (!prime((i + j * count) * 10 + digit)) continue;
          let bright = 0;
          let n = 0;
          for (let k = Math.round(0.3 * h); k <= Math.round(0.8 * h); k++) {
            bright += near(sx(xc + k * dx), sy(yc + k * dy));
            n++;
          }
          found.push({ kind: `corner ${digit}`, i, j, line: bright / n, inside });
        }
      }
    }
    return { scale, found };
  }, squarecount, squaresize, clip);
}

// The least of the lines' brightnesses and of their differences from the
// interiors, and the lines that stand less than `over` above theirs.
export function faintest(found, over) {
  return {
    least: Math.min(...found.map((f) => f.line)),
    margin: Math.min(...found.map((f) => f.line - f.inside)),
    faint: found.filter((f) => !(f.line >= f.inside + over)),
  };
}
