// Ostrel's page in a headless Chromium of its own: what it shows, what the
// program called (the record of seam.js), and the user's side: keys, the
// page's controls, holding the run at a frame.

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch, serve } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const seam = readFileSync(join(here, 'seam.js'), 'utf8');

// Event types and keys as Emscripten's SDL numbers them.
export const SDL = {
  QUIT: 0x100,
  KEYDOWN: 0x300,
  KEYUP: 0x301,
  USEREVENT: 0x8000,
  RETURN: 13,
  ESCAPE: 27,
};

// What the web build gives: the page.
export const pageFiles = ['ostrel.html', 'ostrel.js', 'ostrel.wasm'];

// The folder holding them.
export function webDir() {
  const dir = process.env.OSTREL_WEB_DIR;
  if (!dir) {
    throw new Error('OSTREL_WEB_DIR names no web build');
  }
  try {
    readFileSync(join(dir, 'ostrel.wasm'));
  } catch {
    throw new Error(`no ostrel.wasm in ${dir}: build the page first ` +
                    '(emcmake cmake --preset web && cmake --build --preset web)');
  }
  return dir;
}

export class OstrelPage {
  // The page in a viewport of width x height CSS pixels of scale device
  // pixels each, a touch screen with touch; with refuseWindow, SDL cannot
  // open the program's window.
  static async open({ width, height, scale, touch, refuseWindow = false } = {}) {
    const server = await serve(webDir(), { files: pageFiles });
    let chromium;
    try {
      chromium = await launch({ width, height, scale, touch });
    } catch (error) {
      await server.close();
      throw error;
    }
    const [page] = await chromium.browser.pages();
    const self = new OstrelPage(server, chromium, page);
    page.on('console', (m) => self.console.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => self.errors.push(String(e)));
    if (refuseWindow) {
      await page.evaluateOnNewDocument(() => { window.ostrelRefuseWindow = true; });
    }
    await page.evaluateOnNewDocument(seam);
    await page.goto(`${server.url}ostrel.html`);
    return self;
  }

  constructor(server, chromium, page) {
    this.server = server;
    this.chromium = chromium;
    this.page = page;
    this.console = [];
    this.errors = [];
  }

  async close() {
    await this.chromium.close();
    await this.server.close();
  }

  // The record so far; log entries are { call, type, sym, text, status,
  // frame }.
  trace() {
    return this.page.evaluate(() => {
      const t = window.ostrelTrace;
      return {
        log: t.log,
        flips: t.flips,
        frames: t.frames,
        polls: t.polls,
        pollsAtFlip: t.pollsAtFlip,
        held: t.held !== null,
        ticks: t.ticks,
        frameTimes: t.frameTimes,
        said: t.said,
        inputs: t.inputs,
      };
    });
  }

  // Waits until predicate(trace, page state) holds, at most deadline ms;
  // the predicate runs in the page, with the trace and the status line.
  async until(what, predicate, arg = null, deadline = 30000) {
    try {
      await this.page.waitForFunction(
          `(${predicate})(window.ostrelTrace, {
             status: document.getElementById('status').textContent,
             title: document.title }, ${JSON.stringify(arg)})`,
          { polling: 20, timeout: deadline });
    } catch (error) {
      const t = await this.trace().catch(() => null);
      const tail = t ? JSON.stringify(t.log.slice(-8)) : '(no trace)';
      throw new Error(`${what}: not within ${deadline} ms (${error.message}); ` +
                      `flips ${t?.flips}, frames ${t?.frames}, last calls ` +
                      `${tail}; status "${await this.status()}"; page errors ` +
                      `${JSON.stringify(this.errors)}`);
    }
  }

  // The prompt is on the canvas and the program has looked for an event
  // since putting it there.
  waitingAtPrompt() {
    return this.until('the prompt wait',
                      (t) => t.flips === 1 && t.polls > t.pollsAtFlip);
  }

  // The done line is on the canvas and the program waits for events.
  waitingAtDoneLine(cells) {
    return this.until('the finish wait', (t, _, n) =>
      t.flips === n + 2 && t.polls > t.pollsAtFlip, cells);
  }

  // Until the program has taken an event matching { type, sym } since the
  // log held `after` entries.
  tookEvent(what, event, after = 0) {
    return this.until(what, (t, _, a) => t.log.slice(a.after).some((e) =>
      e.call === 'poll' && e.type === a.type &&
      (a.sym === undefined || e.sym === a.sym)), { ...event, after });
  }

  ended() {
    return this.until('the end of the run',
                      (_, s) => s.status.includes('The program has ended'));
  }

  // The run stops when it asks for this frame, until release().
  holdAt(frame) {
    return this.page.evaluate((f) => { window.ostrelTrace.holdAt = f; }, frame);
  }

  heldAt(frame) {
    return this.until(`the hold at frame ${frame}`, (t, _, f) =>
      t.held !== null && t.frames === f, frame);
  }

  release() {
    return this.page.evaluate(() => window.ostrelTrace.release());
  }

  // Keys go to the canvas, as when the user has clicked it.
  async press(key, modifiers = []) {
    await this.page.focus('#canvas');
    for (const m of modifiers) {
      await this.page.keyboard.down(m);
    }
    await this.page.keyboard.press(key);
    for (const m of modifiers.reverse()) {
      await this.page.keyboard.up(m);
    }
  }

  click(control) {
    return this.page.click(`#${control}`);
  }

  // A finger's tap on a control, on a page opened with touch.
  tap(control) {
    return this.page.tap(`#${control}`);
  }

  // The id of the element with the keyboard's focus, or its tag name.
  focused() {
    return this.page.evaluate(() => document.activeElement?.id ||
                                    document.activeElement?.tagName);
  }

  status() {
    return this.page.evaluate(
        () => document.getElementById('status').textContent);
  }

  title() {
    return this.page.evaluate(() => document.title);
  }

  // The canvas as PNG: the program's pixels, not the page's scaling.
  async picture() {
    const url = await this.page.evaluate(
        () => document.getElementById('canvas').toDataURL('image/png'));
    return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
  }

  // Throws unless the canvas is exactly what the board's rules give for
  // kind ('prompt', 'done', or 'pass' with the cells drawn so far); the
  // pictures of a failure are kept in OSTREL_TEST_PICTURES under name.
  async expectPicture(name, kind, cells) {
    const dir = process.env.OSTREL_TEST_PICTURES;
    const tool = process.env.OSTREL_PICTURE_CHECK;
    if (!dir || !tool) {
      throw new Error('OSTREL_TEST_PICTURES and OSTREL_PICTURE_CHECK unset');
    }
    mkdirSync(dir, { recursive: true });
    const file = join(dir, `${name}.png`);
    writeFileSync(file, await this.picture());
    const args = [file, kind, ...(kind === 'pass' ? [String(cells)] : []),
                  join(dir, `${name}-difference.png`)];
    try {
      return execFileSync(tool, args, { encoding: 'utf8' }).trim();
    } catch (error) {
      throw new Error(`${name}: the canvas is not the ${kind} picture` +
                      `${kind === 'pass' ? ` of ${cells} cells` : ''}: ` +
                      `${(error.stdout ?? '') + (error.stderr ?? '')}`.trim() +
                      ` (pictures in ${dir})`);
    }
  }
}
