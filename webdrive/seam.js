// Added to Ostrel's page before any of its own scripts, for the tests and
// the benchmark: a record of the program's calls into the browser's SDL and
// its timers, as the tracer preloaded into the Linux program keeps one, of
// what the page's status line said, and a way to hold the run at a chosen
// frame. The page
// and the program are as served; a test may have SDL refuse the window
// (window.ostrelRefuseWindow, set before this runs).
(() => {
  'use strict';
  const trace = {
    log: [],        // { call, type, sym, text, polls, status, frame, time }
    flips: 0,       // SDL_Flip calls
    frames: 0,      // frames the program asked the browser for
    polls: 0,       // SDL_PollEvent calls, empty ones included
    pollsAtFlip: 0, // those made before the last flip
    holdAt: 0,      // the frame to hold the run at; 0 holds none
    held: null,     // the held frame's callback, until release()
    ticks: 0,       // this page's own 50 ms clock, to see time pass
    frameTimes: [], // when each frame ran, in ms since the page began
    said: [],       // the texts of the page's status line, in order
    inputs: [],     // the user's key presses and clicks: { type, key,
                    // target, timeStamp, at (when the page handled it) }
  };
  window.ostrelTrace = trace;
  setInterval(() => { trace.ticks++; }, 50);

  for (const type of ['keydown', 'click']) {
    window.addEventListener(type, (e) => {
      trace.inputs.push({ type, key: e.key, target: e.target.id || e.target.tagName,
                          timeStamp: e.timeStamp, at: performance.now() });
    }, true);
  }

  document.addEventListener('DOMContentLoaded', () => {
    const line = document.getElementById('status');
    const note = () => {
      if (trace.said.at(-1) !== line.textContent) {
        trace.said.push(line.textContent);
      }
    };
    note();
    new MutationObserver(note).observe(
        line, { childList: true, characterData: true, subtree: true });
  });

  // Each cell's yield is one frame asked for; the run waits for it.
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    trace.frames++;
    const frame = (time) => {
      trace.frameTimes.push(time);
      callback(time);
    };
    if (trace.frames === trace.holdAt) {
      trace.held = frame;
      return 0;
    }
    return requestFrame(frame);
  };
  trace.release = () => {
    const frame = trace.held;
    trace.held = null;
    trace.holdAt = 0;
    if (frame) {
      requestFrame(frame);
    }
  };

  let memory = null;
  const u32 = (address) => new Uint32Array(memory.buffer, address, 1)[0];
  const note = (entry) => {
    entry.frame = trace.frames;
    entry.time = performance.now();
    trace.log.push(entry);
  };
  const SDL_KEYDOWN = 0x300;
  const SDL_KEYUP = 0x301;
  // Event fields as Emscripten's SDL lays them out: the type first, the key
  // symbol of a keyboard event at 16.
  const describe = (call, address) => {
    const type = u32(address);
    const entry = { call, type };
    if (type === SDL_KEYDOWN || type === SDL_KEYUP) {
      entry.sym = u32(address + 16);
    }
    return entry;
  };
  const wrappers = {
    _SDL_PollEvent: (original) => (address) => {
      trace.polls++;
      const got = original(address);
      if (got && address) {
        note(describe('poll', address));
      }
      return got;
    },
    _SDL_PushEvent: (original) => (address) => {
      note(describe('push', address));
      return original(address);
    },
    _SDL_Flip: (original) => (surface) => {
      trace.flips++;
      trace.pollsAtFlip = trace.polls;
      note({ call: 'flip', polls: trace.polls,
             status: document.getElementById('status')?.textContent });
      return original(surface);
    },
    // The browser's repeating timers the program sets: the heartbeat's.
    _emscripten_set_interval: (original) => (callback, ms, user) => {
      const id = original(callback, ms, user);
      note({ call: 'interval', ms, id });
      return id;
    },
    _emscripten_clear_interval: (original) => (id) => {
      note({ call: 'interval end', id });
      return original(id);
    },
    _SDL_SetVideoMode: (original) => (...args) => {
      note({ call: 'video mode' });
      return window.ostrelRefuseWindow ? 0 : original(...args);
    },
    _SDL_WM_SetCaption: (original) => (title, icon) => {
      const text = (address) => {
        const bytes = new Uint8Array(memory.buffer, address);
        return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
      };
      note({ call: 'caption', text: text(title), icon: text(icon) });
      return original(title, icon);
    },
  };

  // The program's imports are the runtime's global functions, under short
  // names in a Release build, found by what they are; a Debug build names
  // them, and wraps each in a check of its own.
  // The same imports may come twice, when streaming falls back.
  const wrapped = new WeakSet();
  const instrument = (imports) => {
    for (const module of Object.values(imports ?? {})) {
      for (const [name, value] of Object.entries(module)) {
        for (const [global, wrap] of Object.entries(wrappers)) {
          if (typeof value === 'function' && !wrapped.has(value) &&
              (value === window[global] || name === global.slice(1))) {
            module[name] = wrap(value);
            wrapped.add(module[name]);
          }
        }
      }
    }
  };
  const remember = (result) => {
    const instance = result.instance ?? result;
    memory = Object.values(instance.exports).find(
        (e) => e instanceof WebAssembly.Memory);
    return result;
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (source, imports) {
    instrument(imports);
    return instantiate.call(this, source, imports).then(remember);
  };
  const instantiateStreaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = function (source, imports) {
    instrument(imports);
    return instantiateStreaming.call(this, source, imports).then(remember);
  };
})();
