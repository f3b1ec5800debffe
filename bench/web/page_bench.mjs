// page_bench.mjs: the page's figures in headless Chromium, served from 127.0.0.1. Run on demand
// (scripts/bench-web.sh), never by the tests.
//   node page_bench.mjs <build folder> [press|paste|trace|memory|startup|startup-trace|size|all]
//                       [--runs=K]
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
// startup  navigation to the window usable (a shown button named Button1) and to the first
//          contentful paint, each start in a fresh browser context (a first visit: no cache, no
//          worker), beside a bare page with a <button> and the same text view; the pages taking
//          turns, medians of 9
// startup-trace  where a start's time goes: each page's files as they arrived and its main
//          thread's work by kind until usable, from Chromium's trace (the median of 5 starts)
// paste    a paste of 4,000 lines of ten characters into the emptied text box, from Ctrl+V's
//          arrival to the second frame after it: the lines joined by U+2028 (each a break the
//          program makes the view's own) beside the same lines joined by LF (none to make),
//          taking turns; the text after each paste is checked
// size     the page's files (as built, gzip -9, the brotli copy shipped); the JavaScript that
//          never ran by the time the window is usable (Chromium's coverage), in bytes and in
//          bytes over the wire, as Lighthouse counts unused JavaScript; the bytes
//          scripts/serve-web.mjs sends on a first visit and on a repeat one
// --against=<build folder>: press, paste, trace, startup, startup-trace and size take that
// build's page too, side by side in the same run, the pages' runs taking turns (e.g. a build of
// an earlier commit).
// FP_BENCH_DEBUG=1 prints each step and each traced press; 2 also a trace's busiest events; 3
// also a traced start's longer tasks on the main thread, nested.
import { existsSync, readFileSync, statSync } from "node:fs";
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

// ---- paste: many line breaks put in at once

// Times one paste of `text` into the emptied, focused text box: from Ctrl+V's keydown to the
// second frame after it; then checks the text the box holds (every break an LF in the view).
async function timePaste(page, text) {
  await pasteText(page, "");
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await idle(page);
  await page.evaluate(() => {
    window.pasteTimed = new Promise((done) => {
      addEventListener("keydown", (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => requestAnimationFrame(() =>
          done(performance.now() - start)));
      }, { capture: true, once: true });
    });
  });
  await page.keyboard.down("Control");
  await page.keyboard.press("v");
  await page.keyboard.up("Control");
  const painted = await page.evaluate(() => window.pasteTimed);
  const held = await memoText(page);
  const wanted = text.replaceAll("\u2028", "\n");
  if (held !== wanted) throw new Error(`the paste left ${held.length} units, not ${wanted.length}`);
  return painted;
}

async function pasteTimes(browser, builds) {
  const runs = Number(runsOption ?? 11);
  const lines = Array.from({ length: 4000 }, () => "0123456789");
  const joined = { LF: lines.join("\n"), "U+2028": lines.join("\u2028") };
  console.log("One paste of 4,000 lines of ten characters: Ctrl+V until the second frame after " +
              `it (ms, median and mean of ${runs} runs, taking turns)`);
  const pages = [];
  for (const build of builds) {
    const page = await openPage(browser, build.url);
    pages.push({ page, build, times: { LF: [], "U+2028": [] } });
  }
  for (let run = 0; run < runs; ++run) {
    for (const timed of run % 2 === 0 ? pages : [...pages].reverse()) {
      await timed.page.bringToFront();
      const order = run % 2 === 0 ? ["LF", "U+2028"] : ["U+2028", "LF"];
      for (const breaks of order) {
        step(`paste ${breaks} ${timed.build.label} run ${run}`);
        timed.times[breaks].push(await timePaste(timed.page, joined[breaks]));
      }
    }
  }
  console.log("  build    joined by   median     mean   against LF (median)");
  for (const { page, build, times } of pages) {
    for (const breaks of ["LF", "U+2028"]) {
      console.log(`  ${build.label.padEnd(7)}  ${breaks.padEnd(8)} ${ms(median(times[breaks]))} ` +
                  `${ms(mean(times[breaks]))}   ` +
                  `${(median(times[breaks]) / median(times.LF)).toFixed(2)}x`);
    }
    await page.close();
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

// Records in window.benchReady the time `isUsable` first holds (run in the page, from its start).
function usableWatch(isUsable) {
  const observer = new MutationObserver(() => {
    if (window.benchReady === undefined && isUsable()) {
      window.benchReady = performance.now();
      observer.disconnect();
    }
  });
  observer.observe(document, { subtree: true, childList: true, attributes: true });
}

// The window is usable: a button named Button1 is on the page, shown (run in the page). A page
// that paints a stand-in before its program runs has no such button until the program's.
function usable() {
  return [...document.querySelectorAll("button")].some((button) =>
    button.textContent === "Button1" && button.checkVisibility({ visibilityProperty: true }));
}

// One start in a fresh browser context (no cache, no worker, as a first visit): the time from
// navigation to the window usable and to the first contentful paint; `traced`, where given,
// receives the browser's trace of the start and the page's resource timing.
async function freshStart(browser, url, traced = null) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.evaluateOnNewDocument(`(${usableWatch})(${usable})`);
    if (traced !== null) await page.tracing.start({ categories: TRACE_CATEGORIES });
    await page.goto(url);
    await page.waitForFunction(() => window.benchReady !== undefined, { timeout: 30000 });
    // The first contentful paint is reported once painted, which may be after usable.
    const times = await page.evaluate(() => new Promise((done) => {
      new PerformanceObserver((list, observer) => {
        const paint = list.getEntriesByName("first-contentful-paint")[0];
        if (paint === undefined) return;
        observer.disconnect();
        done({
          ready: window.benchReady, paint: paint.startTime,
          resources: performance.getEntriesByType("resource").map((r) => ({
            name: r.name.split("/").pop(), start: r.startTime, end: r.responseEnd,
            bytes: r.transferSize })),
        });
      }).observe({ type: "paint", buffered: true });
    }));
    if (traced !== null) {
      const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8")).traceEvents;
      traced.push({ ...times, events });
    }
    return times;
  } finally {
    await context.close();
  }
}

// The pages a start is timed on: this build's, the other build's (--against) and the bare page.
function startPages(builds) {
  const pages = builds.map((build) => ({ label: build.label, url: build.url, dir: build.dir }));
  pages.push({ label: "bare", url: `${builds[0].server.url}bench/web/bare.html` });
  return pages;
}

async function startup(browser, builds) {
  const runs = Number(runsOption ?? 9);
  const pages = startPages(builds);
  for (const page of pages) page.times = [];
  for (let run = 0; run < runs; ++run) {
    for (const page of run % 2 === 0 ? pages : [...pages].reverse()) {
      page.times.push(await freshStart(browser, page.url));
    }
  }
  const bare = pages[pages.length - 1];
  const bareReady = median(bare.times.map((t) => t.ready));
  console.log(`Start, each in a fresh browser context (ms from navigation, median of ${runs}, the ` +
              "pages taking turns): usable = a shown button named Button1; first contentful paint");
  console.log("  page       usable   first paint   usable / bare's");
  for (const page of pages) {
    const ready = median(page.times.map((t) => t.ready));
    console.log(`  ${page.label.padEnd(8)}${ms(ready)}      ${ms(median(page.times.map((t) => t.paint)))}` +
                `        ${(ready / bareReady).toFixed(2)}`);
  }
  for (const page of pages) if (page.dir !== undefined) console.log(`  ${page.label}: ${page.dir}`);
}

const TRACE_CATEGORIES = ["devtools.timeline", "blink.user_timing", "v8", "v8.execute", "v8.wasm",
                          "disabled-by-default-devtools.timeline", "blink", "loading", "cc"];

// Where a start's time goes: for each page, the files as they arrived (from the page's resource
// timing) and the renderer's main thread from navigation to usable by kind (from the trace);
// the median start of the runs, each in a fresh context.
async function startupTrace(browser, builds) {
  const runs = Number(runsOption ?? 5);
  const pages = startPages(builds);
  for (const page of pages) page.traced = [];
  for (let run = 0; run < runs; ++run) {
    for (const page of run % 2 === 0 ? pages : [...pages].reverse()) {
      await freshStart(browser, page.url, page.traced);
    }
  }
  console.log(`Where a start's time goes (ms from navigation; the median of ${runs} traced starts, ` +
              "each in a fresh context)");
  for (const page of pages) {
    const sorted = [...page.traced].sort((a, b) => a.ready - b.ready);
    const chosen = sorted[sorted.length >> 1];
    console.log(`  ${page.label}: usable at ${chosen.ready.toFixed(0)}, first contentful paint at ` +
                `${chosen.paint.toFixed(0)}`);
    for (const r of chosen.resources) {
      console.log(`    ${r.name.padEnd(26)} ${r.start.toFixed(0).padStart(6)} -> ` +
                  `${r.end.toFixed(0).padStart(6)}  ${String(r.bytes).padStart(8)} bytes`);
    }
    const kinds = startKinds(chosen.events, chosen.ready);
    console.log(`    main thread to usable: ${Object.entries(kinds).filter(([, t]) => t >= 0.5)
      .map(([kind, t]) => `${kind} ${t.toFixed(0)}`).join(", ")}`);
  }
}

// The renderer main thread's own time by kind from navigation start to `ready` (ms after it).
function startKinds(events, ready) {
  const start = events.find((e) => e.name === "navigationStart" && e.args?.data?.isLoadingMainFrame);
  if (start === undefined) throw new Error("trace: no navigation start");
  const pid = start.pid;
  const main = events.find((e) => e.ph === "M" && e.name === "thread_name" && e.pid === pid &&
                                  e.args?.name === "CrRendererMain")?.tid;
  const complete = events.filter((e) => e.pid === pid && e.tid === main && e.ph === "X" &&
                                        typeof e.dur === "number")
                         .sort((x, y) => x.ts - y.ts || y.dur - x.dur);
  const from = start.ts;
  const to = from + ready * 1000;
  const stack = [];
  const own = new Map();
  for (const e of complete) {
    if (e.ts + e.dur < from || e.ts > to) continue;
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
    const parent = stack[stack.length - 1];
    own.set(e, e.dur);
    if (parent !== undefined) own.set(parent, own.get(parent) - e.dur);
    if (process.env.FP_BENCH_DEBUG === "3" && stack.length < 4 && e.dur > 3000) {
      const what = e.args?.data?.url ?? e.args?.data?.functionName ?? "";
      console.log(`      ${" ".repeat(stack.length * 2)}` +
                  `${((e.ts - from) / 1000).toFixed(0).padStart(5)} +${(e.dur / 1000).toFixed(1)} ` +
                  `${e.name} ${what.slice(-40)}`);
    }
    stack.push(e);
  }
  const kinds = {};
  let busy = 0;
  for (const [e, time] of own) {
    const kind = /wasm/i.test(e.name) ? "WebAssembly"
      : /(Compile|Parse)Script|v8\.compile/i.test(e.name) ? "script compile" : kindOf(e.name);
    kinds[kind] = (kinds[kind] ?? 0) + time / 1000;
    busy += time / 1000;
  }
  if (process.env.FP_BENCH_DEBUG === "2") {
    const names = {};
    for (const [e, time] of own) names[e.name] = (names[e.name] ?? 0) + time / 1000;
    console.log(Object.entries(names).sort((x, y) => y[1] - x[1]).slice(0, 15)
      .map(([name, time]) => `      ${name} ${time.toFixed(1)}`).join("\n"));
  }
  kinds["idle (waiting)"] = ready - busy;
  return kinds;
}

// Unused JavaScript at the start, as Lighthouse counts it: Chromium's coverage of each script
// from navigation until the page is usable, painted and idle, the bytes of functions that never
// ran, and the same in bytes over the wire (the script's share of its compressed transfer). A
// fresh context.
async function unusedScript(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(`(${usableWatch})(${usable})`);
    // Function by function, as Lighthouse takes it: a function that ran counts whole.
    await page.coverage.startJSCoverage({ useBlockCoverage: false });
    await page.goto(url);
    await page.waitForFunction(() => window.benchReady !== undefined, { timeout: 30000 });
    // As Lighthouse gathers it: until the page has loaded and painted and is idle.
    await idle(page, 500);
    const coverage = await page.coverage.stopJSCoverage();
    const transfers = await page.evaluate(() => Object.fromEntries(performance
      .getEntriesByType("resource").map((r) => [r.name, [r.encodedBodySize, r.decodedBodySize]])));
    const rows = [];
    for (const { url: script, text, ranges } of coverage) {
      const used = ranges.reduce((sum, r) => sum + r.end - r.start, 0);
      const [encoded, decoded] = transfers[script] ?? [text.length, text.length];
      const unused = text.length - used;
      rows.push({ name: script.split("/").pop(), size: text.length, unused,
                  wire: Math.round(unused * (encoded / Math.max(decoded, 1))) });
    }
    return rows;
  } finally {
    await context.close();
  }
}

async function size(browser, builds) {
  const site = join(buildDir, "site");
  let total = 0;
  console.log("Bytes of the page's files (as built, gzip -9, brotli as shipped beside them):");
  for (const file of ["FormatProbe.html", "page.css", "ui-sans.woff", "ui-view.js",
                      "FormatProbe.js", "FormatProbe.wasm"]) {
    const raw = readFileSync(join(site, file));
    const packed = gzipSync(raw, { level: 9 }).length;
    const br = existsSync(join(site, `${file}.br`)) ? statSync(join(site, `${file}.br`)).size : "";
    total += packed;
    console.log(`  ${file.padEnd(22)} ${String(raw.length).padStart(8)} ${String(packed).padStart(8)}` +
                ` ${String(br).padStart(8)}`);
  }
  console.log(`  ${"total (gzip)".padEnd(22)} ${"".padStart(8)} ${String(total).padStart(8)} ` +
              `(${(total / 1024).toFixed(0)} KiB)`);
  console.log("Unused JavaScript at the start (bytes of functions that never ran, and their share " +
              "of the bytes over the wire, as Lighthouse counts it):");
  for (const build of builds) {
    let reported = 0;
    for (const row of await unusedScript(browser, build.url)) {
      console.log(`  ${build.label.padEnd(8)} ${row.name.padEnd(20)} ${String(row.size).padStart(8)} bytes, ` +
                  `unused ${String(row.unused).padStart(7)} (${(row.unused / 1024).toFixed(0)} KiB), ` +
                  `over the wire ${(row.wire / 1024).toFixed(1)} KiB`);
      // Lighthouse lists a script where it wastes 20 KiB or more.
      if (row.wire >= 20 * 1024) reported += row.wire;
    }
    console.log(`  ${build.label.padEnd(8)} in all, as Lighthouse reports it (scripts wasting 20 KiB or ` +
                `more): ${(reported / 1024).toFixed(1)} KiB`);
  }
  console.log("Bytes scripts/serve-web.mjs sends (the bodies, as the server counts them), Chromium, " +
              "a first visit in a fresh context, then the page loaded again:");
  for (const build of builds) {
    const { first, repeat } = await visits(browser, build);
    console.log(`  ${build.label.padEnd(8)} first visit ${String(first.bytes).padStart(8)} bytes in ` +
                `${first.responses} responses (${first.notModified} of them 304); repeat visit ` +
                `${String(repeat.bytes).padStart(6)} bytes in ${repeat.responses} responses ` +
                `(${repeat.notModified} of them 304)`);
  }
}

// A first visit in a fresh context until the worker has kept the site, then a reload: the bodies'
// bytes the server sent for each, counted by the server itself.
async function visits(browser, build) {
  const log = [];
  const server = await serve(build.dir, 0, { onResponse: (response) => log.push(response) });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${server.url}site/FormatProbe.html`);
    await page.waitForFunction(started, { timeout: 30000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await idle(page, 500);
    const sum = (responses) => ({
      bytes: responses.reduce((total, r) => total + r.bytes, 0), responses: responses.length,
      notModified: responses.filter((r) => r.status === 304).length });
    const first = sum(log.splice(0));
    await page.reload();
    await page.waitForFunction(started, { timeout: 30000 });
    await idle(page, 500);
    return { first, repeat: sum(log.splice(0)) };
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
  }
}

const builds = await sites();
const browser = await launchBrowser(buildDir, "chromium");
try {
  const { url } = builds[0];
  if (what === "size" || what === "all") await size(browser, builds);
  if (what === "startup" || what === "all") await startup(browser, builds);
  if (what === "startup-trace") await startupTrace(browser, builds);
  if (what === "memory" || what === "all") await memory(browser, url);
  if (what === "press" || what === "all") await pressTimes(browser, builds);
  if (what === "paste" || what === "all") await pasteTimes(browser, builds);
  if (what === "trace") await trace(browser, builds);
  if (what === "profile") await profile(browser, builds);
} finally {
  await browser.close();
  for (const build of builds) build.server.close();
}
