// The user's side of the page: keys, the keypad's Enter, the page's Return
// and Close controls, at the prompt, during the pass and at the done line.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  afterFlip, cells, flips, openPage, SDL, startPass, taken,
} from './common.mjs';

const z = 'z'.charCodeAt(0);

test('keys at the prompt do nothing, the keypad Enter included; Return ' +
     'with Shift held starts', async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  for (const key of ['a', 'Escape', 'Space', 'F2', 'ArrowUp', 'NumpadEnter']) {
    await page.press(key);
  }
  await page.page.keyboard.up('Enter'); // a key-up of Return alone
  // Taken after the keys before it, which the prompt wait has dropped.
  await page.press('z');
  await page.tookEvent('the prompt wait taking z', { type: SDL.KEYDOWN, sym: z });
  let { log, frames } = await page.trace();
  assert.equal(frames, 0, 'no cell is drawn');
  assert.equal(flips(log).length, 1, 'nothing is drawn after the prompt');
  // a, Escape, Space, F2, Up and z; the keypad Enter is kept from it.
  const downs = taken(log, SDL.KEYDOWN).map((e) => e.sym);
  assert.equal(downs.length, 6, `the program took ${downs}`);
  assert.deepEqual([downs[0], downs[1], downs[2], downs[5]],
                   ['a'.charCodeAt(0), SDL.ESCAPE, 32, z]);
  assert.ok(!downs.includes(SDL.RETURN), 'no Return key-down came');
  t.diagnostic(await page.expectPicture('prompt-after-keys', 'prompt'));

  await page.press('Enter', ['Shift']);
  await page.until('the first cell', (tr) => tr.frames >= 1);
  ({ log } = await page.trace());
  assert.ok(taken(log, SDL.KEYDOWN).some((e) => e.sym === SDL.RETURN));
});

test("the page's Return control starts the board", async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  await page.click('return');
  await page.waitingAtDoneLine(cells);
  t.diagnostic(await page.expectPicture('done-after-control', 'done'));
});

test('Close at the prompt is dropped; the prompt still waits for Return',
     async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  await page.click('close');
  await page.tookEvent('the prompt wait taking the close request',
                       { type: SDL.QUIT });
  const { log, frames } = await page.trace();
  assert.equal(frames, 0, 'no cell is drawn');
  assert.equal(flips(log).length, 1, 'nothing is drawn after the prompt');
  assert.doesNotMatch(await page.status(), /ended/);
  t.diagnostic(await page.expectPicture('prompt-after-close', 'prompt'));

  await page.press('Enter');
  await page.waitingAtDoneLine(cells);
  await page.click('close');
  await page.ended();
  assert.equal(await page.status(), 'The program has ended.');
});

test('Close during the pass is acted on at the done line, and the run ' +
     'ends with status 0', async (t) => {
  const page = await openPage(t);
  const middle = cells / 2;
  await startPass(page, middle);
  await page.heldAt(middle);
  await page.click('close');
  await page.until('the close request queued',
                   (tr, _, q) => tr.log.some((e) => e.call === 'push' &&
                                                     e.type === q), SDL.QUIT);
  await page.release();
  await page.ended();
  assert.equal(await page.status(), 'The program has ended.');
  const { log } = await page.trace();
  const shown = flips(log);
  assert.equal(shown.length, cells + 2, 'every cell and the done line');
  assert.equal(shown.at(-1).polls, shown[1].polls,
               'no event is looked for during the pass');
  assert.equal(taken(afterFlip(log, cells + 2), SDL.QUIT).length, 1,
               'the close request is taken at the done line');
  t.diagnostic(await page.expectPicture('done-after-close', 'done'));
});

test('keys at the done line do nothing; only Close ends the run',
     async (t) => {
  const page = await openPage(t);
  await startPass(page);
  await page.waitingAtDoneLine(cells);
  const before = (await page.trace()).log.length;
  for (const key of ['Enter', 'Escape', 'a', 'NumpadEnter', 'Space']) {
    await page.press(key);
  }
  await page.press('z');
  await page.tookEvent('the finish wait taking z',
                       { type: SDL.KEYDOWN, sym: z }, before);
  const { log } = await page.trace();
  assert.equal(flips(log).length, cells + 2, 'nothing is drawn after the done line');
  assert.doesNotMatch(await page.status(), /ended/);
  t.diagnostic(await page.expectPicture('done-after-keys', 'done'));
  await page.click('close');
  await page.ended();
  assert.equal(await page.status(), 'The program has ended.');
});
