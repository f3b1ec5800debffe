// automation.js: the page's script for tests only (never shipped): the same view, with what
// automation and the conformance tables reach the native objects by, and a mark where the
// program has started.
import { objects, publish, view } from "./page.js";
import { Window } from "./window.js";

// The object behind a control or window of the core, by its cookie.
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

view.started = () => {
  performance.mark("ui-ready");
  document.documentElement.dataset.uiReady = "true";
};

publish(view);
