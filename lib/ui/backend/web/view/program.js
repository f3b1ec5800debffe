// program.js: the page's side of the program's module: its memory (strings over as UTF-16
// units) and the core's entry points (uiweb_*) that raw events go to; the core decides.

// The core's key codes (ui::Key) and modifier bits (ui::KeyModifier).
// ui::Key and ui::KeyModifier: the keys and modifiers the core decides on, reported raw.
const KEYS = {
  Enter: 0, " ": 1, Spacebar: 1, Escape: 2, Esc: 2, Tab: 3,
  ArrowLeft: 5, Left: 5, ArrowRight: 6, Right: 6, ArrowUp: 7, Up: 7, ArrowDown: 8, Down: 8,
};
const KEY_OTHER = 4;
const SHIFT = 1, CTRL = 2, ALT = 4, META = 8;
// The core's answers (ui::KeyAnswer).
const ANSWER_NATIVE = 0, ANSWER_LINE_BREAK = 1;
export const ANSWER_PRESS = 3;

/// The program's Emscripten module, once it has connected.
export let module = null;
export function connect(m) { module = m; }

// On a Mac the command key plays Ctrl's role (the core decides what that means).
export function commandKeyPlaysCtrl() {
  const platform = navigator.userAgentData?.platform ?? navigator.platform ?? "";
  return /^mac/i.test(platform);
}

// UTF-16 units from the program's memory as they are: a decoder would replace a lone surrogate.
export function text(pointer, length) {
  const heap = module.HEAPU16;
  const start = pointer >>> 1;
  let s = "";
  for (let at = 0; at < length; at += 8192) {
    s += String.fromCharCode.apply(null, heap.subarray(start + at, start + Math.min(length, at + 8192)));
  }
  return s;
}

// Writes `s` as UTF-16 into the program's memory at `pointer`.
export function store(s, pointer) {
  const heap = module.HEAPU16;
  const start = pointer >>> 1;
  for (let i = 0; i < s.length; ++i) heap[start + i] = s.charCodeAt(i);
}

function modifiers(event) {
  return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) |
         (event.metaKey ? META : 0);
}

// What the key types without Shift, for a caption's marked letter: taken from the key's place
// (Option changes the character on a Mac); 0 where it types no letter or digit.
function character(event) {
  const code = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(event.code ?? "");
  if (code) return (code[1] ?? code[2]).toLowerCase().charCodeAt(0);
  return event.key?.length === 1 ? event.key.toLowerCase().codePointAt(0) : 0;
}

// Reports a key to the core and answers the core's answer (ui::KeyAnswer); the browser handles
// the key itself only where that is Native. A press (ANSWER_PRESS) is the button's to carry out.
export function reportKey(object, event, lineBreak) {
  if (event.isComposing) return ANSWER_NATIVE;  // an input method's keys are its own
  const key = KEYS[event.key] ?? KEY_OTHER;
  const answer = module._uiweb_key(object.cookie, key, modifiers(event), character(event));
  if (answer === ANSWER_NATIVE) return answer;
  event.preventDefault();
  event.stopPropagation();
  if (answer === ANSWER_LINE_BREAK) lineBreak?.();
  return answer;
}
