// The user's side of the page: keys, the keypad's Enter, the page's Return,
// Close and Run again controls, at the prompt, during the pass, at the done
// line and at the end, from the keyboard and with a finger.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  afterFlip, cells, controls, flips, openPage, SDL, startPass, taken,
  words,
} from './common.mjs';

// Side by side, each test in a browser of its own.
describe("the user's side of the page", { concurrency: 4 }, () => {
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

  test('a close request at the prompt, which Close does not give there, is ' +
       'dropped; the prompt still waits for Return', async (t) => {
    const page = await openPage(t);
    await page.waitingAtPrompt();
    await page.page.evaluate(() => Module._Window_close(performance.now()));
    await page.tookEvent('the prompt wait taking the close request',
                         { type: SDL.QUIT });
    const { log, frames } = await page.trace();
    assert.equal(frames, 0, 'no cell is drawn');
    assert.equal(flips(log).length, 1, 'nothing is drawn after the prompt');
    assert.equal(await page.status(), words.prompt);
    t.diagnostic(await page.expectPicture('prompt-after-close', 'prompt'));

    await page.press('Enter');
    await page.waitingAtDoneLine(cells);
    await page.click('close');
    await page.ended();
    assert.equal(await page.status(), words.ended);
  });

  // Each control used as a keyboard user does, Tab from the board to it and
  // Enter, or with a finger's tap on a touch screen, where the prompt speaks
  // of tapping and Return is a finger's size (44 CSS px high at least). A
  // control the keyboard cannot reach, or that is disabled, gives nothing.
  const ways = [
    { name: 'the keyboard', touch: false, prompt: words.prompt,
      async use(page, control) {
        await page.page.focus('#canvas');
        for (let k = 0; k < 4; k++) {
          await page.page.keyboard.press('Tab');
          if (await page.focused() === control) {
            await page.page.keyboard.press('Enter');
            return true;
          }
        }
        return false;
      } },
    { name: 'a tap', touch: true, prompt: words.tap,
      async use(page, control) {
        await page.tap(control);
        return true;
      } },
  ];

  for (const way of ways) {
    test(`with ${way.name}: Close does nothing at the prompt and says when ` +
         'it works, Return starts, Close during the pass ends the run at the ' +
         'done line, the focus stays off the body as controls are given up, ' +
         'and Run again loads the page anew', async (t) => {
      const page = await openPage(t, { touch: way.touch });
      await page.waitingAtPrompt();
      assert.deepEqual(await controls(page),
                       { return: true, close: false, again: false });
      assert.equal(await page.status(), way.prompt);
      const high = await page.page.$eval('#return', (c) => c.getBoundingClientRect().height);
      assert.ok(!way.touch || high >= 44, `Return ${high} CSS px high`);
      await way.use(page, 'close');
      const middle = cells / 2;
      await page.holdAt(middle);
      await way.use(page, 'return'); // after the close, had there been one
      await page.until('the pass', (tr) => tr.frames >= 1);
      let { log } = await page.trace();
      assert.equal(taken(log, SDL.QUIT).length, 0, 'Close gave nothing at the prompt');
      assert.equal(log.filter((e) => e.call === 'poll' && e.type === SDL.KEYDOWN &&
                                     e.sym === SDL.RETURN).length, 1);
      await page.heldAt(middle);
      assert.deepEqual(await controls(page),
                       { return: false, close: true, again: false });
      assert.equal(await page.focused(), 'canvas',
                   'the focus on the board once Return is given up');

      assert.ok(await way.use(page, 'close'), 'Close is there to use');
      await page.until('the close taken, as the status line says',
                       (_, s, w) => s.status === w, words.closing);
      assert.deepEqual(await controls(page),
                       { return: false, close: false, again: false });
      const focus = await page.focused();
      await page.release();
      await page.ended();
      assert.equal(await page.status(), words.ended);
      ({ log } = await page.trace());
      assert.equal(taken(afterFlip(log, cells + 2), SDL.QUIT).length, 1,
                   'the close request is taken at the done line');
      assert.deepEqual(await controls(page),
                       { return: false, close: false, again: true });
      t.diagnostic(`the focus on ${focus} as Close was used`);
      assert.equal(await page.focused(), 'canvas',
                   'the focus on the board once Close is given up, not the body');

      await Promise.all([page.page.waitForNavigation(),
                         way.use(page, 'again')]);
      await page.waitingAtPrompt();
      assert.equal(await page.status(), way.prompt);
      assert.equal((await page.trace()).said[0], words.loading,
                   'the page loaded anew');
    });
  }

  test('Close during the pass is acted on at the done line, and the run ' +
       'ends with status 0', async (t) => {
    const page = await openPage(t);
    const middle = cells / 2;
    await startPass(page, middle);
    await page.heldAt(middle);
    await page.click('close');
    await page.until('the close taken, as the status line says',
                     (_, s, w) => s.status === w, words.closing);
    await page.release();
    await page.ended();
    assert.equal(await page.status(), words.ended);
    const { log } = await page.trace();
    const shown = flips(log);
    assert.equal(shown.length, cells + 2, 'every cell and the done line');
    assert.equal(shown.at(-1).polls, shown[1].polls,
                 'no event is looked for during the pass');
    assert.equal(taken(afterFlip(log, cells + 2), SDL.QUIT).length, 1,
                 'the close request is taken at the done line');
    t.diagnostic(await page.expectPicture('done-after-close', 'done'));
    assert.deepEqual(page.errors, [], 'errors thrown in the page');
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
    assert.equal(await page.status(), words.ended);
  });

  // Return, then Close as soon as a user can after it, or a little later, or
  // with the page's main thread busy from just before Return for 2 s, both
  // given to the browser while it is: Close works from the moment Return is
  // given, before the first cell is drawn, says that the page ends at the
  // done line, and the run ends there, with status 0 and no error thrown.
  // The inputs go to the browser as a user's do, each message at once, not
  // waiting for the page to take the one before.
  const early = [
    { name: 'Close 0 ms after Return', pause: 0, beforeFirstCell: true },
    { name: 'Close 5 ms after Return', pause: 5 },
    { name: 'Close 30 ms after Return', pause: 30 },
    { name: 'Return and Close with the page busy for 2 s from just before ' +
            'Return', pause: 0, busy: 2000, beforeFirstCell: true },
  ];

  for (const { name, pause, busy = 0, beforeFirstCell = false } of early) {
    test(`${name}: the close is kept for the done line, said on the status ` +
         'line, and the run ends there without an error', async (t) => {
      const page = await openPage(t);
      await page.waitingAtPrompt();
      await page.page.focus('#canvas');
      const close = await page.page.$eval('#close', (c) => {
        const r = c.getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      });
      // Where it must land before the first cell is on the screen, the run
      // is held as it asks for that cell's frame, until the page has taken
      // Close.
      if (beforeFirstCell) {
        await page.holdAt(1);
      }
      const session = await page.page.createCDPSession();
      t.after(() => session.detach().catch(() => {}));
      const sent = [];
      const send = (method, params) => sent.push(session.send(method, params));
      if (busy) {
        // Once the page says it is busy, which it does from inside the loop.
        const said = new Promise((resolve) => session.on(
          'Runtime.consoleAPICalled', (e) => {
            if (e.args[0]?.value === 'busy') resolve();
          }));
        await session.send('Runtime.enable');
        send('Runtime.evaluate', { expression: `(() => {
          const from = performance.now();
          console.log('busy');
          while (performance.now() < from + ${busy});
          window.ostrelBusy = { from, to: performance.now() };
        })()` });
        await said;
      }
      const enter = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 };
      send('Input.dispatchKeyEvent', { type: 'keyDown', text: '\r', ...enter });
      send('Input.dispatchKeyEvent', { type: 'keyUp', ...enter });
      if (pause) {
        // The user's pause between the two, not a wait for the page.
        await new Promise((resume) => setTimeout(resume, pause));
      }
      for (const type of ['mousePressed', 'mouseReleased']) {
        send('Input.dispatchMouseEvent',
             { type, button: 'left', clickCount: 1, ...close });
      }
      await Promise.all(sent);
      if (beforeFirstCell) {
        await page.until('the close taken, as the status line says',
                         (_, st, w) => st.status === w, words.closing);
        const held = await page.trace();
        assert.ok(held.frames === 0 || (held.held && held.frames === 1),
                  'Close was taken before the first cell was on the screen: ' +
                  `${held.frames} frames asked for`);
        t.diagnostic(`Close taken with ${held.frames ? 'the first cell drawn, ' +
                     'held before its frame' : 'Return not yet taken'}`);
        await page.release();
      }
      await page.ended();

      const { log, said, inputs } = await page.trace();
      const down = inputs.find((e) => e.type === 'keydown' && e.key === 'Enter');
      const click = inputs.find((e) => e.type === 'click' && e.target === 'close');
      assert.ok(down && click, `Return and the click on Close reached the page: ` +
                               JSON.stringify(inputs));
      const firstCell = flips(log)[1];
      t.diagnostic(`Close clicked ${(click.timeStamp - down.timeStamp).toFixed(1)} ms ` +
                   `after Return, handled ${(click.at - firstCell.time).toFixed(1)} ms ` +
                   'from the first cell');
      if (busy) {
        const block = await page.page.evaluate(() => window.ostrelBusy);
        assert.ok(down.timeStamp < block.to && click.timeStamp < block.to &&
                  down.at >= block.to,
                  'both given while the page was busy, handled after: ' +
                  JSON.stringify({ block, down, click }));
      }
      assert.deepEqual(said.slice(-3), [words.closing, words.done, words.ended],
                       'the close said as taken, then the done line and the end');
      assert.equal(flips(log).length, cells + 2, 'every cell and the done line');
      assert.equal(taken(afterFlip(log, cells + 2), SDL.QUIT).length, 1,
                   'the close request is taken at the done line');
      assert.equal(await page.status(), words.ended);
      assert.deepEqual(page.errors, [], 'errors thrown in the page');
    });
  }

  // The time the page gives the filter, not where SDL's queue holds it:
  // at the prompt a close queued ahead of Return but stamped 5 ms after it
  // is kept for the done line. (A browser hands the page its input in the
  // order of its stamps; only a script can queue them otherwise.)
  test('a close queued before Return but stamped after it is kept for the ' +
       'done line', async (t) => {
    const page = await openPage(t);
    await page.waitingAtPrompt();
    await page.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const key = { key: 'Enter', code: 'Enter', keyCode: 13, which: 13,
                    bubbles: true, cancelable: true };
      Module._Window_close(performance.now() + 5);
      canvas.dispatchEvent(new KeyboardEvent('keydown', key));
      canvas.dispatchEvent(new KeyboardEvent('keyup', key));
    });
    await page.waitingAtDoneLine(cells);
    await page.ended();
    const { log } = await page.trace();
    assert.equal(taken(afterFlip(log, cells + 2), SDL.QUIT).length, 1,
                 'the close request is taken at the done line');
    const atPrompt = afterFlip(log, 1).slice(0, afterFlip(log, 1).length -
                                              afterFlip(log, 2).length);
    assert.ok(taken(atPrompt, SDL.QUIT).length === 1 &&
              atPrompt.findIndex((e) => e.type === SDL.QUIT) <
              atPrompt.findIndex((e) => e.type === SDL.KEYDOWN),
              'the prompt wait met the close before Return');
  });
});
