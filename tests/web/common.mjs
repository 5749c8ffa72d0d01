// What the page's tests share: a page of their own per test, the board's
// size, and questions about the program's record of calls.

import { OstrelPage, SDL } from '../../webdrive/page.mjs';

export { SDL };

export const squarecount = Number(process.env.OSTREL_SQUARECOUNT ?? 20);
export const cells = squarecount * squarecount;

// A page in a Chromium of its own, closed when the test ends.
export async function openPage(t, options) {
  const page = await OstrelPage.open(options);
  t.after(() => page.close());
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
