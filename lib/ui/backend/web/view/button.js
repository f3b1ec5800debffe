// button.js: the push button: a <button> whose keys, clicks and focus go to the core. It acts on
// no key of its own (a browser's button clicks itself on Space and Enter): a press by a key is
// the core's answer, shown down until the key is released.
import { ANSWER_PRESS, module, reportKey } from "./program.js";

// The keys a browser's button would act on itself.
const ACTIVATING = new Set([" ", "Enter"]);

export class Button {
  constructor(cookie) {
    this.cookie = cookie;
    this.pressedBy = null;  // the key holding the button down for the core's press
    this.element = document.createElement("button");
    this.element.type = "button";
    this.element.className = "ui-button";
    this.element.addEventListener("keydown", (event) => {
      const answer = reportKey(this, event);
      if (ACTIVATING.has(event.key)) event.preventDefault();
      if (answer === ANSWER_PRESS && this.pressedBy === null) {
        this.pressedBy = event.key;
        this.element.classList.add("ui-down");
      }
    });
    this.element.addEventListener("keyup", (event) => {
      if (ACTIVATING.has(event.key)) event.preventDefault();
      if (event.key !== this.pressedBy) return;
      this.release();
      module._uiweb_clicked(this.cookie);
    });
    // A key holding the button down presses nothing once the focus has gone.
    this.element.addEventListener("blur", () => this.release());
    // The mouse's click, or an assistive technology's press.
    this.element.addEventListener("click", () => module._uiweb_clicked(this.cookie));
    this.element.addEventListener("focus", () => module._uiweb_focused(this.cookie));
  }
  get focusTarget() { return this.element; }
  release() {
    this.pressedBy = null;
    this.element.classList.remove("ui-down");
  }
  // The caption as the core shows it: its text, the character at `underlined` underlined (-1:
  // none), which Alt presses it with.
  setCaption(s, underlined) {
    this.element.replaceChildren();
    this.element.removeAttribute("aria-keyshortcuts");
    if (underlined < 0 || underlined >= s.length) {
      this.element.textContent = s;
      return;
    }
    const end = underlined + (s.codePointAt(underlined) > 0xFFFF ? 2 : 1);
    const letter = document.createElement("u");
    letter.textContent = s.slice(underlined, end);
    this.element.append(s.slice(0, underlined), letter, s.slice(end));
    this.element.setAttribute("aria-keyshortcuts", `Alt+${letter.textContent.toUpperCase()}`);
  }
  destroy() { this.element.remove(); }
}
