// memo.js: the text box: a CodeMirror 6 view, which lays out only the lines on screen; its text
// read by the core in pieces of UTF-8 (UTF-16 where a surrogate is in them); every change the
// user makes reported to the core, whose answer comes back by replace(); the program's own
// changes outside the undo history.
import { Annotation, EditorSelection, EditorState, Compartment, Transaction }
  from "@codemirror/state";
import { EditorView, keymap } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";

import { module, reportKey, store, textChanged } from "./program.js";

const encoder = new TextEncoder();
const SURROGATE = /[\uD800-\uDFFF]/;
const HIGH_SURROGATE = /[\uD800-\uDBFF]/;
const REPORTED_PIECE = 1 << 16;  // units of a change the core sees at a time

// Marks the program's own changes (a new text, an append, the core's answer): not the user's,
// so never reported back. ANSWER: the core's answer to a step of the user's, which it joins.
const fromProgram = Annotation.define();
const ANSWER = "answer";

// The undo history, in which the core's answer to a change belongs to the user's step: an undo
// takes both back (were it mapped over instead, as a change of another's, the text the answer
// put in would stay behind).
const undoHistory = () =>
  history({ joinToEvent: (tr, adjacent) => adjacent || tr.annotation(fromProgram) === ANSWER });

// The ranges of `update`'s new document where the user's changes put text (empty where they only
// took some out), in order and apart.
function userRanges(update) {
  let ranges = [];
  for (const tr of update.transactions) {
    if (!tr.docChanged) continue;
    // What an earlier transaction put in, where this one leaves it.
    ranges = ranges.map(([from, to]) => [tr.changes.mapPos(from, 1), tr.changes.mapPos(to, -1)])
                   .filter(([from, to]) => from <= to);
    if (tr.annotation(fromProgram)) continue;
    tr.changes.iterChangedRanges((_fromA, _toA, fromB, toB) => ranges.push([fromB, toB]));
  }
  ranges.sort((a, b) => a[0] - b[0]);
  const merged = [];
  for (const range of ranges) {
    const last = merged[merged.length - 1];
    if (last !== undefined && range[0] <= last[1]) last[1] = Math.max(last[1], range[1]);
    else merged.push(range);
  }
  return merged;
}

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

export class Memo {
  constructor(cookie) {
    this.cookie = cookie;
    this.element = document.createElement("div");
    this.element.className = "ui-memo";
    // The sunken edge is the frame's: the element itself may be smaller than the edge.
    this.frame = document.createElement("div");
    this.frame.className = "ui-memo-frame";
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
    this.view.contentDOM.addEventListener("focus", () => module._uiweb_focused(this.cookie));
    this.view.dom.addEventListener("focus", () => this.view.contentDOM.focus());
  }
  newState(doc) {
    return EditorState.create({
      doc,
      extensions: [
        this.undo.of(undoHistory()),
        keymap.of([...defaultKeymap, ...historyKeymap]),
        this.wrap.of(this.wrapping ? EditorView.lineWrapping : []),
        // The view writes its root's class attribute anew whenever its focus changes: a class
        // put there by hand would go, and the box with it.
        // The text box for assistive technology is the view's root, the box the user sees: the
        // editable content inside it is as tall as the text (14,000 pixels at 1,000 lines).
        // The root takes the focus it is given (an assistive technology's focus action, a click
        // on a scroll bar) and hands it to the content, where the caret is.
        EditorView.editorAttributes.of(() => ({
          class: "ui-memo-view", role: "textbox", "aria-multiline": "true",
          "aria-label": this.name, tabindex: "-1",
        })),
        EditorView.contentAttributes.of({ role: "generic" }),
        EditorView.updateListener.of((update) => {
          if (!update.docChanged) return;
          this.reportChanges(update);
          const doc = update.view.state.doc;  // with the core's answer in it
          if (doc.lines > 1000) prepareLeaves(doc, () => this.doc === doc);
        }),
      ],
    });
  }
  get focusTarget() { return this.view.contentDOM; }
  get doc() { return this.view.state.doc; }
  // Every change the user made (typing, paste, drop, an input method, undo and redo, assistive
  // technology) goes to the core as the text that now stands where it was made, once the view
  // has taken it; the core may put its answer in (replace()) before this returns. Back to front,
  // so that an answer of another length moves nothing still to be reported; a long text in
  // pieces of whole lines (a paste of 100,000 lines), so that the program's memory, which never
  // shrinks, stays the size of a piece.
  reportChanges(update) {
    const ranges = userRanges(update);
    if (ranges.length === 0) return;  // the program's own change (the core's answer among them)
    // An answer joins the user's step where the change made one (not an undo or redo).
    this.answerJoins = update.transactions.some((tr) =>
      tr.docChanged && !tr.annotation(fromProgram) && !tr.isUserEvent("undo") &&
      !tr.isUserEvent("redo") && tr.annotation(Transaction.addToHistory) !== false);
    try {
      this.reportRanges(update.state.doc, ranges);
    } finally {
      this.answerJoins = false;
    }
  }
  reportRanges(doc, ranges) {
    for (let r = ranges.length - 1; r >= 0; --r) {
      const [from, to] = ranges[r];
      const s = doc.sliceString(from, to);
      const pieces = [];
      let at = 0;
      do {
        let end = Math.min(s.length, at + REPORTED_PIECE);
        if (end < s.length) {
          const lineEnd = s.lastIndexOf("\n", end - 1);
          if (lineEnd >= at) end = lineEnd + 1;
          else if (HIGH_SURROGATE.test(s[end - 1])) --end;  // a pair stays whole
        }
        pieces.push([at, end]);
        at = end;
      } while (at < s.length);
      for (let p = pieces.length - 1; p >= 0; --p) {
        const [start, end] = pieces[p];
        textChanged(this.cookie, from + start, s.slice(start, end));
      }
    }
  }
  // The core's answer to a change of the user's: `length` units from `from` become `s`, with no
  // undo step of its own (part of the user's, else outside the history) and not reported back.
  replace(from, length, s) {
    this.view.dispatch({
      changes: { from, to: from + length, insert: s },
      annotations: this.answerJoins ? fromProgram.of(ANSWER)
                                    : [Transaction.addToHistory.of(false), fromProgram.of(true)],
    });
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
      annotations: [Transaction.addToHistory.of(false), fromProgram.of(true)],
      effects: this.undo.reconfigure([]),
    });
    this.view.dispatch({ effects: this.undo.reconfigure(undoHistory()) });
  }
  append(s) {
    const end = this.doc.length;
    this.view.dispatch({
      changes: { from: end, insert: s },
      selection: EditorSelection.cursor(end + s.length),
      scrollIntoView: true,
      annotations: [Transaction.addToHistory.of(false), fromProgram.of(true)],
    });
  }
  setStyle(wordWrap, horizontal, vertical) {
    this.wrapping = wordWrap;
    this.view.dispatch({ effects: this.wrap.reconfigure(wordWrap ? EditorView.lineWrapping : []) });
    this.element.classList.toggle("ui-hscroll", horizontal);
    this.element.classList.toggle("ui-vscroll", vertical);
  }
  destroy() {
    this.view.destroy();
    this.element.remove();
  }
}
