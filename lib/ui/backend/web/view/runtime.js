// runtime.js: the page side of the browser backend: the window element, the button, the text
// view (CodeMirror 6), the modal message box and the measurements only the browser can make.
// The C++ backend (WebBackend.cpp) drives it through globalThis.FormatProbeView; raw DOM events
// go back to the core's entry points exported by the program (fpweb_*), which decide.
import { EditorSelection, EditorState, Compartment, Transaction } from "@codemirror/state";
import { EditorView, keymap } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";

import { messageBox } from "./box.js";

// The core's key codes (ui::Key) and modifier bits (ui::KeyModifier).
const KEYS = { Enter: 0, " ": 1, Spacebar: 1, Escape: 2, Esc: 2, Tab: 3 };
const KEY_OTHER = 4;
const SHIFT = 1, CTRL = 2, ALT = 4;
// The core's answers (ui::KeyAnswer).
const ANSWER_NATIVE = 0, ANSWER_LINE_BREAK = 1;

let module = null;  // the program's Emscripten module
const encoder = new TextEncoder();
const SURROGATE = /[\uD800-\uDFFF]/;
const HIGH_SURROGATE = /[\uD800-\uDBFF]/;
const ENTERED_PIECE = 1 << 16;  // units of entered text the core sees at a time

// The leaves of a document (each a block of whole lines), in order; listed once per document
// (the idle encoding and the reads of a press walk the same list).
function collectLeaves(text, out) {
  if (text.children === null) out.push(text);
  else for (const child of text.children) collectLeaves(child, out);
  return out;
}
const leafLists = new WeakMap();
function leavesOf(doc) {
  let leaves = leafLists.get(doc);
  if (leaves === undefined) {
    leaves = collectLeaves(doc, []);
    leafLists.set(doc, leaves);
  }
  return leaves;
}

// A leaf's lines as UTF-8 (null where a surrogate is in them), encoded once while it lives.
const encodedLeaves = new WeakMap();
function encodedLeaf(leaf) {
  let encoded = encodedLeaves.get(leaf);
  if (encoded === undefined) {
    const s = leaf.sliceString(0);
    encoded = SURROGATE.test(s) ? null : encoder.encode(s);
    encodedLeaves.set(leaf, encoded);
  }
  return encoded;
}

// Lists and encodes a new document's leaves while the browser is idle (not in the change that
// made it, which may be a press), so that the next press finds them ready; a document already
// replaced (`current` false) is left.
function prepareLeaves(doc, current) {
  let leaves = null;
  let index = 0;
  const idle = globalThis.requestIdleCallback ?? ((work) => setTimeout(() => work({
    timeRemaining: () => 5,
  }), 50));
  const work = (deadline) => {
    if (!current()) return;
    leaves ??= leavesOf(doc);
    while (index < leaves.length && deadline.timeRemaining() > 1) encodedLeaf(leaves[index++]);
    if (index < leaves.length) idle(work);
  };
  idle(work);
}

const objects = new Map();  // id -> native object
let nextId = 1;

// UTF-16 units from the program's memory as they are: a decoder would replace a lone surrogate.
function text(pointer, length) {
  const heap = module.HEAPU16;
  const start = pointer >>> 1;
  let s = "";
  for (let at = 0; at < length; at += 8192) {
    s += String.fromCharCode.apply(null, heap.subarray(start + at, start + Math.min(length, at + 8192)));
  }
  return s;
}

// Writes `s` as UTF-16 into the program's memory at `pointer`.
function store(s, pointer) {
  const heap = module.HEAPU16;
  const start = pointer >>> 1;
  for (let i = 0; i < s.length; ++i) heap[start + i] = s.charCodeAt(i);
}

function modifiers(event) {
  return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey || event.metaKey ? CTRL : 0) |
         (event.altKey ? ALT : 0);
}

// Reports a key to the core; true when the browser must not handle it itself.
function reportKey(object, event, lineBreak) {
  if (event.isComposing) return false;  // an input method's keys are its own
  const key = KEYS[event.key] ?? KEY_OTHER;
  const answer = module._fpweb_key(object.cookie, key, modifiers(event));
  if (answer === ANSWER_NATIVE) return false;
  event.preventDefault();
  event.stopPropagation();
  if (answer === ANSWER_LINE_BREAK) lineBreak?.();
  return true;
}

// The core's answer to text the user put into a text box: the text to take instead, or null.
function textEntered(cookie, s) {
  const pointer = module._fpweb_text_buffer(s.length);
  store(s, pointer);
  const length = module._fpweb_text_entered(cookie, s.length);
  return length < 0 ? null : text(module._fpweb_text_buffer(length), length);
}

function add(object) {
  const id = nextId++;
  objects.set(id, object);
  return id;
}

function cssFamily(face, anyFixedPitch) {
  if (anyFixedPitch) return "monospace";
  // Absent faces fall to the page's sans-serif face, as a desktop falls to its default.
  return `"${face.replace(/["\\]/g, "\\$&")}", sans-serif`;
}

function applyFont(element, f) {
  element.style.fontFamily = cssFamily(f.face, f.anyFixedPitch);
  element.style.fontSize = `${f.pixels}px`;
  element.style.fontWeight = f.bold ? "bold" : "normal";
  element.style.fontStyle = f.italic ? "italic" : "normal";
  element.style.textDecoration =
    [f.underline ? "underline" : "", f.strikeOut ? "line-through" : ""].join(" ").trim() || "none";
  element.style.color = f.color;
}

let canvas = null;
function context() {
  canvas ??= document.createElement("canvas");
  return canvas.getContext("2d");
}

function width(font, s) {
  const ctx = context();
  ctx.font = font;
  return ctx.measureText(s).width;
}

// ---- the window

// The viewport in CSS pixels, less any scroll bars.
function viewportSize() {
  return [document.documentElement.clientWidth, document.documentElement.clientHeight];
}

class Window {
  constructor(cookie) {
    this.cookie = cookie;
    this.element = document.createElement("div");
    this.element.className = "fp-window";
    this.element.style.visibility = "hidden";
    this.caption = document.createElement("div");
    this.caption.className = "fp-caption";
    this.caption.id = `fp-caption-${cookie}`;
    this.client = document.createElement("div");
    this.client.className = "fp-client";
    this.element.setAttribute("role", "region");
    this.element.setAttribute("aria-labelledby", this.caption.id);
    this.element.append(this.caption, this.client);
    this.main = false;
    this.width = -1;
    this.height = -1;
    // A click on the window itself, not on a control, activates it and keeps the focus where
    // it is, as clicking a window's background does.
    this.element.addEventListener("mousedown", (event) => {
      if (event.target === this.element || event.target === this.client ||
          event.target === this.caption) {
        event.preventDefault();
        module._fpweb_activated(this.cookie);
      }
    });
    // The caption moves the window, and stays inside the page while it does.
    this.caption.addEventListener("pointerdown", (event) => {
      const startX = event.clientX - this.element.offsetLeft;
      const startY = event.clientY - this.element.offsetTop;
      this.caption.setPointerCapture(event.pointerId);
      const move = (e) => {
        const [width, height] = viewportSize();
        const captionBottom = this.caption.offsetTop + this.caption.offsetHeight +
                              this.element.clientTop;
        this.place(e.clientX - startX, e.clientY - startY,
                   width - this.element.offsetWidth, height - captionBottom);
      };
      this.caption.addEventListener("pointermove", move);
      this.caption.addEventListener("pointerup", () => {
        this.caption.removeEventListener("pointermove", move);
      }, { once: true });
    });
  }
  // Moves the window to (left, top), but no further right or down than (right, bottom) and
  // never above or left of the page's corner, which the page cannot scroll beyond.
  place(left, top, right, bottom) {
    this.element.style.left = `${Math.max(0, Math.min(left, right))}px`;
    this.element.style.top = `${Math.max(0, Math.min(top, bottom))}px`;
  }
  // The viewport changed (resized, zoomed): the window goes back inside it where it fits, else
  // to the page's corner, from where the page scrolls to the rest; as a window manager keeps a
  // window on a screen that shrank.
  keepReachable() {
    if (!this.shown || this.element.classList.contains("fp-maximized")) return;
    const [width, height] = viewportSize();
    this.place(this.element.offsetLeft, this.element.offsetTop,
               width - this.element.offsetWidth, height - this.element.offsetHeight);
  }
  // Reports a client size the user gave the window (by its corner) to the core.
  checkSize() {
    const w = this.client.clientWidth, h = this.client.clientHeight;
    if (w !== this.width || h !== this.height) {
      this.width = w;
      this.height = h;
      module._fpweb_resized(this.cookie, w, h);
    }
  }
  realize() {
    if (!this.element.isConnected) document.body.append(this.element);
    // The user may resize the client area by its corner; the core lays the controls out anew.
    this.observer ??= new ResizeObserver(() => this.checkSize());
    this.observer.observe(this.client);
    if (this.onViewport === undefined) {
      this.onViewport = () => this.keepReachable();
      window.addEventListener("resize", this.onViewport);
    }
  }
  setCaption(s) {
    this.caption.textContent = s;
    if (this.main) document.title = s;
  }
  setClientSize(w, h) {
    this.client.style.width = `${w}px`;
    this.client.style.height = `${h}px`;
    this.width = w;
    this.height = h;
  }
  destroy() {
    this.observer?.disconnect();
    if (this.onViewport !== undefined) window.removeEventListener("resize", this.onViewport);
    this.element.remove();
  }
}

// ---- the button

class Button {
  constructor(cookie) {
    this.cookie = cookie;
    this.element = document.createElement("button");
    this.element.type = "button";
    this.element.className = "fp-button";
    this.element.addEventListener("keydown", (event) => reportKey(this, event));
    this.element.addEventListener("click", () => module._fpweb_clicked(this.cookie));
    this.element.addEventListener("focus", () => module._fpweb_focused(this.cookie));
  }
  get focusTarget() { return this.element; }
  setCaption(s) { this.element.textContent = s; }
  destroy() { this.element.remove(); }
}

// ---- the text view

class Memo {
  constructor(cookie) {
    this.cookie = cookie;
    this.element = document.createElement("div");
    this.element.className = "fp-memo";
    // The sunken edge is the frame's: the element itself may be smaller than the edge.
    this.frame = document.createElement("div");
    this.frame.className = "fp-memo-frame";
    this.wrap = new Compartment();
    this.undo = new Compartment();
    this.name = "";
    this.view = new EditorView({ state: this.newState("") });
    this.frame.append(this.view.dom);
    this.element.append(this.frame);
    // Keys reach the core before any of the view's own handlers (capture phase).
    this.element.addEventListener("keydown", (event) => reportKey(this, event, () => {
      this.view.dispatch(this.view.state.replaceSelection("\n"),
                         { scrollIntoView: true, userEvent: "input" });
    }), true);
    this.view.contentDOM.addEventListener("focus", () => module._fpweb_focused(this.cookie));
  }
  newState(doc) {
    return EditorState.create({
      doc,
      extensions: [
        this.undo.of(history()),
        keymap.of([...defaultKeymap, ...historyKeymap]),
        this.wrap.of(this.wrapping ? EditorView.lineWrapping : []),
        // The view writes its root's class attribute anew whenever its focus changes: a class
        // put there by hand would go, and the box with it.
        EditorView.editorAttributes.of({ class: "fp-memo-view" }),
        EditorView.contentAttributes.of(() => ({ "aria-label": this.name })),
        // Text the user puts in (typed, pasted, dropped, from an input method) goes to the core,
        // which may answer the text the box takes in its place.
        EditorState.transactionFilter.of((tr) => this.entered(tr)),
        EditorView.updateListener.of(({ docChanged, state, view }) => {
          if (docChanged && state.doc.lines > 1000) {
            const doc = state.doc;
            prepareLeaves(doc, () => view.state.doc === doc);  // not the update, nor its old text
          }
        }),
      ],
    });
  }
  get focusTarget() { return this.view.contentDOM; }
  get doc() { return this.view.state.doc; }
  entered(tr) {
    if (!tr.docChanged ||
        !(tr.isUserEvent("input") || tr.isUserEvent("paste") || tr.isUserEvent("drop"))) {
      return tr;
    }
    const changes = [];
    let replaced = false;
    tr.changes.iterChanges((from, to, _fromB, _toB, inserted) => {
      const s = inserted.toString();
      // In pieces of whole lines where it is long (a paste of 100,000 lines): the program's
      // memory, which never shrinks, stays the size of a piece.
      let insert = "";
      for (let at = 0; at < s.length;) {
        let end = Math.min(s.length, at + ENTERED_PIECE);
        if (end < s.length) {
          const lineEnd = s.lastIndexOf("\n", end - 1);
          if (lineEnd >= at) end = lineEnd + 1;
          else if (HIGH_SURROGATE.test(s[end - 1])) --end;  // a pair stays whole
        }
        const piece = s.slice(at, end);
        const taken = textEntered(this.cookie, piece);
        if (taken !== null) replaced = true;
        insert += taken ?? piece;
        at = end;
      }
      changes.push({ from, to, insert });
    });
    if (!replaced) return tr;
    // The core's answer keeps the text's length in a box of LF breaks: the selection stands.
    return {
      changes,
      selection: tr.selection,
      scrollIntoView: tr.scrollIntoView,
      userEvent: tr.annotation(Transaction.userEvent),
    };
  }
  // Copies at most `capacity` units of the text from `from` into the program's memory at
  // `pointer` (room for 3 bytes a unit), as UTF-8 where it can, else as UTF-16 (a surrogate
  // unpaired would not survive UTF-8). info[0]: 1 for UTF-8, 0 for UTF-16; info[1]: the bytes
  // written. Returns the units read.
  //
  // The core reads the whole text front to back for every lookup: a read from the start walks
  // the document's leaves (blocks of lines, shared by every version of the document they are
  // in) and copies each one's UTF-8, encoded once and kept while the leaf lives; reads that go
  // on where the last one ended go on with the walk.
  read(from, pointer, capacity, info) {
    const doc = this.doc;
    const out = info >>> 2;
    if (from === 0) this.walk = { doc, at: 0, leaves: leavesOf(doc), index: 0 };
    const walk = this.walk;
    if (walk !== undefined && walk.doc === doc && walk.at === from) {
      const heap = module.HEAPU8;
      let bytes = 0;
      let units = 0;
      while (walk.index < walk.leaves.length) {
        const leaf = walk.leaves[walk.index];
        const last = walk.index === walk.leaves.length - 1;
        const leafUnits = leaf.length + (last ? 0 : 1);
        const encoded = encodedLeaf(leaf);
        if (encoded === null || leafUnits > capacity) break;
        if (units + leafUnits > capacity || bytes + encoded.length + 1 > 3 * capacity) break;
        heap.set(encoded, pointer + bytes);
        bytes += encoded.length;
        if (!last) heap[pointer + bytes++] = 10;
        units += leafUnits;
        ++walk.index;
      }
      if (units > 0) {
        walk.at += units;
        module.HEAP32[out] = 1;
        module.HEAP32[out + 1] = bytes;
        return units;
      }
    }
    // Anywhere else (or a leaf that cannot go whole): the range itself.
    this.walk = undefined;
    const piece = doc.sliceString(from, Math.min(doc.length, from + capacity));
    if (!SURROGATE.test(piece)) {
      const { written } = encoder.encodeInto(
        piece, module.HEAPU8.subarray(pointer, pointer + 3 * capacity));
      module.HEAP32[out] = 1;
      module.HEAP32[out + 1] = written;
    } else {
      store(piece, pointer);
      module.HEAP32[out] = 0;
      module.HEAP32[out + 1] = 2 * piece.length;
    }
    return piece.length;
  }
  // A new text starts a new undo history, as a native text box's does: the history is taken
  // out with the old text and put back empty. The caret goes to the start.
  setText(s) {
    this.view.dispatch({
      changes: { from: 0, to: this.doc.length, insert: s },
      selection: EditorSelection.cursor(0),
      scrollIntoView: true,
      annotations: Transaction.addToHistory.of(false),
      effects: this.undo.reconfigure([]),
    });
    this.view.dispatch({ effects: this.undo.reconfigure(history()) });
  }
  append(s) {
    const end = this.doc.length;
    this.view.dispatch({
      changes: { from: end, insert: s },
      selection: EditorSelection.cursor(end + s.length),
      scrollIntoView: true,
      annotations: Transaction.addToHistory.of(false),
    });
  }
  setStyle(wordWrap, horizontal, vertical) {
    this.wrapping = wordWrap;
    this.view.dispatch({ effects: this.wrap.reconfigure(wordWrap ? EditorView.lineWrapping : []) });
    this.element.classList.toggle("fp-hscroll", horizontal);
    this.element.classList.toggle("fp-vscroll", vertical);
  }
  destroy() {
    this.view.destroy();
    this.element.remove();
  }
}

// ---- what the C++ backend calls

const view = {
  connect(m) { module = m; },
  text,

  createForm(cookie) {
    const form = new Window(cookie);
    form.id = add(form);
    return form.id;
  },
  createButton(cookie, parent) {
    const button = new Button(cookie);
    button.parent = objects.get(parent);
    return add(button);
  },
  createMemo(cookie, parent) {
    const memo = new Memo(cookie);
    memo.parent = objects.get(parent);
    return add(memo);
  },
  destroy(id) {
    objects.get(id)?.destroy();
    objects.delete(id);
  },
  realize(id) {
    const object = objects.get(id);
    if (object instanceof Window) object.realize();
    else if (!object.element.isConnected) object.parent.client.append(object.element);
  },

  setBounds(id, left, top, w, h) {
    const style = objects.get(id).element.style;
    style.left = `${left}px`;
    style.top = `${top}px`;
    style.width = `${w}px`;
    style.height = `${h}px`;
  },
  setFont(id, face, anyFixedPitch, pixels, styleBits, color) {
    const object = objects.get(id);
    const target = object instanceof Window ? object.client : object.element;
    applyFont(target, {
      face, anyFixedPitch, pixels, color,
      bold: (styleBits & 1) !== 0, italic: (styleBits & 2) !== 0,
      underline: (styleBits & 4) !== 0, strikeOut: (styleBits & 8) !== 0,
    });
  },
  setName(id, name) {
    const object = objects.get(id);
    object.name = name;
    if (object instanceof Memo) object.view.dispatch({});  // the label is re-read
  },
  setCaption(id, s) { objects.get(id).setCaption(s); },
  setColor(id, css) { objects.get(id).client.style.background = css; },
  setClientSize(id, w, h) { objects.get(id).setClientSize(w, h); },
  setMain(id) {
    const main = objects.get(id);
    if (!main.main) {
      // The page getting the focus back is the main window being activated.
      window.addEventListener("focus", () => {
        if (objects.has(id)) module._fpweb_activated(main.cookie);
      });
    }
    main.main = true;
    document.title = main.caption.textContent;
  },
  // The controls in the order the core's Tab visits them: the document (and so the
  // accessibility tree, and the browser's own Tab from the address bar) follows it.
  setTabSequence(id, ids) {
    const client = objects.get(id).client;
    for (const child of ids) {
      const element = objects.get(child)?.element;
      if (element?.isConnected && element.parentNode === client) client.append(element);
    }
  },
  outerSize(id) {
    const element = objects.get(id).element;
    return [element.offsetWidth, element.offsetHeight];
  },
  move(id, x, y) {
    const style = objects.get(id).element.style;
    style.left = `${x}px`;
    style.top = `${y}px`;
  },
  show(id, maximized) {
    const form = objects.get(id);
    form.element.classList.toggle("fp-maximized", maximized);
    form.element.style.visibility = "visible";
    form.shown = true;
  },
  visible(id) { return objects.get(id)?.shown === true; },
  focus(id) { objects.get(id).focusTarget.focus({ preventScroll: true }); },
  focused(id) {
    const target = objects.get(id).focusTarget;
    return document.activeElement === target || target.contains(document.activeElement);
  },

  // Text view primitives: lengths in UTF-16 units, every break one LF.
  memoLength(id) { return objects.get(id).doc.length; },
  memoBreaks(id) { return objects.get(id).doc.lines - 1; },
  memoRead(id, from, pointer, capacity, info) {
    return objects.get(id).read(from, pointer, capacity, info);
  },
  memoSetText(id, s) { objects.get(id).setText(s); },
  memoAppend(id, s) { objects.get(id).append(s); },
  memoSetStyle(id, wordWrap, horizontal, vertical) {
    objects.get(id).setStyle(wordWrap, horizontal, vertical);
  },

  // Height of "0" laid out in a font (the line box, not the ink), in CSS pixels.
  zeroHeight(face, anyFixedPitch, pixels) {
    const probe = document.createElement("span");
    probe.textContent = "0";
    probe.style.cssText = "position:absolute;visibility:hidden;line-height:normal;" +
                          "white-space:pre;display:inline-block";
    applyFont(probe, { face, anyFixedPitch, pixels, color: "black" });
    document.body.append(probe);
    const height = Math.round(probe.getBoundingClientRect().height);
    probe.remove();
    return height;
  },
  // What the browser makes of a face: whether it is there (it changes the measure of text
  // against two different generic faces), the advances of `probe` at `pixels`, and whether
  // it draws a sample of the asked script itself.
  matchFont(face, anyFixedPitch, probe, pixels, sample, advances) {
    const family = cssFamily(face, anyFixedPitch);
    let present = anyFixedPitch;
    if (!present) {
      const quoted = family.slice(0, family.lastIndexOf(","));
      for (const generic of ["monospace", "serif"]) {
        const size = `${pixels}px `;
        if (width(size + quoted + ", " + generic, probe) !== width(size + generic, probe)) {
          present = true;
        }
      }
    }
    const font = `${pixels}px ${present ? family : "sans-serif"}`;
    const heap = module.HEAPF64;
    for (let i = 0; i < probe.length; ++i) heap[(advances >>> 3) + i] = width(font, probe[i]);
    let covers = false;
    if (present && sample !== "") {
      const quoted = family.slice(0, family.lastIndexOf(","));
      covers = width(`${pixels}px ${quoted}, monospace`, sample) ===
               width(`${pixels}px ${quoted}, serif`, sample);
    }
    return (present ? 1 : 0) | (covers ? 2 : 0);
  },

  viewport: viewportSize,
  pageName() {
    const name = decodeURIComponent(location.pathname.split("/").pop() ?? "");
    return name === "" ? "index.html" : name;
  },
  messageBox(ownerId, title, message) {
    const owner = ownerId > 0 ? objects.get(ownerId) : null;
    messageBox(title, message, owner?.id ?? 0, () => {
      // The owner is active again once its modal box has gone.
      if (owner !== null && objects.has(owner.id)) module._fpweb_activated(owner.cookie);
    });
  },
  beep() { console.error("FormatProbe: an error could not be shown"); },

  // The program has shown its window and waits for the user.
  started() {
    performance.mark("fp-ready");
    document.documentElement.dataset.fpReady = "true";
  },
};

// What automation (and the conformance tests) reach the native objects by: the object behind a
// control or window of the core, by its cookie.
view.automation = {
  objectOf(cookie) {
    for (const object of objects.values()) if (object.cookie === cookie) return object;
    return null;
  },
  cookieOf(element) {
    for (const object of objects.values()) {
      const target = object.focusTarget;
      if (target !== undefined && (target === element || target.contains(element))) {
        return object.cookie;
      }
    }
    return 0;
  },
  // The windows' sizes as the resize observer reports them, now.
  checkSizes() {
    for (const object of objects.values()) if (object instanceof Window) object.checkSize();
  },
  hide(cookie) {
    const form = this.objectOf(cookie);
    form.element.style.visibility = "hidden";
    form.shown = false;
  },
  // Typing into the text view: the transaction its own input handling makes.
  type(cookie, s) {
    const view = this.objectOf(cookie).view;
    view.dispatch(view.state.replaceSelection(s), { scrollIntoView: true, userEvent: "input.type" });
  },
};

globalThis.FormatProbeView = view;
