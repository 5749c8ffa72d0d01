// The page around the program: its title, the heartbeat beside the run,
// the status line that follows the run, the canvas's size and scaling, and
// which element takes the keys.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  cells, controls, flips, openPage, pushed, screenshotIntoPage, SDL, startPass,
  taken, words,
} from './common.mjs';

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

test('the heartbeat starts with the pass on a repeating timer of 50 ms, ' +
     'keeps one beat unread while nothing reads, repeats at the done line ' +
     'and stops at the end', async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  await ticks(page, 4);
  let { log } = await page.trace();
  assert.equal(pushed(log, SDL.USEREVENT).length, 0, 'no beat at the prompt');
  assert.deepEqual(log.filter((e) => e.call === 'interval'), [],
                   'no timer at the prompt');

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
  const timers = log.filter((e) => e.call === 'interval');
  assert.deepEqual(timers.map((e) => e.ms), [50], 'one timer, of 50 ms');
  const at = (entry) => log.indexOf(entry);
  const pass = flips(log)[1];
  const start = log.find((e) => e.call === 'poll' && e.type === SDL.KEYDOWN &&
                                e.sym === SDL.RETURN);
  assert.ok(at(start) < at(timers[0]) && at(timers[0]) < at(pass),
            'set after Return was taken, before the first cell');
  await page.release();

  await page.waitingAtDoneLine(cells);
  await page.until('ten more beats, each taken by the finish wait',
                   (tr, _, u) => tr.log.filter((e) => e.call === 'poll' &&
                                               e.type === u).length >= 10,
                   SDL.USEREVENT);
  ({ log } = await page.trace());
  assert.equal(log.filter((e) => e.call === 'interval').length, 1,
               'the same timer at the done line');

  await page.click('close');
  await page.ended();
  ({ log } = await page.trace());
  const atEnd = pushed(log, SDL.USEREVENT).length;
  assert.deepEqual(log.filter((e) => e.call === 'interval end')
                      .map((e) => e.id), [timers[0].id], 'the timer stopped');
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
  await screenshotIntoPage(
    page, { x: box.x + 20, y: box.y + 20, width: 100, height: 100 });
  const colours = await page.page.evaluate(() => {
    const d = window.screenshot.data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) {
      seen.add(`rgb(${d[i]}, ${d[i + 1]}, ${d[i + 2]})`);
    }
    return [...seen];
  });
  assert.deepEqual(colours, ['rgb(0, 0, 0)']);
});

test('the canvas shows 801 x 810 unscaled with crisp pixels where the ' +
     'screen has room, and scaled down in proportion on a smaller one',
     async (t) => {
  const size = () => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, shownWidth: box.width,
             shownHeight: box.height,
             rendering: getComputedStyle(canvas).imageRendering };
  };
  const wide = await openPage(t, { width: 1280, height: 900 });
  await wide.waitingAtPrompt();
  const unscaled = await wide.page.evaluate(size);
  assert.deepEqual(unscaled, { width: 801, height: 810, shownWidth: 801,
                               shownHeight: 810, rendering: 'pixelated' });
  const copyShown = (page) => page.page.$eval('#shown', (c) => !c.hidden);
  assert.equal(await copyShown(wide), false, 'the canvas itself shows');

  const narrow = await openPage(t, { width: 500, height: 700 });
  await narrow.waitingAtPrompt();
  const scaled = await narrow.page.evaluate(size);
  assert.equal(scaled.width, 801, 'the program draws at its own size');
  assert.ok(scaled.shownWidth <= 500, `shown ${scaled.shownWidth} wide`);
  assert.ok(Math.abs(scaled.shownHeight / scaled.shownWidth - 810 / 801) < 0.01,
            'in proportion');
  assert.equal(await copyShown(narrow), true,
               "the copy at the device's pixels shows over the canvas");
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

// The status line as the browser's accessibility tree gives it to a screen
// reader: its role, its text, and how a change of it is announced.
async function statusForScreenReader(page) {
  const session = await page.page.createCDPSession();
  try {
    const { root } = await session.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await session.send('DOM.querySelector', {
      nodeId: root.nodeId, selector: '#status',
    });
    const { nodes } = await session.send('Accessibility.getPartialAXTree', {
      nodeId, fetchRelatives: true,
    });
    const status = nodes.find((n) => n.role?.value === 'status');
    const text = nodes.filter((n) => status.childIds.includes(n.nodeId))
        .map((n) => n.name?.value ?? '').join('');
    const property = (name) =>
      status.properties?.find((p) => p.name === name)?.value.value;
    return { role: status.role.value, live: property('live'),
             atomic: property('atomic'), text };
  } finally {
    await session.detach();
  }
}

test("the status line says each phase in plain words as the run reaches " +
     "it, as a live region; Return is given up once the board has started, " +
     "Close taken up, and Run again offered at the end",
     async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  assert.equal(await page.status(), words.prompt,
               'before: how to start, and when Close works');
  assert.deepEqual(await controls(page),
                   { return: true, close: false, again: false });
  const reader = await statusForScreenReader(page);
  assert.deepEqual(reader, { role: 'status', live: 'polite', atomic: true,
                             text: words.prompt },
                   'a screen reader announces each change of the line');

  const middle = cells / 2;
  await startPass(page, middle);
  await page.heldAt(middle);
  assert.equal(await page.status(), words.pass,
               'while drawing: that it draws, and that Close waits');
  assert.deepEqual(await controls(page),
                   { return: false, close: true, again: false });
  assert.equal((await statusForScreenReader(page)).text, words.pass);
  // The pass is said once its first cell is on the screen: after that
  // cell's frame, before the next cell.
  const [, first, second] = flips((await page.trace()).log);
  assert.deepEqual([first.status, second.status], [words.prompt, words.pass],
                   'the status line as the first and the second cell came');
  await page.release();

  await page.waitingAtDoneLine(cells);
  assert.equal(await page.status(), words.done,
               'at the done line: that the board is complete, and Close ends it');
  await page.click('close');
  await page.ended();
  assert.equal(await page.status(), words.ended,
               'no status when it is 0, and how to run it again');
  assert.deepEqual(await controls(page),
                   { return: false, close: false, again: true });
  const { said } = await page.trace();
  assert.deepEqual(said, [words.loading, words.prompt, words.pass, words.done,
                          words.ended], 'the live region took each phase in turn');
  assert.deepEqual(page.errors, [], 'errors thrown in the page');
});

test('a window that cannot be opened: the error line and its status on ' +
     'the page, and of the controls Run again alone', async (t) => {
  const page = await openPage(t, { refuseWindow: true });
  await page.ended();
  assert.equal(await page.status(), 'Error while opening the SDL window! ' +
               'The program has ended with error status 1. Run again, or ' +
               'reload the page, to start it once more.');
  assert.deepEqual(await controls(page),
                   { return: false, close: false, again: true });
  const { log, said } = await page.trace();
  assert.deepEqual(log.map((e) => e.call), ['video mode'],
                   'nothing is drawn and no caption is set');
  assert.ok(!said.includes(words.prompt), `said ${JSON.stringify(said)}`);
  assert.deepEqual(page.errors, [], 'errors thrown in the page');
});
