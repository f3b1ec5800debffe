// start.pre.js: linked into every page's program (--pre-js): the program starts once the page's
// script has run (the two load side by side, and either may be ready first: the page's says so
// with the event "ui-view") and the page's own face has loaded (UiWebView.fontsReady), so that
// its layout measures that face.
Module["preRun"] = [].concat(Module["preRun"] || [], () => {
  addRunDependency("ui-view");
  const ready = () => UiWebView.fontsReady.then(() => removeRunDependency("ui-view"));
  if (typeof UiWebView !== "undefined") ready();
  else addEventListener("ui-view", ready, { once: true });
});
