// What the page shows, pixel for pixel: the prompt, the board at cells of
// the pass, the finished board with the done line.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { cells, flips, openPage, squarecount, startPass } from './common.mjs';

// Side by side, each test in a browser of its own.
describe('what the page shows, pixel for pixel', { concurrency: 4 }, () => {
  test('the prompt is exactly the prompt picture', async (t) => {
    const page = await openPage(t);
    await page.waitingAtPrompt();
    t.diagnostic(await page.expectPicture('prompt', 'prompt'));
  });

  // Held as it asks for the frame after cell k: the first cell, the end of
  // the first row, the middle, the last two.
  for (const k of [1, squarecount, cells / 2, cells - 1, cells]) {
    test(`during the pass, after cell ${k}, exactly the first ${k} cells ` +
         'and the progress line show', async (t) => {
      const page = await openPage(t);
      await startPass(page, k);
      await page.heldAt(k);
      t.diagnostic(await page.expectPicture(`pass-${k}`, 'pass', k));
      const { log } = await page.trace();
      const shown = flips(log);
      assert.equal(shown.length, k + 1, 'the prompt and one flip per cell');
      assert.equal(shown.at(-1).polls, shown[1].polls,
                   'no event is looked for during the pass');
    });
  }

  test('the finished board and the done line, exactly', async (t) => {
    const page = await openPage(t);
    await startPass(page);
    await page.waitingAtDoneLine(cells);
    t.diagnostic(await page.expectPicture('done', 'done'));
    const { log } = await page.trace();
    const shown = flips(log);
    assert.equal(shown.at(-1).polls, shown[1].polls,
                 'no event is looked for between the first cell and the done line');
  });
});
