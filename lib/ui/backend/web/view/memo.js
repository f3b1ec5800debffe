// memo.js: the text box: a CodeMirror 6 view, which lays out only the lines on screen; every
// change it takes copied into the backend's mirror of its text in the program's memory (where
// the core reads it); every change the user makes reported to the core, whose answer comes back
// by replace(); the program's own changes outside the undo history. The view is made when the
// box joins the page, with the text and style the core gave it until then: made once whole, not
// changed by every property in turn (each change lays the view out anew, a start's largest cost).
import { Annotation, EditorSelection, EditorState, Compartment, Text, Transaction }
  from "@codemirror/state";
import { EditorView, keymap } from "@codemirror/view";
import { history } from "@codemirror/commands";

import { plainTextBoxKeys } from "./memo-keys.js";
import { module, reportKey, store, text } from "./program.js";

const encoder = new TextEncoder();
const SURROGATE = /[\uD800-\uDFFF]/;
const HIGH_SURROGATE = /[\uD800-\uDBFF]/;
// Units of a change copied into the mirror, and seen by the core, at a time: the program's
// memory, which never shrinks, grows by a piece, not by a pasted text.
const PIECE = 1 << 16;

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

// A text about to be pasted or dropped, as the text box takes it (every break its own, asked of
// the core piece by piece): it goes in as one transaction, with nothing left to answer. Pieces
// never end between a CR and its LF, and keep the program's memory the size of a piece.
function asTaken(cookie, s) {
  const parts = [];
  for (let at = 0; at < s.length;) {
    let end = Math.min(s.length, at + PIECE);
    if (end < s.length && s.charCodeAt(end - 1) === 13) ++end;
    const piece = s.slice(at, end);
    store(piece, module._uiweb_put_in_room(piece.length));
    const length = module._uiweb_put_in(cookie);
    parts.push(text(module._uiweb_put_in_text(), length));
    at = end;
  }
  return parts.join("");
}

// Copies a piece of a change into the mirror (the backend's): `removed` units from `at` became
// `s`, and the view now holds `breaks` line breaks. As UTF-8 where it can (the browser's encoder
// is several times faster than a copy unit by unit), else as UTF-16 (a surrogate unpaired would
// not survive UTF-8).
function copyEdit(mirror, at, removed, s, breaks) {
  const pointer = module._uiweb_memo_piece(mirror, s.length);
  let bytes = -1;
  if (!SURROGATE.test(s)) {
    bytes = encoder.encodeInto(s, module.HEAPU8.subarray(pointer, pointer + 3 * s.length + 2))
                   .written;
  } else {
    store(s, pointer);
  }
  module._uiweb_memo_edit(mirror, at, removed, s.length, bytes, breaks);
}

export class Memo {
  constructor(cookie, mirror) {
    this.cookie = cookie;
    this.mirror = mirror;
    this.element = document.createElement("div");
    this.element.className = "ui-memo";
    // The sunken edge is the frame's: the element itself may be smaller than the edge.
    this.frame = document.createElement("div");
    this.frame.className = "ui-memo-frame";
    this.wrap = new Compartment();
    this.undo = new Compartment();
    this.name = "";
    this.wrapping = false;
    // Until the view is made: its text, and where its caret goes.
    this.text = Text.empty;
    this.caret = 0;
    this.view = null;
    this.element.append(this.frame);
    // Keys reach the core before any of the view's own handlers (capture phase).
    this.element.addEventListener("keydown", (event) => reportKey(this, event, () => {
      this.view.dispatch(this.view.state.replaceSelection("\n"),
                         { scrollIntoView: true, userEvent: "input" });
    }), true);
  }
  // The box joins the page: the view is made, holding what the core gave it.
  realize() {
    if (this.view !== null) return;
    this.view = new EditorView({ state: this.newState(this.text, this.caret) });
    this.frame.append(this.view.dom);
    this.view.contentDOM.addEventListener("focus", () => module._uiweb_focused(this.cookie));
    this.view.dom.addEventListener("focus", () => this.view.contentDOM.focus());
  }
  newState(doc, caret) {
    return EditorState.create({
      doc,
      selection: EditorSelection.cursor(caret),
      extensions: [
        this.undo.of(undoHistory()),
        EditorView.clipboardInputFilter.of((s) => asTaken(this.cookie, s)),
        keymap.of(plainTextBoxKeys()),
        this.wrap.of(this.wrapping ? EditorView.lineWrapping : []),
        // The view writes its root's class attribute anew whenever its focus changes: a class
        // put there by hand would go, and the box with it. The root takes the focus it is given
        // (an assistive technology's focus action, a click on a scroll bar) and hands it to the
        // content, where the caret is.
        EditorView.editorAttributes.of({ class: "ui-memo-view", tabindex: "-1" }),
        // The text box for assistive technology is the element that holds the focus: the
        // editable content, named by the core. It is as tall as its text once that outgrows the
        // box (14,000 pixels at 1,000 lines), and those are its bounds then: a focused element
        // without the text box's name and role would be read as nothing. Its tab index says
        // what an editable element is anyway, a stop of Tab, to tools that read only the index
        // (the view scrolled by keys from there).
        EditorView.contentAttributes.of(() => ({
          role: "textbox", "aria-multiline": "true", "aria-label": this.name, tabindex: "0",
        })),
        EditorView.updateListener.of((update) => {
          if (!update.docChanged) return;
          this.mirrorChanges(update);
          this.reportChanges(update);
        }),
      ],
    });
  }
  get focusTarget() { return this.view?.contentDOM ?? this.element; }
  get doc() { return this.view?.state.doc ?? this.text; }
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
  // The mirror takes every change the view took, in order, the program's own too: the core
  // reads what the view holds.
  mirrorChanges(update) {
    for (const tr of update.transactions) {
      if (!tr.docChanged) continue;
      const breaks = tr.state.doc.lines - 1;
      // Each change in turn: those before it are in already, so it starts where the new
      // document has it, and takes out what the old one held.
      tr.changes.iterChanges((fromA, toA, fromB, _toB, inserted) => {
        this.mirrorEdit(fromB, toA - fromA, inserted, breaks);
      });
    }
  }
  // `removed` units from `at` of the mirror become `inserted` (a Text), in pieces; the text then
  // holds `breaks` line breaks.
  mirrorEdit(at, removed, inserted, breaks) {
    let done = 0;
    do {
      const end = Math.min(inserted.length, done + PIECE);
      copyEdit(this.mirror, at + done, removed, inserted.sliceString(done, end), breaks);
      removed = 0;
      done = end;
    } while (done < inserted.length);
  }
  // The program's own change before the view is made: the text and the mirror take it.
  editText(from, to, s) {
    const inserted = Text.of(s.split("\n"));
    this.text = this.text.replace(from, to, inserted);
    this.mirrorEdit(from, to - from, inserted, this.text.lines - 1);
  }
  // A range of the mirror goes to the core in pieces of whole lines where they are short
  // enough (a pair of surrogates kept whole), back to front as the ranges are.
  reportRanges(doc, ranges) {
    for (let r = ranges.length - 1; r >= 0; --r) {
      const [from, to] = ranges[r];
      const pieces = [];
      let at = from;
      do {
        let end = Math.min(to, at + PIECE);
        if (end < to) {
          const lineStart = doc.lineAt(end).from;  // just after the last break before `end`
          if (lineStart > at) end = lineStart;
          else if (HIGH_SURROGATE.test(doc.sliceString(end - 1, end))) --end;
        }
        pieces.push([at, end]);
        at = end;
      } while (at < to);
      for (let p = pieces.length - 1; p >= 0; --p) {
        const [start, end] = pieces[p];
        module._uiweb_text_changed(this.cookie, this.mirror, start, end - start);
      }
    }
  }
  // The core's answer to a change of the user's: `length` units from `from` become `s`, in one
  // transaction with no undo step of its own (part of the user's, else outside the history),
  // not reported back. True: it joined the user's step.
  replace(from, length, s) {
    const joins = this.answerJoins;
    this.view.dispatch({
      changes: { from, to: from + length, insert: s },
      annotations: joins ? fromProgram.of(ANSWER)
                         : [Transaction.addToHistory.of(false), fromProgram.of(true)],
    });
    return joins;
  }
  // The caret, nothing selected, at `at`, scrolled into view.
  setCaret(at) {
    this.view.dispatch({ selection: EditorSelection.cursor(Math.min(at, this.doc.length)),
                         scrollIntoView: true });
  }
  // A new text starts a new undo history, as a native text box's does: the history is taken
  // out with the old text and put back empty, in two transactions that the view takes as one
  // update. The caret goes to the start.
  setText(s) {
    if (this.view === null) {
      this.editText(0, this.text.length, s);
      this.caret = 0;
      return;
    }
    const replaced = this.view.state.update({
      changes: { from: 0, to: this.doc.length, insert: s },
      selection: EditorSelection.cursor(0),
      scrollIntoView: true,
      annotations: [Transaction.addToHistory.of(false), fromProgram.of(true)],
      effects: this.undo.reconfigure([]),
    });
    this.view.dispatch([
      replaced, replaced.state.update({ effects: this.undo.reconfigure(undoHistory()) })]);
  }
  append(s) {
    const end = this.doc.length;
    if (this.view === null) {
      this.editText(end, end, s);
      this.caret = this.text.length;
      return;
    }
    this.view.dispatch({
      changes: { from: end, insert: s },
      selection: EditorSelection.cursor(end + s.length),
      scrollIntoView: true,
      annotations: [Transaction.addToHistory.of(false), fromProgram.of(true)],
    });
  }
  setStyle(wordWrap, horizontal, vertical) {
    if (this.view !== null && wordWrap !== this.wrapping) {
      this.view.dispatch({
        effects: this.wrap.reconfigure(wordWrap ? EditorView.lineWrapping : []),
      });
    }
    this.wrapping = wordWrap;
    this.element.classList.toggle("ui-hscroll", horizontal);
    this.element.classList.toggle("ui-vscroll", vertical);
  }
  destroy() {
    this.view?.destroy();
    this.element.remove();
  }
}
