// page.test.mjs: the served page from outside, in headless Chromium and Firefox ESR (one library,
// puppeteer-core, drives both), by role and keyboard; on Node's own test runner, one test per
// browser and case, named "<browser> <case>"; one of them, or all:
//   FP_BUILD_DIR=<build folder> FP_PAGE_CASE='firefox Presses' node page.test.mjs
//   FP_BUILD_DIR=<build folder> node page.test.mjs
// The pages: FormatProbe.html from the site as it ships; ThrowingApp.html (its handler throws)
// and BrokenForm.html (its form description fails) from the test pages' folder.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync }
  from "node:fs";
import { request } from "node:http";
import { createServer as createSocketServer } from "node:net";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { test } from "node:test";

import { packages, serve, started } from "./browser.mjs";
import { BROWSERS, box, byRole, focusedName, launchBrowser, memoText, openPage, pasteText, press,
         settle } from "./driver.mjs";
import { FIRST_PRESS, HEADING, lines, ROW_LINES, ROWS, SEPARATOR } from "./expected.mjs";
import { COMPRESSED, compressAll } from "../../lib/ui/backend/web/page/site.mjs";

const buildDir = process.env.FP_BUILD_DIR ?? "build/web";
const START_TEXT = "Memo1\n";

// The separator with a NUL inside, pasted (where the clipboard carries it: Firefox's drops it).
// U+0000 is ignorable, as in every platform's comparison: still the separator, a press goes on
// with the table.
const NUL_SEPARATOR = "-".repeat(17) + "\0" + "-".repeat(18);

async function expectFocus(page, name, when) {
  assert.equal(await focusedName(page), name, `${when}: the focus should be on ${name}`);
}

// Moves the focus from the button into the text box with Tab, the caret to the end.
async function tabIntoMemo(page) {
  await expectFocus(page, "Button1", "before Tab");
  await press(page, "Tab");
  await expectFocus(page, "Memo1", "after Tab from the button");
  await press(page, "Control+End");
}

// The text box's text, the focus then back on the button by Shift+Tab.
async function textAndBack(page) {
  const text = await memoText(page);
  await press(page, "Control+End");
  await press(page, "Shift+Tab");
  await expectFocus(page, "Button1", "after Shift+Tab from the text box");
  return text;
}

// What axe-core (the tests' own npm package, every rule it runs by default) finds on the page as
// it is now: one line per rule broken, with its impact and the elements.
async function accessibilityFindings(page) {
  if (!(await page.evaluate(() => typeof axe !== "undefined"))) {
    await page.evaluate(readFileSync(packages(buildDir).resolve("axe-core/axe.min.js"), "utf8"));
  }
  return page.evaluate(async () => (await axe.run(document)).violations.map((v) =>
    `${v.id} (${v.impact}): ${v.nodes.map((node) => node.target.join(" ")).join(", ")}`));
}

// A drag from (x, y) by (dx, dy) in five steps: by a mouse button ("left", "right") or a finger
// ("touch").
async function dragBy(page, how, [x, y], [dx, dy]) {
  if (how === "touch") {
    await page.touchscreen.touchStart(x, y);
    for (let i = 1; i <= 5; ++i) await page.touchscreen.touchMove(x + dx * i / 5, y + dy * i / 5);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(x, y);
    await page.mouse.down({ button: how });
    await page.mouse.move(x + dx, y + dy, { steps: 5 });
    await page.mouse.up({ button: how });
  }
  await settle(page);
}

async function clickButton(page) {
  await (await byRole(page, "button", "Button1")).click();
}

// The text of the last line with text that the text box shows whole, or null.
function lastLineShown(page) {
  return page.evaluate(() => {
    const box = document.querySelector(".ui-memo .cm-scroller");
    const area = box.getBoundingClientRect();
    const bottom = area.top + box.clientHeight;
    let last = null;
    for (const line of box.querySelectorAll(".cm-line")) {
      const r = line.getBoundingClientRect();
      if (r.top >= area.top && r.bottom <= bottom + 0.5 && line.textContent !== "") {
        last = line.textContent;
      }
    }
    return last;
  });
}

// Each case: (page, setup) -> checks. `only`: the browsers it runs in; `page`: the page it
// opens (default: the site's); `viewport`, `fonts`: its browser's.
const cases = {
  // The window as the user meets it: named by role, centred, the button focused, "Memo1" and a
  // line break in the text box, the caption the page's title.
  async Startup(page) {
    assert.equal(await page.title(), "Form1");
    assert.equal((await page.$$("::-p-aria([name=\"Form1\"][role=\"region\"])")).length, 1,
                 "one window region named Form1");
    await expectFocus(page, "Button1", "at start");
    const memo = await byRole(page, "textbox", "Memo1");
    assert.equal(await memo.evaluate((e) => e.getAttribute("aria-multiline")), "true");
    const window = await box(page, ".ui-window");
    const viewport = page.viewport();
    assert.ok(Math.abs(window.x + window.width / 2 - viewport.width / 2) <= 1 &&
              Math.abs(window.y + window.height / 2 - viewport.height / 2) <= 1,
              `the window should be centred in the viewport: ${JSON.stringify(window)}`);
    assert.equal(await textAndBack(page), START_TEXT);
    assert.deepEqual(page.problems, []);
  },

  // A click, and real Space and Enter keys through the browser, each press exactly once: the
  // browser's own activation of its button is off, the core's press the only one. What every
  // other key does is the conformance tables' Keys.
  async Presses(page) {
    await clickButton(page);
    await settle(page);
    let expected = FIRST_PRESS;
    assert.equal(await textAndBack(page), expected, "click");
    for (const key of [" ", "Enter"]) {
      await press(page, key);
      await settle(page);
      expected += ROW_LINES;
      assert.equal(await textAndBack(page), expected, `"${key}"`);
    }
  },

  // The first and the second press, byte for byte.
  async SecondPress(page) {
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS, "first press");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS + ROW_LINES, "second press");
  },

  // Real Tab into the text box and real Shift+Tab back through the browser, and a real Enter
  // there breaks the line once, never presses. What every key does is the conformance tables'
  // Keys; Tab out of the window is TabLeavesThePage.
  async MemoKeys(page) {
    for (let round = 0; round < 2; ++round) {
      await press(page, "Tab");
      await expectFocus(page, "Memo1", "Tab from the button");
      await press(page, "Shift+Tab");
      await expectFocus(page, "Button1", "Shift+Tab from the text box");
    }
    await tabIntoMemo(page);
    await page.keyboard.type("x");
    await press(page, "Enter");
    await page.keyboard.type("y");
    await expectFocus(page, "Memo1", "after Enter in the text box");
    assert.equal(await textAndBack(page), START_TEXT + "x\ny", "Enter in the text box");
  },

  // Tab past the window's last control and Shift+Tab before its first leave the window for the
  // browser's other stops (no keyboard trap): out of the page where it has no other, to the
  // page's other elements where it has (here two buttons put around the window, as a page that
  // holds the program among its own elements has); the browser's Tab comes back the same way, in
  // at the first control, Shift+Tab at the last. The order inside is the window's.
  async TabLeavesThePage(page) {
    const where = () => page.evaluate(() => {
      const active = document.activeElement;
      if (active === null || active === document.body) return "out";
      if (active.tagName === "BUTTON") return active.textContent;
      return active.closest("[aria-label]")?.getAttribute("aria-label") ?? active.tagName;
    });
    const round = async (steps) => {
      for (const [key, expected] of steps) {
        const from = await where();
        await press(page, key);
        assert.equal(await where(), expected, `${key} from ${from}`);
      }
    };
    await page.evaluate(() => {
      const window = document.querySelector(".ui-window");
      for (const [name, place] of [["before", "beforebegin"], ["after", "afterend"]]) {
        const neighbour = document.createElement("button");
        neighbour.textContent = name;
        neighbour.className = "neighbour";
        window.insertAdjacentElement(place, neighbour);
      }
    });
    await round([["Shift+Tab", "before"], ["Tab", "Button1"], ["Tab", "Memo1"], ["Tab", "after"],
                 ["Shift+Tab", "Memo1"], ["Shift+Tab", "Button1"]]);
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS, "a press after the round");
    // With no neighbour in the page, the focus goes out of it, to the browser's own stops (last:
    // headless browsers bring it back each in its own way).
    await page.evaluate(() => { for (const e of document.querySelectorAll(".neighbour")) e.remove(); });
    await round([["Tab", "Memo1"], ["Tab", "out"]]);
  },

  // The text box keeps a plain text box's keys: a code editor's keys for lines (move, copy,
  // delete, indent) leave the text and the caret as they were, as on the desktop; the plain
  // keys still edit (a word deleted, redo by Ctrl+Y and Ctrl+Shift+Z).
  async PlainTextBoxKeys(page) {
    await press(page, " ");
    await tabIntoMemo(page);
    await page.keyboard.type("  mine");
    const before = FIRST_PRESS + "  mine";
    for (const key of ["Alt+ArrowUp", "Alt+ArrowDown", "Shift+Alt+ArrowUp", "Shift+Alt+ArrowDown",
                       "Control+Shift+K", "Control+]", "Control+[", "Control+Alt+ArrowUp",
                       "Control+Shift+\\"]) {
      await press(page, key);
      await page.keyboard.type("#");
      assert.equal(await memoText(page), before + "#", `${key}: the text, and the caret at its end`);
      await press(page, "Control+End");
      await press(page, "Backspace");
      await expectFocus(page, "Memo1", `after ${key}`);
    }
    assert.equal(await memoText(page), before, "the text after the keys");
    await press(page, "Control+End");
    await press(page, "Control+Backspace");
    const cut = FIRST_PRESS + "  ";
    assert.equal(await memoText(page), cut, "Ctrl+Backspace deletes the word before the caret");
    await press(page, "Control+End");
    for (const redo of ["Control+y", "Control+Shift+Z"]) {
      await press(page, "Control+z");
      assert.equal(await memoText(page), before, `the undo before ${redo}`);
      await press(page, "Control+End");
      await press(page, redo);
      assert.equal(await memoText(page), cut, redo);
      await press(page, "Control+End");
    }
  },

  // The text box after it has had the focus: it keeps its size (its accessible bounds are the
  // box on screen while the text fits, and the text's own height with 1,000 lines: the focused
  // element is the text box), shows the rows a press appends, and a click anywhere in it puts
  // the caret there.
  async MemoAfterFocus(page, { browser }) {
    const visible = () => page.evaluate(() => {
      const frame = document.querySelector(".ui-memo").getBoundingClientRect();
      const scroller = document.querySelector(".ui-memo .cm-scroller");
      const area = scroller.getBoundingClientRect();
      const textboxes = document.querySelectorAll(".ui-memo [role=textbox]");
      const textbox = textboxes[0].getBoundingClientRect();
      return { frame: [frame.x, frame.y, frame.width, frame.height],
               view: [area.top - frame.top, frame.bottom - area.bottom],
               // what assistive technology takes for the text box's bounds, against the view's
               // inside its scroll bars, and that there is one
               textbox: [textboxes.length, textbox.left - area.left, textbox.top - area.top,
                         Math.round(textbox.width - scroller.clientWidth),
                         Math.round(textbox.height - scroller.clientHeight)],
               text: Math.round(scroller.scrollHeight - textbox.height) };
    });
    const fresh = await visible();
    assert.deepEqual(fresh.textbox, [1, 0, 0, 0, 0], "the text box's accessible bounds at start");
    await press(page, "Tab");
    await expectFocus(page, "Memo1", "Tab from the button");
    await press(page, "Shift+Tab");
    await expectFocus(page, "Button1", "Shift+Tab from the text box");
    assert.deepEqual(await visible(), fresh, "the text box after focus in and out");
    for (let i = 0; i < 12; ++i) await press(page, " ");
    await settle(page);
    assert.equal(await lastLineShown(page), ROWS[3], "the last row in view after the presses");
    // A click low in the box, on a line shown there, puts the caret on that line.
    const frame = await box(page, ".ui-memo");
    const x = frame.x + 20, y = frame.y + frame.height - 24;
    const lineAt = ([x, y]) =>
      document.elementFromPoint(x, y)?.closest(".cm-line")?.textContent ?? null;
    const target = await page.evaluate(lineAt, [x, y]);
    assert.ok(target !== null, "a line under the point clicked");
    await page.mouse.click(x, y);
    await expectFocus(page, "Memo1", "after the click");
    await page.keyboard.type("#");
    await settle(page);
    const lineThere = await page.evaluate(lineAt, [x, y]);
    assert.ok(lineThere?.includes("#") && lineThere.replace("#", "") === target,
              `the character typed on the line clicked: ${lineThere}`);

    // 1,000 lines, the view at their end: the focus in the text box, whose bounds are the
    // box's width and the whole text's height.
    await pasteText(page, "a line of the user's\n".repeat(1000));
    await settle(page);
    await expectFocus(page, "Memo1", "after the paste");
    const long = await visible();
    assert.deepEqual([long.textbox[0], long.textbox[1], long.textbox[3], long.text],
                     [1, 0, 0, 0], "the text box's accessible bounds with 1,000 lines");
    assert.ok(long.textbox[4] > 1000 * 10, `as tall as the text: ${long.textbox}`);
    if (browser.kind === "chromium") {
      // As Chromium's accessibility tree has it: one text box, named Memo1, multi-line, focused.
      const cdp = await page.createCDPSession();
      const { nodes } = await cdp.send("Accessibility.getFullAXTree");
      const boxes = nodes.filter((node) => node.role?.value === "textbox");
      const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
      assert.deepEqual(boxes.map((node) => [node.name?.value, property(node, "multiline"),
                                            property(node, "focused")]),
                       [["Memo1", true, true]], "the tree's text boxes");
    }
  },

  // The user's edits decide whether the next press starts a new table; every edited text is a
  // row of Conformance.Web.EditedTable, against the page's backend. Here only what the outside
  // sees: a separator one dash short typed by the real keyboard, a long line of characters beyond the
  // BMP and a NUL the clipboard carries.
  async EditedTable(page, { browser }) {
    await tabIntoMemo(page);
    await press(page, "Control+a");
    await page.keyboard.type(HEADING);
    await press(page, "Enter");
    await page.keyboard.type("-".repeat(34));
    await press(page, "Enter");
    assert.equal(await textAndBack(page), lines(HEADING, "-".repeat(34)), "typed");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS,
                 "a separator one dash short typed: a new table in its place");
    // Characters beyond the BMP in a line longer than the pieces a change of the text view
    // reaches the program in: the separator below it is where the user sees it.
    const long = lines(`x${"\u{1F600}".repeat(40000)}`, SEPARATOR);
    await pasteText(page, long);
    assert.equal(await textAndBack(page), long, "the long line was not pasted");
    await press(page, " ");
    assert.equal(await textAndBack(page), long + ROW_LINES, "the separator below a long line");
    if (browser.kind !== "chromium") return;
    const before = lines(HEADING, NUL_SEPARATOR, ROWS[0]);
    await pasteText(page, before);
    assert.equal(await textAndBack(page), before, "the NUL was not pasted");
    await press(page, " ");
    assert.equal(await textAndBack(page), before + ROW_LINES, "the separator with a NUL inside");
  },

  // Line breaks of other systems pasted (a lone CR, CR LF, a line separator U+2028) are taken as
  // the box's own, so the separator line the user sees is found; the core's change of a pasted
  // U+2028 is no step of the user's: one undo takes back the whole paste.
  async PastedBreaks(page) {
    const table = [HEADING, SEPARATOR, ROWS[0], ""];
    for (const [name, eol] of [["CR", "\r"], ["CR LF", "\r\n"], ["U+2028", "\u2028"]]) {
      await pasteText(page, table.join(eol));
      assert.equal(await textAndBack(page), lines(HEADING, SEPARATOR, ROWS[0]), `${name}: taken`);
      await press(page, " ");
      const pressed = lines(HEADING, SEPARATOR, ROWS[0]) + ROW_LINES;
      assert.equal(await textAndBack(page), pressed, `${name}: a press appends`);
    }
    await press(page, "Tab");
    await press(page, "Control+z");
    // The text before the last paste comes back whole, the rows its press appended behind it.
    assert.equal(await memoText(page), lines(HEADING, SEPARATOR, ROWS[0]) + ROW_LINES.repeat(2),
                 "an undo after the last paste and its press");
  },

  // Text typed by keys: a separator typed into the text box, text typed below a table.
  async Typed(page) {
    await tabIntoMemo(page);
    await page.keyboard.type(SEPARATOR);
    await press(page, "Enter");
    await press(page, "Shift+Tab");
    await press(page, " ");
    let expected = START_TEXT + SEPARATOR + "\n" + ROW_LINES;
    assert.equal(await textAndBack(page), expected, "separator typed by the user");
    await tabIntoMemo(page);
    await page.keyboard.type("typed by hand");
    await press(page, "Enter");
    await press(page, "Shift+Tab");
    await press(page, "Enter");
    expected += "typed by hand\n" + ROW_LINES;
    assert.equal(await textAndBack(page), expected, "text typed below the table");
  },

  // The user's undo takes back the user's own typing; the rows a press appended stay.
  async UndoAfterPress(page) {
    await tabIntoMemo(page);
    await page.keyboard.type(SEPARATOR);
    await press(page, "Enter");
    await page.keyboard.type("mine");
    await press(page, "Enter");
    await press(page, "Shift+Tab");
    await press(page, " ");
    const pressed = START_TEXT + SEPARATOR + "\nmine\n" + ROW_LINES;
    assert.equal(await textAndBack(page), pressed, "the press");
    // Every step of the user's taken back: the rows the press appended were never one.
    await press(page, "Tab");
    for (let i = 0; i < 10; ++i) await press(page, "Control+z");
    assert.equal(await memoText(page), START_TEXT + ROW_LINES, "after undoing everything");
  },

  // A long text pasted (100,000 lines with the table on the last), then a press: the rows go
  // behind it, and the text before them is untouched.
  async LongPaste(page) {
    const filler = "x".repeat(30) + "\n";
    const long = filler.repeat(100000 - 6) + FIRST_PRESS;
    await pasteText(page, long);
    await press(page, "Shift+Tab");
    await expectFocus(page, "Button1", "after the paste");
    await press(page, "Enter");
    await settle(page);
    const text = await textAndBack(page);
    assert.equal(text.length, long.length + ROW_LINES.length, "length after the press");
    assert.ok(text === long + ROW_LINES, "the rows appended behind the pasted text");
  },

  // 150 % zoom: the browser scales the page; the window keeps its size in CSS pixels and works.
  async Zoom150(page) {
    assert.equal(await page.evaluate(() => devicePixelRatio), 1.5);
    const button = await box(page, ".ui-button");
    assert.deepEqual([button.width, button.height], [75, 25], "the button in CSS pixels");
    const client = await box(page, ".ui-client");
    assert.deepEqual([client.width, client.height], [314, 168], "the client area in CSS pixels");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS);
  },

  // The window's face is the page's own: the window has the same size in both browsers, on a
  // machine whose only font is a Japanese gothic as with the tests' DejaVu.
  async PageFace(page) {
    const face = await page.evaluate(() =>
      getComputedStyle(document.querySelector(".ui-button")).fontFamily);
    assert.match(face, /^"?ui-sans"?,/, "the button's face");
    const button = await box(page, ".ui-button");
    assert.deepEqual([button.width, button.height], [75, 25], "the button");
    const client = await box(page, ".ui-client");
    assert.deepEqual([client.width, client.height], [314, 168], "the client area");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS);
  },

  // The window stays within reach: back inside a viewport that shrank (a zoom to 200 % of an
  // 800x600 one), at the page's corner where it cannot fit, the page then scrolling to the rest;
  // its caption stays inside the page while it is dragged.
  async WindowReachable(page) {
    const inside = async (what, width, height) => {
      const window = await box(page, ".ui-window");
      assert.ok(window.x >= 0 && window.y >= 0 && window.x + window.width <= width &&
                window.y + window.height <= height,
                `${what}: the window inside the ${width}x${height} viewport: ` +
                JSON.stringify(window));
    };
    await page.setViewport({ width: 400, height: 300 });
    await settle(page);
    await inside("zoomed to 200 %", 400, 300);
    await page.setViewport({ width: 250, height: 150 });
    await settle(page);
    const corner = await box(page, ".ui-window");
    assert.deepEqual([corner.x, corner.y], [0, 0],
                     "a window larger than the viewport at its corner");
    await page.mouse.move(5, 5);
    await page.mouse.wheel({ deltaX: 400, deltaY: 400 });
    await page.waitForFunction(() => scrollX > 0 && scrollY > 0, { timeout: 5000 });
    const scrolled = await box(page, ".ui-window");
    assert.ok(scrolled.x + scrolled.width <= 250 + 0.5 && scrolled.y + scrolled.height <= 150 + 0.5,
              `the wheel scrolls the page to the window's far corner: ${JSON.stringify(scrolled)}`);
    await page.evaluate(() => scrollTo(0, 0));

    await page.setViewport({ width: 800, height: 600 });
    await settle(page);
    // To the viewport's corners (WebDriver moves the pointer no further), the caption held far
    // from them.
    for (const [x, y] of [[0, 0], [799, 599], [0, 599], [799, 0]]) {
      const from = await box(page, ".ui-caption");
      await page.mouse.move(from.x + (x === 0 ? 60 : 10), from.y + (y === 0 ? 15 : 5));
      await page.mouse.down();
      await page.mouse.move(x, y, { steps: 4 });
      await page.mouse.up();
      const to = await box(page, ".ui-caption");
      assert.ok(to.x >= 0 && to.y >= 0 && to.x + to.width <= 800 && to.y + to.height <= 600,
                `the caption dragged to ${x},${y} inside the page: ${JSON.stringify(to)}`);
    }
    await clickButton(page);
    assert.equal(await textAndBack(page), FIRST_PRESS, "a press after the moves");
  },

  // The window's bottom right corner resizes its client area, by mouse and by touch, from 1 to 10
  // pixels inside it: a drag by (+100, +60) gives 414x228, and the core lays the text box out to
  // the new size; the drag back gives the size the window opened with.
  async CornerResize(page) {
    const sizes = () => page.evaluate(() => [".ui-client", ".ui-memo"].map((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [r.width, r.height];
    }));
    for (const how of ["left", "touch"]) {
      for (const inside of [1, 3, 6, 10]) {
        const client = await box(page, ".ui-client");
        const corner = [client.x + client.width - inside, client.y + client.height - inside];
        await dragBy(page, how, corner, [100, 60]);
        assert.deepEqual(await sizes(), [[414, 228], [414, 197]],
                         `${how}, ${inside} px inside the corner: the client area, the text box`);
        await dragBy(page, how, [corner[0] + 100, corner[1] + 60], [-100, -60]);
        assert.deepEqual(await sizes(), [[314, 168], [314, 137]], `${how}, ${inside} px: back`);
      }
    }
    await expectFocus(page, "Button1", "after the drags");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS, "a press after the drags");
  },

  // The caption moves the window by a finger's drag as by the mouse's (the browser does not take
  // the gesture over), in a viewport of a desktop and of a phone; the drag ends with the finger
  // lifted, so that a mouse merely passing over the caption afterwards moves nothing; the right
  // mouse button drags nothing.
  async CaptionDrag(page) {
    const at = async () => {
      const window = await box(page, ".ui-window");
      return [window.x, window.y];
    };
    const grab = async () => {
      const caption = await box(page, ".ui-caption");
      return [caption.x + 40, caption.y + 10];
    };
    for (const [viewport, by] of [[[800, 600], [100, 50]], [[320, 480], [0, 60]]]) {
      await page.setViewport({ width: viewport[0], height: viewport[1], hasTouch: true });
      await settle(page);
      const before = await at();
      await dragBy(page, "touch", await grab(), by);
      const moved = await at();
      const what = `${viewport.join("x")}: a finger's drag by ${by}`;
      if (by[0] !== 0) {
        assert.deepEqual(moved, [before[0] + by[0], before[1] + by[1]], what);
      } else {
        // As wide as a phone's viewport, the window has no room sideways (Firefox's scroll bar
        // takes some): down by the drag, and no further right.
        assert.ok(moved[1] === before[1] + by[1] && moved[0] <= before[0],
                  `${what}: ${before} -> ${moved}`);
      }
      const [x, y] = await grab();
      for (const dx of [0, 60, 120]) {
        await page.mouse.move(x - 30 + dx, y);
        await settle(page);
      }
      assert.deepEqual(await at(), moved, `${viewport.join("x")}: the mouse passing after it`);
      await dragBy(page, "right", await grab(), [-by[0], -by[1]]);
      assert.deepEqual(await at(), moved, `${viewport.join("x")}: a drag by the right button`);
    }
  },

  // The page going away (left for another page) asks the core to close the window, once; a tab
  // merely hidden behind another does not: the program goes on there. The requests are counted
  // in the tab's session storage, which outlives the page.
  async CloseRequest(page, { browser, server }) {
    await page.evaluate(() => {
      const report = Module._uiweb_close_requested;
      Module._uiweb_close_requested = (form) => {
        sessionStorage.closeRequests = Number(sessionStorage.closeRequests ?? 0) + 1;
        return report(form);
      };
    });
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "hidden", { timeout: 5000 });
    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "visible", { timeout: 5000 });
    assert.equal(await page.evaluate(() => sessionStorage.closeRequests), undefined,
                 "no close request from a hidden tab");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS, "a press after the tab was hidden");
    await page.goto(`${server.url}site/icons/16.png`);
    assert.equal(await page.evaluate(() => sessionStorage.closeRequests), "1",
                 "one close request as the page went away");
  },

  // Assistive technology finds the page whole: axe-core reports nothing at start, after a press,
  // with the text box focused (the focused element is the text box, named Memo1) and holding
  // 1,000 lines.
  async Accessibility(page) {
    assert.deepEqual(await accessibilityFindings(page), [], "at start");
    await press(page, " ");
    await settle(page);
    assert.deepEqual(await accessibilityFindings(page), [], "after a press");
    await tabIntoMemo(page);
    assert.deepEqual(await accessibilityFindings(page), [], "the text box focused");
    await pasteText(page, "a line of the user's\n".repeat(1000));
    await settle(page);
    assert.deepEqual(await accessibilityFindings(page), [], "the text box holding 1,000 lines");
  },

  // ... and with the error box open, the focus on its OK.
  async AccessibilityErrorBox(page) {
    await press(page, " ");
    await page.waitForSelector("::-p-aria([name=\"Throwingapp\"][role=\"alertdialog\"])",
                               { timeout: 5000 });
    assert.deepEqual(await accessibilityFindings(page), [], "the error box open");
  },

  // The page as an app: its manifest names it, its icons load, and once it has loaded it starts
  // again with its server gone and a press works.
  async Offline(page, { server }) {
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.name, "FormatProbe");
    assert.equal(manifest.start_url, "FormatProbe.html");
    assert.equal(manifest.display, "standalone");
    for (const [sizes, purpose] of [["512x512", undefined], ["192x192", undefined],
                                    ["512x512", "maskable"]]) {
      assert.ok(manifest.icons.some((icon) => icon.sizes === sizes && icon.purpose === purpose),
                `an icon of ${sizes} (${purpose ?? "any use"})`);
    }
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, icon.src);
      assert.equal(size, icon.sizes, `the icon ${icon.src}`);
    }
    await page.evaluate(() => navigator.serviceWorker.ready);
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    await page.reload();
    await page.waitForFunction(started, { timeout: 15000 });
    assert.equal(await page.title(), "Form1", "the page again, offline");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS, "a press offline");
  },

  // A returning visitor whose network takes the connection and never answers ("lie-fi") gets
  // the page from the kept copy at once: the reload is not held up by the silent server.
  async StalledNetwork(page, { server }) {
    await page.evaluate(() => navigator.serviceWorker.ready);
    const { port } = server.address();
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    // In the server's place on its port: a listener that takes every connection, says nothing.
    const sockets = new Set();
    const silent = createSocketServer((socket) => sockets.add(socket));
    await new Promise((done) => silent.listen(port, "127.0.0.1", done));
    try {
      await page.reload({ waitUntil: "domcontentloaded", timeout: 15000 });
      await page.waitForFunction(started, { timeout: 15000 });
      await press(page, " ");
      assert.equal(await textAndBack(page), FIRST_PRESS, "a press with the network silent");
    } finally {
      for (const socket of sockets) socket.destroy();
      silent.close();
    }
  },

  // A new version of the site reaches a returning visitor at the latest on the next load: the
  // load that finds it runs the version it started with, whole; the browser takes the new
  // version's worker and files meanwhile, and the load after that is the new version. (The new
  // version here: a colour added to the style, the worker's version changed, as a build does.)
  async SiteUpdate(page, { root }) {
    const colour = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const first = await colour();
    const worker = join(root, "FormatProbe.sw.js");
    const script = readFileSync(worker, "utf8");
    const version = /const VERSION = "([0-9a-f]+)";/.exec(script)[1];
    const newVersion = [...version].reverse().join("");
    writeFileSync(join(root, "page.css"),
                  readFileSync(join(root, "page.css"), "utf8") + "body { background: #123456; }\n");
    writeFileSync(worker, script.replace(version, newVersion));
    compressAll(root);
    await page.reload();
    await page.waitForFunction(started, { timeout: 15000 });
    assert.equal(await colour(), first, "the load that finds the new version runs the old one");
    await page.waitForFunction(async (wanted) => {
      const registration = await navigator.serviceWorker.getRegistration();
      return (await caches.keys()).includes(wanted) && registration.installing === null &&
             registration.waiting === null && registration.active?.state === "activated";
    }, { timeout: 15000, polling: 100 }, `FormatProbe-${newVersion}`);
    await page.reload();
    await page.waitForFunction(started, { timeout: 15000 });
    assert.equal(await colour(), "rgb(18, 52, 86)", "the next load: the new version");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS, "a press in the new version");
  },

  // What goes over the wire from scripts/serve-web.mjs: every file that compresses goes
  // compressed, each with its type; the worker's keeping of the files on the first visit costs
  // revalidations (304s), and a repeat visit downloads nothing.
  async Wire(page, { server }) {
    await page.evaluate(() => navigator.serviceWorker.ready);
    const first = server.responses.splice(0);
    for (const { path, status, encoding } of first) {
      if (status === 200 && COMPRESSED.has(extname(path))) {
        assert.ok(encoding === "br" || encoding === "gzip", `${path} sent as ${encoding}`);
      }
    }
    const downloads = first.filter(({ status }) => status === 200).map(({ path }) => path);
    assert.deepEqual(downloads.filter((path, i) => downloads.indexOf(path) !== i), [],
                     "no file downloaded twice on the first visit");
    await page.reload();
    await page.waitForFunction(started, { timeout: 15000 });
    await settle(page);
    const repeat = server.responses.splice(0);
    assert.deepEqual(repeat.filter(({ bytes }) => bytes > 0), [], "a repeat visit's downloads");
    for (const [file, type] of [["FormatProbe.webmanifest", "application/manifest+json"],
                                ["ui-sans.woff", "font/woff"], ["FormatProbe.wasm",
                                                                "application/wasm"]]) {
      const headers = await new Promise((done, fail) => request(`${server.url}site/${file}`,
        (response) => { response.resume(); done(response.headers); }).on("error", fail).end());
      assert.equal(headers["content-type"], type, file);
    }
  },

  // A handler that throws: a modal box per press, titled by the page's file name, the message
  // ending in "."; it keeps the focus until it closes; the window goes on, the focus back on the
  // button once the box is closed.
  async ExceptionBox(page) {
    for (const when of ["first press", "second press"]) {
      await press(page, " ");
      const dialog = await page.waitForSelector(
        "::-p-aria([name=\"Throwingapp\"][role=\"alertdialog\"])", { timeout: 5000 });
      assert.ok(await dialog.evaluate((e) => e.getAttribute("aria-describedby") !== null));
      assert.match(await dialog.evaluate((e) => e.innerText), /Probe failure\./, when);
      for (const key of ["Tab", "Tab", "Shift+Tab"]) {
        await press(page, key);
        assert.equal(await page.evaluate(() => document.activeElement?.closest("dialog") !== null &&
                                                document.activeElement.textContent), "OK",
                     `${when}: the focus after ${key} in the box`);
      }
      await press(page, "Enter");  // OK has the focus
      await page.waitForFunction(() => document.querySelector("dialog") === null,
                                 { timeout: 5000 });
      await expectFocus(page, "Button1", `${when}: after the box`);
    }
  },

  // A form description that fails: the box names the resource, and no window is shown.
  async FormErrorBox(page) {
    const dialog = await page.waitForSelector(
      "::-p-aria([name=\"Brokenform\"][role=\"alertdialog\"])", { timeout: 5000 });
    assert.match(await dialog.evaluate((e) => e.innerText), /TTHROWINGFORM:.*\./s,
                 "the message names the resource");
    assert.equal((await page.$$("[role=region]")).length, 0, "no window");
  },

  // The package: the zip `cpack` makes, unpacked and served as a static host would; the folder's
  // address leads to the page, which works. What ships carries no test hook or performance mark,
  // and its library's script and style do not name the program.
  async StaticSite(page, { root }) {
    for (const file of readdirSync(root, { recursive: true })) {
      const path = join(root, file);
      if (!statSync(path).isFile()) continue;
      const content = readFileSync(path, "latin1");
      for (const hook of ["automation", "performance.mark", "uiReady", "ui-ready", "objectOf"]) {
        assert.ok(!content.includes(hook), `${file} ships "${hook}"`);
      }
      if (/^(ui-view\.js|page\.css)$/.test(file)) {
        assert.ok(!/formatprobe/i.test(content), `${file} names the program`);
      }
    }
    for (const file of ["FormatProbe.webmanifest", "FormatProbe.sw.js", "icons/256.png",
                        "icons/16.png", "ui-sans.woff", "ui-sans.LICENSE"]) {
      assert.ok(statSync(join(root, file)).isFile(), `the site holds ${file}`);
    }
    assert.equal(new URL(page.url()).pathname, "/FormatProbe.html", "index.html leads to the page");
    assert.equal(await page.title(), "Form1");
    await press(page, " ");
    assert.equal(await textAndBack(page), FIRST_PRESS);
  },
};

// What each case needs beyond the site's page in an 800x600 viewport in both browsers.
const SETUP = {
  ExceptionBox: { page: "tests/web/pages/ThrowingApp.html" },
  AccessibilityErrorBox: { page: "tests/web/pages/ThrowingApp.html" },
  CornerResize: { viewport: { hasTouch: true } },
  CaptionDrag: { viewport: { hasTouch: true } },
  FormErrorBox: { page: "tests/web/pages/BrokenForm.html" },
  Zoom150: { viewport: { deviceScaleFactor: 1.5 } },
  PageFace: { fonts: "<dir>/usr/share/fonts/opentype/ipafont-gothic</dir>" },
  SiteUpdate: { copy: true },
  StaticSite: {
    site: true, only: ["chromium"],
    why: "the zip's files are the same for every browser: checked once, in Chromium",
  },
  LongPaste: {
    only: ["chromium"],
    why: "a paste of 100,000 lines is the same code in both; Firefox's clipboard takes it slowly",
  },
};

// The static site as cpack zips it, unpacked into a folder of its own.
function unpackSite() {
  const folder = mkdtempSync(join(tmpdir(), "formatprobe-site-"));
  execFileSync("cpack", ["-G", "ZIP", "-B", folder], { cwd: buildDir, stdio: "ignore" });
  const zip = readdirSync(folder).find((name) => name.endsWith(".zip"));
  execFileSync("python3", ["-m", "zipfile", "-e", join(folder, zip), join(folder, "site")]);
  return folder;
}

// The site as built, copied into a folder of its own (where a case changes it).
function copySite() {
  const folder = mkdtempSync(join(tmpdir(), "formatprobe-site-"));
  cpSync(join(buildDir, "site"), join(folder, "site"), { recursive: true });
  return folder;
}

// One case in one browser: its test, or, where the case does not run in that browser, a skip
// with the reason (exit code 77).
const runsIn = (name, browserName) => (SETUP[name]?.only ?? BROWSERS).includes(browserName);

function register(browserName, name) {
  const run = cases[name];
  const setup = SETUP[name] ?? {};
  if (!runsIn(name, browserName)) {
    console.log(`SKIP: ${name} runs in ${setup.only.join(", ")} only: ${setup.why}`);
    process.exitCode = 77;
    return;
  }
  test(`${browserName} ${name}`, { timeout: 120000 }, async () => {
    const unpacked = setup.site ? unpackSite() : setup.copy ? copySite() : null;
    const root = unpacked ? join(unpacked, "site") : buildDir;
    const responses = [];
    const server = await serve(root, 0, { onResponse: (response) => responses.push(response) });
    server.responses = responses;
    const browser = await launchBrowser(buildDir, browserName, { fonts: setup.fonts });
    try {
      const path = setup.site ? "" : setup.copy ? "FormatProbe.html"
                                                : (setup.page ?? "site/FormatProbe.html");
      const page = await openPage(browser, server.url + path, { viewport: setup.viewport });
      await run(page, { server, root, browser });
    } finally {
      await browser.close();
      server.closeAllConnections();
      server.close();
      if (unpacked) rmSync(unpacked, { recursive: true, force: true });
    }
  });
}

// FP_PAGE_CASE="<browser> <case>" runs that one (CTest runs each so); without it, every case in
// every browser. A name that is no case fails, so no run can pass by running nothing.
const only = process.env.FP_PAGE_CASE;
if (only === undefined) {
  for (const browserName of BROWSERS) {
    for (const name of Object.keys(cases)) {
      if (runsIn(name, browserName)) register(browserName, name);
    }
  }
} else {
  const [browserName, name] = only.split(" ");
  if (!BROWSERS.includes(browserName) || !Object.hasOwn(cases, name)) {
    console.error(`FP_PAGE_CASE="${only}" names no browser and case of this file`);
    process.exit(1);
  }
  register(browserName, name);
}
