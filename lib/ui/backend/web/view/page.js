// page.js: the page side of the browser backend: the controls' objects by id and what the C++
// backend (WebBackend.cpp) calls, through the global UiWebView (main.js); raw DOM events go back
// to the core's entry points exported by the program (uiweb_*), which decide. What each draws is
// in its own file: window.js, button.js, memo.js (the text view), box.js (the message box),
// measure.js (what only the browser measures).
import { messageBox } from "./box.js";
import { Button } from "./button.js";
import { applyFont, fontsReady, matchFont, zeroHeight } from "./measure.js";
import { Memo } from "./memo.js";
import { commandKeyPlaysCtrl, connect, module, text } from "./program.js";
import { viewportSize, Window } from "./window.js";

/// id -> native object
export const objects = new Map();
let nextId = 1;

function add(object) {
  const id = nextId++;
  objects.set(id, object);
  return id;
}

/// Makes `view` the page's (the global UiWebView) for the program's module, which loads side by
/// side with this script and may be ready first: it waits for the event "ui-view" then.
export function publish(view) {
  globalThis.UiWebView = view;
  dispatchEvent(new Event("ui-view"));
}

// ---- what the C++ backend calls

export const view = {
  connect,
  commandKeyPlaysCtrl,
  text,
  fontsReady,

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
  createMemo(cookie, mirror, parent) {
    const memo = new Memo(cookie, mirror);
    memo.parent = objects.get(parent);
    return add(memo);
  },
  destroy(id) {
    objects.get(id)?.destroy();
    objects.delete(id);
  },
  realize(id) {
    const object = objects.get(id);
    if (object instanceof Window) {
      object.realize();
      return;
    }
    object.realize?.();
    if (!object.element.isConnected) object.parent.client.append(object.element);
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
    if (object instanceof Memo) object.view?.dispatch({});  // the label is re-read
  },
  setCaption(id, s, underlined) { objects.get(id).setCaption(s, underlined); },
  setColor(id, css) { objects.get(id).client.style.background = css; },
  setClientSize(id, w, h) { objects.get(id).setClientSize(w, h); },
  setMain(id) {
    const main = objects.get(id);
    if (!main.main) {
      // The page getting the focus back is the main window being activated where the window
      // held the focus when the page lost it. Focus that left by Tab (for the browser's own
      // stops) comes back where the browser's Tab puts it, which reports itself.
      let held = false;
      window.addEventListener("blur", () => {
        held = main.element.contains(document.activeElement);
      });
      window.addEventListener("focus", () => {
        if (objects.has(id) && held) module._uiweb_activated(main.cookie);
      });
      // The page going away (closed, reloaded, left for another) asks to close the main window;
      // the core decides what that ends, and the browser takes the page down after it. A tab
      // merely hidden (visibilitychange) is no close: the user comes back to the program.
      window.addEventListener("pagehide", () => {
        if (objects.has(id)) module._uiweb_close_requested(main.cookie);
      });
    }
    main.makeMain();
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
    form.element.classList.toggle("ui-maximized", maximized);
    form.element.style.visibility = "visible";
    form.shown = true;
  },
  visible(id) { return objects.get(id)?.shown === true; },
  activate(id) { objects.get(id).toFront(); },
  focus(id) { objects.get(id).focusTarget.focus({ preventScroll: true }); },
  focused(id) {
    const target = objects.get(id).focusTarget;
    return document.activeElement === target || target.contains(document.activeElement);
  },

  // Text view primitives: lengths in UTF-16 units, every break one LF. The backend reads the
  // text from its mirror, which the view keeps current.
  memoSetText(id, s) { objects.get(id).setText(s); },
  memoAppend(id, s) { objects.get(id).append(s); },
  memoReplace(id, from, length, s) { return objects.get(id).replace(from, length, s) ? 1 : 0; },
  memoSetCaret(id, at) { objects.get(id).setCaret(at); },
  memoSetStyle(id, wordWrap, horizontal, vertical) {
    objects.get(id).setStyle(wordWrap, horizontal, vertical);
  },

  zeroHeight,
  matchFont,

  viewport: viewportSize,
  // The page's path; a folder's address serves its index.html.
  pagePath() {
    const path = decodeURIComponent(location.pathname);
    return path === "" || path.endsWith("/") ? `${path}index.html` : path;
  },
  messageBox(ownerId, title, message, words) {
    messageBox(title, message, words, ownerId, () => module._uiweb_box_closed());
  },
  // Where an error could not be shown in a box: the console, in the program's name (the page's
  // application-name).
  beep() {
    const name = document.querySelector('meta[name="application-name"]')?.content ??
                 document.title;
    console.error(`${name}: an error could not be shown`);
  },

  // The program has shown its window and waits for the user (what a test bundle hooks).
  started() {},
};
