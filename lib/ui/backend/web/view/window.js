// window.js: the window element of a form: its caption (which moves it), its client area (whose
// corner resizes it), kept within reach of the page whatever the viewport. Both drags take the
// mouse's main button, a finger or a pen.
import { module } from "./program.js";

// The viewport in CSS pixels, less any scroll bars.
export function viewportSize() {
  return [document.documentElement.clientWidth, document.documentElement.clientHeight];
}

// The stacking order of the windows: the one activated last is in front.
let frontmost = 0;

// The page's main landmark, where its windows are (made with the first).
function desktop() {
  let main = document.querySelector("main.ui-desktop");
  if (main === null) {
    main = document.createElement("main");
    main.className = "ui-desktop";
    document.body.append(main);
  }
  return main;
}

// Follows the drag that `down` (a pointerdown on `element`) starts: `move` with each position of
// that pointer until it is released, the browser takes the gesture over (pointercancel) or the
// capture is lost otherwise. Other buttons than the main one (a mouse's right) drag nothing.
function drag(element, down, move) {
  if (down.button !== 0 || !down.isPrimary) return;
  element.setPointerCapture(down.pointerId);
  const follow = (event) => {
    if (event.pointerId === down.pointerId) move(event);
  };
  const end = (event) => {
    if (event.pointerId !== down.pointerId) return;
    element.removeEventListener("pointermove", follow);
    for (const type of ENDS) element.removeEventListener(type, end);
  };
  element.addEventListener("pointermove", follow);
  for (const type of ENDS) element.addEventListener(type, end);
}
const ENDS = ["pointerup", "pointercancel", "lostpointercapture"];

export class Window {
  constructor(cookie) {
    this.cookie = cookie;
    this.element = document.createElement("div");
    this.element.className = "ui-window";
    this.element.style.visibility = "hidden";
    this.caption = document.createElement("div");
    this.caption.className = "ui-caption";
    this.caption.id = `ui-caption-${cookie}`;
    this.client = document.createElement("div");
    this.client.className = "ui-client";
    // The size grip over the client area's bottom right corner, above the controls there.
    this.grip = document.createElement("div");
    this.grip.className = "ui-grip";
    this.element.setAttribute("role", "region");
    this.element.setAttribute("aria-labelledby", this.caption.id);
    this.element.append(this.caption, this.client, this.grip);
    this.main = false;
    this.width = -1;
    this.height = -1;
    // A click on the window itself, not on a control, activates it and keeps the focus where
    // it is, as clicking a window's background does.
    this.element.addEventListener("mousedown", (event) => {
      if ([this.element, this.client, this.caption, this.grip].includes(event.target)) {
        event.preventDefault();
        module._uiweb_activated(this.cookie);
      }
    });
    // The caption moves the window, and stays inside the page while it does.
    this.caption.addEventListener("pointerdown", (down) => {
      const startX = down.clientX - this.element.offsetLeft;
      const startY = down.clientY - this.element.offsetTop;
      drag(this.caption, down, (event) => {
        const [width, height] = viewportSize();
        const captionBottom = this.caption.offsetTop + this.caption.offsetHeight +
                              this.element.clientTop;
        this.place(event.clientX - startX, event.clientY - startY,
                   width - this.element.offsetWidth, height - captionBottom);
      });
    });
    // The grip resizes the client area; the core hears of the new size from the resize
    // observer (checkSize) and lays the controls out anew.
    this.grip.addEventListener("pointerdown", (down) => {
      const width = this.client.clientWidth - down.clientX;
      const height = this.client.clientHeight - down.clientY;
      drag(this.grip, down, (event) => {
        this.client.style.width = `${width + event.clientX}px`;
        this.client.style.height = `${height + event.clientY}px`;
      });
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
    if (!this.shown || this.element.classList.contains("ui-maximized")) return;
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
      module._uiweb_resized(this.cookie, w, h);
    }
  }
  realize() {
    if (!this.element.isConnected) desktop().append(this.element);
    // The user may resize the client area by its corner; the core lays the controls out anew.
    this.observer ??= new ResizeObserver(() => this.checkSize());
    this.observer.observe(this.client);
    if (this.onViewport === undefined) {
      this.onViewport = () => this.keepReachable();
      window.addEventListener("resize", this.onViewport);
    }
  }
  // The program's main window: its caption is the page's title, and its heading.
  makeMain() {
    this.main = true;
    this.caption.setAttribute("role", "heading");
    this.caption.setAttribute("aria-level", "1");
    document.title = this.caption.textContent;
  }
  toFront() {
    this.element.style.zIndex = String(++frontmost);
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
