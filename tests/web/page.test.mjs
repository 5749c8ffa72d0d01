// The page around the program: its title, the heartbeat beside the run,
// the canvas's size and scaling, and which element takes the keys.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { cells, openPage, pushed, SDL, startPass, taken } from './common.mjs';

// Until the page's own 50 ms clock has ticked n more times.
async function ticks(page, n) {
  const from = (await page.trace()).ticks;
  await page.until(`${n} ticks of the page's clock`,
                   (t, _, to) => t.ticks >= to, from + n);
}

test('the program titles the page "Ostrel"', async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  const { log } = await page.trace();
  const captions = log.filter((e) => e.call === 'caption');
  assert.deepEqual(captions.map((e) => [e.text, e.icon]), [['Ostrel', 'Ostrel']]);
  assert.equal(await page.title(), 'Ostrel');
});

test('the heartbeat starts with the pass, keeps one beat unread while ' +
     'nothing reads, repeats at the done line and stops at the end',
     async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  await ticks(page, 4);
  let { log } = await page.trace();
  assert.equal(pushed(log, SDL.USEREVENT).length, 0, 'no beat at the prompt');

  const middle = cells / 2;
  await page.holdAt(middle);
  await page.press('Enter');
  await page.heldAt(middle);
  await page.until('the first beat', (tr, _, u) => tr.log.some(
    (e) => e.call === 'push' && e.type === u), SDL.USEREVENT);
  await ticks(page, 6);
  ({ log } = await page.trace());
  assert.equal(pushed(log, SDL.USEREVENT).length, 1,
               'one beat waits unread while the pass reads nothing');
  await page.release();

  await page.waitingAtDoneLine(cells);
  await page.until('ten more beats, each taken by the finish wait',
                   (tr, _, u) => tr.log.filter((e) => e.call === 'poll' &&
                                               e.type === u).length >= 10,
                   SDL.USEREVENT);
  ({ log } = await page.trace());
  const beats = pushed(log, SDL.USEREVENT).map((e) => e.time);
  const gaps = beats.slice(1).map((time, k) => time - beats[k]);
  t.diagnostic(`gaps between beats at the done line: ${gaps.slice(1)
      .map((g) => g.toFixed(0)).join(' ')} ms`);
  // Each beat waits 50 ms after the one before it was taken.
  assert.ok(gaps.slice(1).every((g) => g >= 45), `gaps ${gaps}`);
  assert.ok(taken(log, SDL.USEREVENT).length >= 10);

  await page.click('close');
  await page.ended();
  const atEnd = pushed((await page.trace()).log, SDL.USEREVENT).length;
  await ticks(page, 6);
  ({ log } = await page.trace());
  assert.equal(pushed(log, SDL.USEREVENT).length, atEnd,
               'no beat after the run has ended');
});

test('the prompt stands on black on the screen, as in a new window on ' +
     'the desktop, not on the page behind the canvas', async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  const box = await page.page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y };
  });
  // A corner of the canvas the prompt leaves alone, as the browser shows it.
  const shot = await page.page.screenshot({
    clip: { x: box.x + 20, y: box.y + 20, width: 100, height: 100 },
    encoding: 'base64',
  });
  const colours = await page.page.evaluate(async (data) => {
    const shown = new Image();
    shown.src = `data:image/png;base64,${data}`;
    await shown.decode();
    const copy = document.createElement('canvas');
    copy.width = shown.width;
    copy.height = shown.height;
    const g = copy.getContext('2d');
    g.drawImage(shown, 0, 0);
    const d = g.getImageData(0, 0, copy.width, copy.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) {
      seen.add(`rgb(${d[i]}, ${d[i + 1]}, ${d[i + 2]})`);
    }
    return [...seen];
  }, shot);
  assert.deepEqual(colours, ['rgb(0, 0, 0)']);
});

test('the canvas shows 801 x 810 unscaled, and scaled down with crisp ' +
     'pixels on a smaller screen', async (t) => {
  const size = () => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, shownWidth: box.width,
             shownHeight: box.height,
             rendering: getComputedStyle(canvas).imageRendering };
  };
  const wide = await openPage(t, { width: 1024, height: 900 });
  await wide.waitingAtPrompt();
  const unscaled = await wide.page.evaluate(size);
  assert.deepEqual(unscaled, { width: 801, height: 810, shownWidth: 801,
                               shownHeight: 810, rendering: 'pixelated' });

  const narrow = await openPage(t, { width: 500, height: 700 });
  await narrow.waitingAtPrompt();
  const scaled = await narrow.page.evaluate(size);
  assert.equal(scaled.width, 801, 'the program draws at its own size');
  assert.ok(scaled.shownWidth <= 500, `shown ${scaled.shownWidth} wide`);
  assert.ok(Math.abs(scaled.shownHeight / scaled.shownWidth - 810 / 801) < 0.01,
            'in proportion');
  assert.equal(scaled.rendering, 'pixelated');
  t.diagnostic(await narrow.expectPicture('prompt-scaled', 'prompt'));
});

test('keys reach the program only while the canvas has the focus, and Tab ' +
     "moves on to the page's controls", async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  await page.page.evaluate(() => document.activeElement.blur());
  await page.page.keyboard.press('Enter'); // to the page, not the canvas
  await page.press('z');
  await page.tookEvent('the prompt wait taking z',
                       { type: SDL.KEYDOWN, sym: 'z'.charCodeAt(0) });
  const { log, frames } = await page.trace();
  assert.equal(frames, 0, 'Return given to the page does not start the board');
  assert.ok(!taken(log, SDL.KEYDOWN).some((e) => e.sym === SDL.RETURN));

  await page.page.focus('#canvas');
  await page.page.keyboard.press('Tab');
  assert.equal(await page.page.evaluate(() => document.activeElement.id),
               'return');
});
