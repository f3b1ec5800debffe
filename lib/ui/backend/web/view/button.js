// button.js: the push button: a <button> whose keys, clicks and focus go to the core.
import { module, reportKey } from "./program.js";

export class Button {
  constructor(cookie) {
    this.cookie = cookie;
    this.element = document.createElement("button");
    this.element.type = "button";
    this.element.className = "ui-button";
    this.element.addEventListener("keydown", (event) => reportKey(this, event));
    this.element.addEventListener("click", () => module._uiweb_clicked(this.cookie));
    this.element.addEventListener("focus", () => module._uiweb_focused(this.cookie));
  }
  get focusTarget() { return this.element; }
  setCaption(s) { this.element.textContent = s; }
  destroy() { this.element.remove(); }
}
