// page_bench.mjs: the page's figures in headless Chromium, served from 127.0.0.1. Run on demand
// (scripts/bench-web.sh), never by the tests.
//   node page_bench.mjs <build folder> [press|memory|startup|size|all] [--runs=K] [line counts]
// press    one press (Enter on the button) from the key's arrival to the second animation frame
//          after it (and, beside it, the program's own handling of the key), cases a (table on
//          line 2), b (no separator), c (separator last), at 1,000 and 100,000 lines, beside the
//          page's floor: Escape on the button, timed alike. The text is pasted; between runs a
//          and c have the appended rows cut off by keyboard, b is pasted again; every key waits
//          until the page is idle; the line counts' runs take turns. The text after the first
//          and last press is checked.
//          Frames come at the display's rate, so a key's time jumps by a whole frame where its
//          work crosses a refresh, and a median is one frame or the next: the figures are means
//          over many runs with their standard error, the delay a user sees on average (less than
//          the work where a frame has room for it; "handled" is the program's own work).
// memory   what the page holds between presses at 100,000 lines (after a press, garbage
//          collected) beyond the same page holding its start text, against the text's size
// startup  navigation to the window shown and ready for a press, then two frames, beside a bare
//          page with a <button> and the same text view; taking turns
// size     the bytes a browser loads for the page, gzip -9
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { join } from "node:path";

import { launch, memoText, open, pasteText, serve, settle, started }
  from "../../tests/web/browser.mjs";
import { FIRST_PRESS, HEADING, ROW_LINES, ROWS, SEPARATOR } from "../../tests/web/expected.mjs";

const [buildDir, what = "all", ...rest] = process.argv.slice(2);
const runsOption = rest.find((a) => a.startsWith("--runs="));
const sizes = rest.filter((a) => /^\d+$/.test(a)).map(Number);

// Line `i` of the user's text: 35 letters, shifted by one from line to line.
function userLine(i) {
  const letters = "abcdefghijklmnopqrstuvwxyz";
  let line = "";
  for (let c = 0; c < 35; ++c) line += letters[(i + c) % 26];
  return line + "\n";
}

function startText(which, lines) {
  if (which === "a") {
    let text = `${HEADING}\n${SEPARATOR}\n`;
    for (let i = 0; i < lines; ++i) text += ROWS[i % 4] + "\n";
    return text;
  }
  let text = "";
  for (let i = 0; i < lines; ++i) text += userLine(i);
  return which === "c" ? text + SEPARATOR + "\n" : text;
}

const mean = (values) => values.reduce((sum, v) => sum + v, 0) / values.length;
// The standard error of a mean.
const spread = (values) => {
  const m = mean(values);
  return Math.sqrt(values.reduce((sum, v) => sum + (v - m) ** 2, 0) /
                   (values.length * Math.max(values.length - 1, 1)));
};
const median = (values) => {
  const sorted = [...values].sort((x, y) => x - y);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => value.toFixed(1).padStart(8);

// Times one key on the focused button: from the keydown's time stamp to the second frame
// (`painted`); and the key's own work (`handled`): the program's handling of it, from the key
// reported to its answer, the text view's transactions included.
async function timeKey(page, key) {
  await page.evaluate(() => {
    if (Module.timedKey === undefined) {
      Module.timedKey = Module._uiweb_key;
      Module._uiweb_key = (...args) => {
        const start = performance.now();
        const answer = Module.timedKey(...args);
        window.keyHandled = performance.now() - start;
        return answer;
      };
    }
    window.keyHandled = 0;
    window.keyTimed = new Promise((done) => {
      addEventListener("keydown", (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => requestAnimationFrame(() =>
          done({ painted: performance.now() - start, handled: window.keyHandled })));
      }, { capture: true, once: true });
    });
  });
  await page.keyboard.press(key);
  return page.evaluate(() => window.keyTimed);
}

// The text box holds `text`, the focus is on the button, the page idle (as it is when the user
// turns from pasting to pressing).
async function prepare(page, text) {
  await pasteText(page, text);
  await page.keyboard.press("Tab");
  await idle(page, 300);
}

// Waits until the page has drawn, `ms` have passed and the browser is idle (a new text's
// leaves are encoded in idle time: a paste waits longer).
async function idle(page, ms = 100) {
  await settle(page);
  await page.waitForTimeout(ms);
  await page.evaluate(() => new Promise((done) => requestIdleCallback(done)));
}

// Takes the four rows a press appended off the end again, by keyboard, the focus back on the
// button (as the Qt benchmark cuts them off between runs).
async function cutRows(page) {
  await page.keyboard.press("Tab");
  await page.keyboard.press("Control+End");
  for (let i = 0; i < 4; ++i) await page.keyboard.press("Shift+ArrowUp");
  await page.keyboard.press("Delete");
  await page.keyboard.press("Shift+Tab");
  await idle(page);
}

async function press(browser, url) {
  const counts = sizes.length ? sizes : [1000, 100000];
  console.log("One press: Enter on the button until the second frame after it; floor: Escape, " +
              "timed alike (ms, mean of the runs ± its standard error)");
  console.log("  lines  case   press   floor   press-floor       runs  handled (press, floor)  " +
              "press median");
  const results = {};
  for (const which of ["a", "b", "c"]) {
    // A run of b pastes the text again; a and c only cut four rows off.
    const runs = Number(runsOption?.slice(7) ?? (which === "b" ? 41 : 101));
    // One page per line count, their runs taking turns: a drift of the machine's speed falls on
    // every count alike, not on the one timed last.
    const pages = [];
    for (const lines of counts) {
      const page = await open(browser, url);
      const text = startText(which, lines);
      await prepare(page, text);
      pages.push({ page, lines, text, presses: [], floors: [], handled: [], handledFloor: [] });
    }
    for (let run = 0; run < runs; ++run) {
      for (const timed of run % 2 === 0 ? pages : [...pages].reverse()) {
        const { page, text } = timed;
        if (run > 0) {
          if (which === "b") await prepare(page, text);
          else await cutRows(page);
        }
        // Each key from an idle page (a key right after frames were drawn waits for the
        // display's next frame, one from idle does not), first one, then the other.
        let floor;
        let pressed;
        if (run % 2 === 0) {
          floor = await timeKey(page, "Escape");
          await idle(page);
          pressed = await timeKey(page, "Enter");
        } else {
          pressed = await timeKey(page, "Enter");
          await idle(page);
          floor = await timeKey(page, "Escape");
        }
        timed.floors.push(floor.painted);
        timed.handledFloor.push(floor.handled);
        timed.presses.push(pressed.painted);
        timed.handled.push(pressed.handled);
        if (run === 0 || run === runs - 1) {
          const expected = which === "b" ? FIRST_PRESS : text + ROW_LINES;
          const got = await memoText(page);
          if (got !== expected) {
            throw new Error(`case ${which} at ${timed.lines} lines: wrong text`);
          }
          await page.keyboard.press("Control+End");
          await page.keyboard.press("Shift+Tab");
        }
      }
    }
    for (const { page, lines, presses, floors, handled, handledFloor } of pages) {
      const p = mean(presses);
      const f = mean(floors);
      const error = Math.hypot(spread(presses), spread(floors));
      results[`${which}${lines}`] = p - f;
      console.log(`${String(lines).padStart(7)}  ${which}   ${ms(p)}${ms(f)}  ${ms(p - f)} ±` +
                  `${error.toFixed(1).padStart(4)}  ${String(runs).padStart(3)}  ` +
                  `${ms(mean(handled))}${ms(mean(handledFloor))}        ${ms(median(presses))}`);
      await page.context().close();
    }
  }
  if (results.a1000 !== undefined && results.a100000 !== undefined) {
    console.log("  growth 1,000 -> 100,000 lines (press - floor): " +
                ["a", "b", "c"].map((w) => `${w} ${(results[`${w}100000`] /
                  Math.max(results[`${w}1000`], 1)).toFixed(2)}x`).join(", ") +
                "  (a floor of 1 ms under each)");
  }
}

// Memory in use after a full collection: the page's heaps plus the program's WebAssembly memory.
async function held(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("HeapProfiler.collectGarbage");
  await cdp.send("HeapProfiler.collectGarbage");
  const usage = await cdp.send("Runtime.getHeapUsage");
  if (process.env.FP_BENCH_DEBUG) console.log(usage);
  // The JS heap, the DOM's and the array buffers' storage (the text view's encoded lines).
  const usedSize = usage.usedSize + (usage.embedderHeapUsedSize ?? 0) + (usage.backingStorageSize ?? 0);
  const wasm = await page.evaluate(() => Module.HEAPU8.byteLength);
  return { js: usedSize, wasm };
}

async function memory(browser, url) {
  const lines = sizes[0] ?? 100000;
  const text = startText("a", lines);
  const page = await open(browser, url);
  await settle(page);
  const before = await held(page);
  await prepare(page, text);
  await page.keyboard.press("Enter");
  await settle(page);
  await page.keyboard.press("Enter");
  await settle(page);
  const after = await held(page);
  await page.context().close();
  const kept = after.js + after.wasm - before.js - before.wasm;
  const units = text.length + 2 * ROW_LINES.length;
  const kib = (bytes) => (bytes / 1024).toFixed(0).padStart(7);
  console.log(`Memory held between presses at ${lines} lines (KiB):`);
  console.log(`  heaps ${kib(before.js)} -> ${kib(after.js)}, WebAssembly memory ` +
              `${kib(before.wasm)} -> ${kib(after.wasm)}`);
  console.log(`  held beyond the start page ${kib(kept)}; the text: ${kib(units * 2)} as UTF-16 ` +
              `(${kib(units)} as one byte a character); ratio ${(kept / (units * 2)).toFixed(2)}` +
              ` of UTF-16`);
}

// Records in window.benchReady the time `isStarted` first holds (run in the page).
function startedWatch(isStarted) {
  const observer = new MutationObserver(() => {
    if (window.benchReady === undefined && isStarted()) {
      window.benchReady = performance.now();
      observer.disconnect();
    }
  });
  observer.observe(document, { subtree: true, childList: true, attributes: true });
}

// Navigation to ready, then two frames: the moment a press can be handled and shown.
async function firstPaint(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  // Ready: the first moment the window is shown (what the tests wait for), seen by a mutation
  // observer from the page's start; the shipped page has no mark of its own.
  await page.addInitScript(`(${startedWatch})(${started})`);
  await page.goto(url);
  await page.waitForFunction(() => window.benchReady !== undefined);
  const time = await page.evaluate(() => new Promise((done) => {
    requestAnimationFrame(() => requestAnimationFrame(() =>
      done({ ready: window.benchReady, painted: performance.now() })));
  }));
  await context.close();
  return time;
}

async function startup(browser, server) {
  const runs = Number(runsOption?.slice(7) ?? 21);
  const program = [];
  const bare = [];
  for (let run = 0; run < runs; ++run) {
    program.push(await firstPaint(browser, `${server.url}site/FormatProbe.html`));
    bare.push(await firstPaint(browser, `${server.url}bench/web/bare.html`));
  }
  const row = (name, times) =>
    console.log(`  ${name}  ready ${ms(median(times.map((t) => t.ready)))}  painted ` +
                `${ms(median(times.map((t) => t.painted)))}`);
  console.log(`First paint (ms from navigation, median of ${runs}, taking turns):`);
  row("page", program);
  row("bare", bare);
  console.log(`  ratio (painted): ${(median(program.map((t) => t.painted)) /
                                    median(bare.map((t) => t.painted))).toFixed(2)}`);
}

function size() {
  const site = join(buildDir, "site");
  let total = 0;
  console.log("Bytes a browser loads for the page (gzip -9):");
  for (const file of ["FormatProbe.html", "page.css", "ui-sans.woff", "ui-view.js",
                      "FormatProbe.js", "FormatProbe.wasm"]) {
    const raw = readFileSync(join(site, file));
    const packed = gzipSync(raw, { level: 9 }).length;
    total += packed;
    console.log(`  ${file.padEnd(22)} ${String(raw.length).padStart(8)} ${String(packed).padStart(8)}`);
  }
  console.log(`  ${"total".padEnd(22)} ${"".padStart(8)} ${String(total).padStart(8)} ` +
              `(${(total / 1024).toFixed(0)} KiB)`);
}

const server = await serve(buildDir);
const browser = await launch(buildDir);
try {
  const url = `${server.url}site/FormatProbe.html`;
  if (what === "size" || what === "all") size();
  if (what === "startup" || what === "all") await startup(browser, server);
  if (what === "memory" || what === "all") await memory(browser, url);
  if (what === "press" || what === "all") await press(browser, url);
} finally {
  await browser.close();
  server.close();
}
