// page_bench.mjs: the page's figures in headless Chromium, served from 127.0.0.1. Run on demand
// (scripts/bench-web.sh), never by the tests.
//   node page_bench.mjs <build folder> [press|trace|memory|startup|size|all] [--runs=K]
//                       [--against=<build folder>] [--case=a|b|c] [line counts]
//   node page_bench.mjs <build folder> profile [--runs=K] [--case=a|b|c] [line count]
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
// trace    where a press's time goes, from the browser's own trace (one case, default b, at
//          100,000 lines unless a count is given): the key's handler (the program's own work,
//          the text read out of the view where a build does that, the view's transactions) and
//          the main thread's work to the second frame by kind (scripting, style, layout, paint,
//          garbage collection); means of the runs
// profile  where a press's time goes by function: the sampling profiler's self time (one case,
//          default b, at 100,000 lines unless a count is given), the program's functions named
//          in a build that keeps their names
// memory   what the page holds between presses at 100,000 lines (after a press, garbage
//          collected) beyond the same page holding its start text, against the text's size
// startup  navigation to the window shown and ready for a press, then two frames, beside a bare
//          page with a <button> and the same text view; taking turns
// size     the bytes a browser loads for the page, gzip -9
// --against=<build folder>: press and trace time that build's page too, side by side in the same
// run, the pages' runs taking turns (e.g. a build of an earlier commit).
// FP_BENCH_DEBUG=1 prints each step and each traced press; 2 also a trace's busiest events.
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { join } from "node:path";

import { serve, started } from "../../tests/web/browser.mjs";
import { launchBrowser, memoText, openPage, pasteText, press, settle }
  from "../../tests/web/driver.mjs";
import { FIRST_PRESS, HEADING, ROW_LINES, ROWS, SEPARATOR } from "../../tests/web/expected.mjs";

const [buildDir, what = "all", ...rest] = process.argv.slice(2);
const option = (name) => rest.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3);
const runsOption = option("runs");
const against = option("against");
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

// The pages a run times: this build's and, with --against, the other's, each served on its own.
async function sites() {
  const builds = [{ label: "this", dir: buildDir }];
  if (against !== undefined) builds.push({ label: "against", dir: against });
  for (const build of builds) {
    build.server = await serve(build.dir);
    build.url = `${build.server.url}site/FormatProbe.html`;
  }
  return builds;
}

const step = (what) => { if (process.env.FP_BENCH_DEBUG) console.error(`${new Date().toISOString()} ${what}`); };
const sleep = (time) => new Promise((done) => setTimeout(done, time));

// Times one key on the focused button: from the keydown's time stamp to the second frame
// (`painted`); and the key's own work (`handled`): the program's handling of it, from the key
// reported to its answer, the text view's transactions included.
async function timeKey(page, key) {
  step(`key ${key}`);
  await page.evaluate(() => {
    if (Module.timedKey === undefined) {
      Module.timedKey = Module._uiweb_key;
      Module._uiweb_key = (...args) => {
        const start = performance.now();
        const answer = Module.timedKey(...args);
        window.keyHandled = performance.now() - start;
        performance.measure("bench: key handled", { start, end: start + window.keyHandled });
        return answer;
      };
    }
    window.keyHandled = 0;
    window.keyTimed = new Promise((done) => {
      addEventListener("keydown", (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => requestAnimationFrame(() => {
          performance.mark("bench: second frame");
          done({ painted: performance.now() - start, handled: window.keyHandled });
        }));
      }, { capture: true, once: true });
    });
  });
  await page.keyboard.press(key);
  return page.evaluate(() => window.keyTimed);
}

// The text box holds `text`, the focus is on the button, the page idle (as it is when the user
// turns from pasting to pressing).
async function prepare(page, text) {
  step("prepare");
  await pasteText(page, text);
  await press(page, "Shift+Tab");
  await idle(page, 300);
}

// Waits until the page has drawn, `ms` have passed and the browser is idle.
async function idle(page, time = 100) {
  await settle(page);
  await sleep(time);
  // Bounded: a tab just brought to the front can go without an idle period for a long while.
  const waited = await page.evaluate(() => new Promise((done) => {
    const start = performance.now();
    requestIdleCallback(() => done(performance.now() - start), { timeout: 2000 });
  }));
  step(`  idle after ${waited.toFixed(0)} ms`);
}

// Takes the four rows a press appended off the end again, by keyboard, the focus back on the
// button (as the Qt benchmark cuts them off between runs).
async function cutRows(page) {
  step("cut rows");
  await press(page, "Tab");
  await press(page, "Control+End");
  for (let i = 0; i < 4; ++i) await press(page, "Shift+ArrowUp");
  await press(page, "Delete");
  await press(page, "Shift+Tab");
  await idle(page);
}

// Puts the page of `timed` back to its start for run `run` of case `which`: b pasted again, a
// and c with the rows the last press appended cut off; the first run finds it prepared.
async function readyForRun(timed, which, run) {
  if (run === 0) return idle(timed.page);
  if (which === "b") return prepare(timed.page, timed.text);
  return cutRows(timed.page);
}

// Opens a page of `build` holding the start text of case `which` at `lines`, the page in front
// (a page behind others gets no frames).
async function preparedPage(browser, build, which, lines) {
  const page = await openPage(browser, build.url);
  const text = startText(which, lines);
  await prepare(page, text);
  return { page, build, lines, text };
}

// Makes `page` the one the browser shows, idle.
async function toFront(page) {
  await page.bringToFront();
  await idle(page);
}

// Checks the text a press left.
async function checkText(timed, which) {
  const { page, text, lines, build } = timed;
  step("check text");
  const expected = which === "b" ? FIRST_PRESS : text + ROW_LINES;
  const got = await memoText(page);
  if (got !== expected) throw new Error(`${build.label}: case ${which} at ${lines} lines: wrong text`);
  await press(page, "Control+End");
  await press(page, "Shift+Tab");
}

async function pressTimes(browser, builds) {
  const counts = sizes.length ? sizes : [1000, 100000];
  console.log("One press: Enter on the button until the second frame after it; floor: Escape, " +
              "timed alike (ms, mean of the runs ± its standard error)");
  for (const build of builds) console.log(`  build ${build.label}: ${build.dir}`);
  console.log("  build    lines  case   press   floor   press-floor       runs  handled (press, floor)" +
              "  press median");
  const results = {};
  for (const which of option("case")?.split(",") ?? ["a", "b", "c"]) {
    // A run of b pastes the text again; a and c only cut four rows off.
    const runs = Number(runsOption ?? (which === "b" ? 41 : 101));
    // One page per build and line count, their runs taking turns: a drift of the machine's speed
    // falls on every count and build alike, not on the one timed last.
    const pages = [];
    for (const build of builds) {
      for (const lines of counts) {
        const timed = await preparedPage(browser, build, which, lines);
        pages.push({ ...timed, presses: [], floors: [], handled: [], handledFloor: [] });
      }
    }
    for (let run = 0; run < runs; ++run) {
      for (const timed of run % 2 === 0 ? pages : [...pages].reverse()) {
        const { page } = timed;
        step(`press ${which} ${timed.build.label} ${timed.lines} run ${run}`);
        await page.bringToFront();
        await readyForRun(timed, which, run);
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
        if (run === 0 || run === runs - 1) await checkText(timed, which);
      }
    }
    for (const { page, build, lines, presses, floors, handled, handledFloor } of pages) {
      const p = mean(presses);
      const f = mean(floors);
      const error = Math.hypot(spread(presses), spread(floors));
      results[`${build.label} ${which}${lines}`] = p - f;
      console.log(`  ${build.label.padEnd(7)} ${String(lines).padStart(7)}  ${which}   ${ms(p)}` +
                  `${ms(f)}  ${ms(p - f)} ±${error.toFixed(1).padStart(4)}  ` +
                  `${String(runs).padStart(3)}  ${ms(mean(handled))}${ms(mean(handledFloor))}` +
                  `        ${ms(median(presses))}    (press-floor)/floor ` +
                  `${((p - f) / f).toFixed(2)}`);
      await page.close();
    }
  }
  for (const build of builds) {
    const low = counts[0];
    const high = counts[counts.length - 1];
    if (low === high || results[`${build.label} a${low}`] === undefined) continue;
    console.log(`  growth ${build.label}, ${low} -> ${high} lines (press - floor): ` +
                ["a", "b", "c"].map((w) => `${w} ${(results[`${build.label} ${w}${high}`] /
                  Math.max(results[`${build.label} ${w}${low}`], 1)).toFixed(2)}x`).join(", ") +
                "  (a floor of 1 ms under each)");
  }
}

// ---- trace: where a press's time goes, from Chromium's own trace

// Wraps the backend's calls into the text view (run in the page): each is a user timing measure
// in the trace, named by what it is: the text read out of the view (a build that reads it for
// every lookup) or the view's transactions.
function markViewCalls() {
  if (window.benchMarked) return;
  window.benchMarked = true;
  const kinds = {
    memoLength: "text read", memoBreaks: "text read", memoRead: "text read",
    memoSetText: "view update", memoAppend: "view update", memoReplace: "view update",
  };
  for (const [name, kind] of Object.entries(kinds)) {
    const call = UiWebView[name];
    if (call === undefined) continue;
    UiWebView[name] = (...args) => {
      const start = performance.now();
      try {
        return call.apply(UiWebView, args);
      } finally {
        performance.measure(`bench: ${kind}`, { start, end: performance.now() });
      }
    };
  }
}

// The renderer's main-thread events, by kind (the first pattern that matches).
const KINDS = [
  ["style", /^(UpdateLayoutTree|RecalculateStyles|Document::recalcStyle|StyleEngine|ParseAuthorStyleSheet)/],
  ["layout", /^(Layout|LocalFrameView::performLayout|LocalFrameView::UpdateStyleAndLayout|Document::UpdateStyleAndLayout|Blink\.ForcedStyleAndLayout|InlineNode::|LayoutView|UpdateLayout|IntersectionObserver)/],
  ["paint", /^(PrePaint|Paint|Layerize|Commit|UpdateLayer|CompositeLayers|ProxyMain::BeginMainFrame::commit|LayerTreeHost::|PaintArtifactCompositor|LocalFrameView::RunPaintLifecyclePhase|LocalFrameView::RunPrePaint)/],
  ["garbage collection", /(GC|Sweep|Scavenge|Compact)/],
  ["accessibility", /Accessibility/],
  ["scripting", /^(EventDispatch|FunctionCall|FireAnimationFrame|TimerFire|EvaluateScript|v8\.|V8\.|RunMicrotasks|FireIdleCallback|HandlePostMessage|UserTiming)/],
];
const kindOf = (name) => KINDS.find(([, pattern]) => pattern.test(name))?.[0] ?? "other";

// The breakdown of one press's trace: the main thread of the page's renderer from the keydown
// to the second frame, each event's own time (its children's taken off) under its kind; the
// handler's split from the user timing measures.
function breakdown(events) {
  const mark = events.find((e) => e.name === "bench: second frame");
  if (mark === undefined) throw new Error("trace: the second frame's mark is missing");
  const pid = mark.pid;
  const main = events.find((e) => e.ph === "M" && e.name === "thread_name" && e.pid === pid &&
                                  e.args?.name === "CrRendererMain")?.tid;
  // Complete events, and begin/end pairs made complete.
  const complete = [];
  const open = [];
  const thread = events.filter((e) => e.pid === pid && e.tid === main).sort((x, y) => x.ts - y.ts);
  for (const e of thread) {
    if (e.ph === "X" && typeof e.dur === "number") complete.push(e);
    else if (e.ph === "B") open.push(e);
    else if (e.ph === "E" && open.length) {
      const begin = open.pop();
      complete.push({ ...begin, ph: "X", dur: e.ts - begin.ts });
    }
  }
  complete.sort((x, y) => x.ts - y.ts || y.dur - x.dur);
  const keydown = complete.find((e) => e.name === "EventDispatch" && e.args?.data?.type === "keydown");
  if (keydown === undefined) throw new Error("trace: no keydown on the page's main thread");
  const from = keydown.ts;
  const to = mark.ts;
  // Each event's own time: its duration less its direct children's.
  const stack = [];
  const own = new Map();
  for (const e of complete) {
    if (e.ts + e.dur < from || e.ts > to) continue;
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
    const parent = stack[stack.length - 1];
    own.set(e, e.dur);
    if (parent !== undefined) own.set(parent, own.get(parent) - e.dur);
    stack.push(e);
  }
  const figures = { "key handler (scripting)": keydown.dur / 1000 };
  // User timing measures: async begin/end pairs (or complete events) of blink.user_timing.
  const measures = {};
  const begins = new Map();
  for (const e of events.filter((x) => x.pid === pid && x.cat?.includes("user_timing"))) {
    if (!e.name.startsWith("bench: ") || e.name === "bench: second frame") continue;
    let duration;
    if (e.ph === "X") duration = e.dur;
    else if (e.ph === "b") begins.set(`${e.name}/${e.id ?? e.id2?.local}`, e.ts);
    if (e.ph === "e") {
      const key = `${e.name}/${e.id ?? e.id2?.local}`;
      duration = e.ts - begins.get(key);
      if (begins.get(key) < from || begins.get(key) > to) duration = undefined;
    }
    if (duration !== undefined) measures[e.name] = (measures[e.name] ?? 0) + duration / 1000;
  }
  const handled = measures["bench: key handled"] ?? 0;
  const read = measures["bench: text read"] ?? 0;
  const update = measures["bench: view update"] ?? 0;
  figures["  the program's own work (the lookup)"] = handled - read - update;
  figures["  the text read out of the view"] = read;
  figures["  the view's transactions"] = update;
  const kinds = {};
  for (const [e, time] of own) kinds[kindOf(e.name)] = (kinds[kindOf(e.name)] ?? 0) + time / 1000;
  if (process.env.FP_BENCH_DEBUG === "2") {
    const names = {};
    for (const [e, time] of own) names[e.name] = (names[e.name] ?? 0) + time / 1000;
    console.log(Object.entries(names).sort((x, y) => y[1] - x[1]).slice(0, 15)
      .map(([name, time]) => `${kindOf(name)}: ${name} ${time.toFixed(1)}`).join("\n"));
  }
  for (const [kind] of [...KINDS, ["other"]]) figures[`main thread: ${kind}`] = kinds[kind] ?? 0;
  figures["keydown to the second frame"] = (to - from) / 1000;
  return figures;
}

async function trace(browser, builds) {
  const which = option("case") ?? "b";
  const lines = sizes[0] ?? 100000;
  const runs = Number(runsOption ?? 7);
  const categories = ["devtools.timeline", "blink.user_timing", "v8", "v8.execute",
                      "disabled-by-default-devtools.timeline", "blink", "cc", "gpu"];
  const pages = [];
  for (const build of builds) {
    const timed = await preparedPage(browser, build, which, lines);
    await timed.page.evaluate(markViewCalls);
    pages.push({ ...timed, figures: [] });
  }
  for (let run = 0; run < runs; ++run) {
    for (const timed of run % 2 === 0 ? pages : [...pages].reverse()) {
      const { page } = timed;
      await page.bringToFront();
      await readyForRun(timed, which, run);
      step(`trace ${timed.build.label} run ${run}`);
      await page.tracing.start({ categories });
      await timeKey(page, "Enter");
      await idle(page);
      const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8")).traceEvents;
      timed.figures.push(breakdown(events));
      const last = timed.figures[timed.figures.length - 1];
      step(`  handler ${last["key handler (scripting)"].toFixed(1)}, lookup ` +
           `${last["  the program's own work (the lookup)"].toFixed(1)}, view ` +
           `${last["  the view's transactions"].toFixed(1)}, to the frame ` +
           `${last["keydown to the second frame"].toFixed(1)}`);
      if (run === 0) await checkText(timed, which);
    }
  }
  console.log(`Where a press's time goes: case ${which} at ${lines} lines, Chromium's trace of the ` +
              `page's main thread (ms, mean of ${runs} runs)`);
  const names = Object.keys(pages[0].figures[0]);
  console.log(`  ${"".padEnd(40)}${pages.map((t) => t.build.label.padStart(10)).join("")}`);
  for (const name of names) {
    console.log(`  ${name.padEnd(40)}${pages.map((t) =>
      mean(t.figures.map((f) => f[name])).toFixed(1).padStart(10)).join("")}`);
  }
  for (const build of builds) console.log(`  ${build.label}: ${build.dir}`);
  for (const { page } of pages) await page.close();
}

// A C++ function's name without its template arguments and parameter types ("(anonymous)" and
// the like stay as they are).
function shortName(name) {
  for (const group of [/<[^<>]*>/g, /(?<=[\w>')\]])\([^()]+\)/g]) {
    for (let previous = ""; previous !== name;) {
      previous = name;
      name = name.replace(group, group.source.startsWith("<") ? "" : "()");
    }
  }
  return name;
}

// Where a press's time goes, by function: Chromium's sampling profiler over the press (one case,
// default b, at 100,000 lines unless a count is given), self time summed over the runs, the
// busiest functions first. The program's own functions are named where the build keeps their
// names (scripts/bench-web.sh profile links such a build).
async function profile(browser, builds) {
  const which = option("case") ?? "b";
  const lines = sizes[0] ?? 100000;
  const runs = Number(runsOption ?? 9);
  const timed = await preparedPage(browser, builds[0], which, lines);
  const { page } = timed;
  const cdp = await page.createCDPSession();
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  const self = new Map();
  let total = 0;
  for (let run = 0; run < runs; ++run) {
    await readyForRun(timed, which, run);
    await cdp.send("Profiler.start");
    await timeKey(page, "Enter");
    const { profile: samples } = await cdp.send("Profiler.stop");
    if (run === 0) await checkText(timed, which);
    const byId = new Map(samples.nodes.map((node) => [node.id, node]));
    const deltas = samples.timeDeltas;
    for (let i = 0; i < samples.samples.length; ++i) {
      const { functionName, url } = byId.get(samples.samples[i]).callFrame;
      const name = `${shortName(functionName || "(anonymous)")} ${url.split("/").pop()}`;
      if (/^\((idle|program|garbage collector)\)/.test(functionName)) continue;
      const time = (deltas[i + 1] ?? 0) / 1000;
      self.set(name, (self.get(name) ?? 0) + time);
      total += time;
    }
  }
  await cdp.detach();
  await page.close();
  console.log(`Where a press's time goes by function: case ${which} at ${lines} lines, self time ` +
              `(ms, mean of ${runs} runs; ${(total / runs).toFixed(1)} in all)`);
  const top = [...self].sort((x, y) => y[1] - x[1]).slice(0, 25);
  for (const [name, time] of top) console.log(`  ${(time / runs).toFixed(2).padStart(7)}  ${name}`);
}

// Memory in use after a full collection: the page's heaps plus the program's WebAssembly memory.
async function held(page) {
  const cdp = await page.createCDPSession();
  await cdp.send("HeapProfiler.collectGarbage");
  await cdp.send("HeapProfiler.collectGarbage");
  const usage = await cdp.send("Runtime.getHeapUsage");
  await cdp.detach();
  if (process.env.FP_BENCH_DEBUG) console.log(usage);
  // The JS heap, the DOM's and the array buffers' storage.
  const usedSize = usage.usedSize + (usage.embedderHeapUsedSize ?? 0) + (usage.backingStorageSize ?? 0);
  const wasm = await page.evaluate(() => Module.HEAPU8.byteLength);
  return { js: usedSize, wasm };
}

async function memory(browser, url) {
  const lines = sizes[0] ?? 100000;
  const text = startText("a", lines);
  const page = await openPage(browser, url);
  await settle(page);
  const before = await held(page);
  await prepare(page, text);
  await page.keyboard.press("Enter");
  await settle(page);
  await page.keyboard.press("Enter");
  await settle(page);
  const after = await held(page);
  await page.close();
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
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  // Ready: the first moment the window is shown (what the tests wait for), seen by a mutation
  // observer from the page's start; the shipped page has no mark of its own.
  await page.evaluateOnNewDocument(`(${startedWatch})(${started})`);
  await page.goto(url);
  await page.waitForFunction(() => window.benchReady !== undefined);
  const time = await page.evaluate(() => new Promise((done) => {
    requestAnimationFrame(() => requestAnimationFrame(() =>
      done({ ready: window.benchReady, painted: performance.now() })));
  }));
  await page.close();
  return time;
}

async function startup(browser, server) {
  const runs = Number(runsOption ?? 21);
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

const builds = await sites();
const browser = await launchBrowser(buildDir, "chromium");
try {
  const { server, url } = builds[0];
  if (what === "size" || what === "all") size();
  if (what === "startup" || what === "all") await startup(browser, server);
  if (what === "memory" || what === "all") await memory(browser, url);
  if (what === "press" || what === "all") await pressTimes(browser, builds);
  if (what === "trace") await trace(browser, builds);
  if (what === "profile") await profile(browser, builds);
} finally {
  await browser.close();
  for (const build of builds) build.server.close();
}
