// The Debug page, with Emscripten's own checks of the runtime (its
// assertions and stack checks), through a whole run.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { cells, flips, openPage, startPass, words } from './common.mjs';

test('the Debug page loads and runs from the prompt to the done line and ' +
     "the end, with no error of Emscripten's checks", async (t) => {
  const page = await openPage(t);
  await page.waitingAtPrompt();
  t.diagnostic(await page.expectPicture('debug-prompt', 'prompt'));
  await startPass(page);
  await page.waitingAtDoneLine(cells);
  t.diagnostic(await page.expectPicture('debug-done', 'done'));
  await page.click('close');
  await page.ended();
  assert.equal(await page.status(), words.ended);
  assert.equal(flips((await page.trace()).log).length, cells + 2);
  assert.deepEqual(page.errors, [], 'errors thrown in the page');
  assert.deepEqual(page.console.filter((m) => /^(error|assert)/.test(m)), [],
                   'errors on the console');
});
