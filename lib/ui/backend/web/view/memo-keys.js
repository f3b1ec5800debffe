// memo-keys.js: the keys the text view takes itself: a plain multi-line text box's, as on the
// desktop, and no others. Enter, Tab and the other keys the core decides reach the core first
// (memo.js); cut, copy and paste are the browser's own. The view library's default key map is a
// code editor's (a line moved, copied, deleted or indented by a key): those keys leave the text
// as it is here, as they do in a desktop text box.
import {
  cursorCharLeft, cursorCharRight, cursorDocEnd, cursorDocStart, cursorGroupLeft,
  cursorGroupRight, cursorLineBoundaryBackward, cursorLineBoundaryForward, cursorLineBoundaryLeft,
  cursorLineBoundaryRight, cursorLineDown, cursorLineEnd, cursorLineStart, cursorLineUp,
  cursorPageDown, cursorPageUp, deleteGroupBackward, deleteGroupForward, deleteLineBoundaryBackward, deleteLineBoundaryForward, deleteToLineEnd, redo,
  selectAll, selectCharLeft, selectCharRight, selectDocEnd, selectDocStart, selectGroupLeft,
  selectGroupRight, selectLineBoundaryBackward, selectLineBoundaryForward, selectLineBoundaryLeft,
  selectLineBoundaryRight, selectLineDown, selectLineEnd, selectLineStart, selectLineUp,
  selectPageDown, selectPageUp, splitLine, transposeChars, undo,
} from "@codemirror/commands";
import { EditorSelection, findClusterBreak } from "@codemirror/state";

// Backspace (forward false) and Delete: the selection, else the character before or after the
// caret (a whole cluster: a pair of surrogates, a letter with its marks), or the line break
// there. One character, as in a desktop text box: the view library's own Backspace takes a
// whole indentation unit of spaces at once.
function deleteCharacter(forward) {
  return (view) => {
    const { state } = view;
    const update = state.changeByRange((range) => {
      if (!range.empty) {
        return { changes: { from: range.from, to: range.to }, range: EditorSelection.cursor(range.from) };
      }
      const line = state.doc.lineAt(range.head);
      let target = findClusterBreak(line.text, range.head - line.from, forward, forward) + line.from;
      if (target === range.head) {
        if (forward ? line.to < state.doc.length : line.from > 0) target += forward ? 1 : -1;
      }
      const from = Math.min(range.head, target);
      return { changes: { from, to: Math.max(range.head, target) }, range: EditorSelection.cursor(from) };
    });
    if (!update.changes.empty) {
      view.dispatch(state.update(update, {
        scrollIntoView: true, userEvent: forward ? "delete.forward" : "delete.backward",
      }));
    }
    return true;
  };
}
const deleteCharacterBackward = deleteCharacter(false);
const deleteCharacterForward = deleteCharacter(true);

// Each row: the key on Windows and Linux, the key on a Mac (null: none there), what it does, and
// what it does with Shift held (extends the selection). A Mac's command key plays Ctrl's role
// and Option moves by words.
const KEYS = [
  ["ArrowLeft", "ArrowLeft", cursorCharLeft, selectCharLeft],
  ["ArrowRight", "ArrowRight", cursorCharRight, selectCharRight],
  ["ArrowUp", "ArrowUp", cursorLineUp, selectLineUp],
  ["ArrowDown", "ArrowDown", cursorLineDown, selectLineDown],
  ["Ctrl-ArrowLeft", "Alt-ArrowLeft", cursorGroupLeft, selectGroupLeft],
  ["Ctrl-ArrowRight", "Alt-ArrowRight", cursorGroupRight, selectGroupRight],
  // A desktop text box takes Ctrl+Up and Ctrl+Down as Up and Down.
  ["Ctrl-ArrowUp", null, cursorLineUp, selectLineUp],
  ["Ctrl-ArrowDown", null, cursorLineDown, selectLineDown],
  [null, "Cmd-ArrowLeft", cursorLineBoundaryLeft, selectLineBoundaryLeft],
  [null, "Cmd-ArrowRight", cursorLineBoundaryRight, selectLineBoundaryRight],
  [null, "Cmd-ArrowUp", cursorDocStart, selectDocStart],
  [null, "Cmd-ArrowDown", cursorDocEnd, selectDocEnd],
  ["Home", "Home", cursorLineBoundaryBackward, selectLineBoundaryBackward],
  ["End", "End", cursorLineBoundaryForward, selectLineBoundaryForward],
  ["Ctrl-Home", "Cmd-Home", cursorDocStart, selectDocStart],
  ["Ctrl-End", "Cmd-End", cursorDocEnd, selectDocEnd],
  ["PageUp", "PageUp", cursorPageUp, selectPageUp],
  ["PageDown", "PageDown", cursorPageDown, selectPageDown],
  ["Backspace", "Backspace", deleteCharacterBackward, deleteCharacterBackward],
  ["Delete", "Delete", deleteCharacterForward, undefined],
  ["Ctrl-Backspace", "Alt-Backspace", deleteGroupBackward, undefined],
  ["Ctrl-Delete", "Alt-Delete", deleteGroupForward, undefined],
  [null, "Cmd-Backspace", deleteLineBoundaryBackward, undefined],
  [null, "Cmd-Delete", deleteLineBoundaryForward, undefined],
  ["Ctrl-a", "Cmd-a", selectAll, undefined],
  ["Ctrl-z", "Cmd-z", undo, undefined],
  ["Ctrl-y", null, redo, undefined],
  ["Ctrl-Shift-z", "Cmd-Shift-z", redo, undefined],
  // A Mac's text boxes also take these Emacs keys.
  [null, "Ctrl-b", cursorCharLeft, selectCharLeft],
  [null, "Ctrl-f", cursorCharRight, selectCharRight],
  [null, "Ctrl-p", cursorLineUp, selectLineUp],
  [null, "Ctrl-n", cursorLineDown, selectLineDown],
  [null, "Ctrl-a", cursorLineStart, selectLineStart],
  [null, "Ctrl-e", cursorLineEnd, selectLineEnd],
  [null, "Ctrl-d", deleteCharacterForward, undefined],
  [null, "Ctrl-h", deleteCharacterBackward, undefined],
  [null, "Ctrl-k", deleteToLineEnd, undefined],
  [null, "Ctrl-o", splitLine, undefined],
  [null, "Ctrl-t", transposeChars, undefined],
  [null, "Ctrl-v", cursorPageDown, selectPageDown],
];

/// The text view's key map (CodeMirror key bindings, each for Windows and Linux or for a Mac):
/// the caret and selection keys, deleting by character and by word, select all, undo and redo.
export function plainTextBoxKeys() {
  const bindings = [];
  for (const [pc, mac, run, shift] of KEYS) {
    if (pc !== null) bindings.push({ win: pc, linux: pc, run, shift, preventDefault: true });
    if (mac !== null) bindings.push({ mac, run, shift, preventDefault: true });
  }
  return bindings;
}
