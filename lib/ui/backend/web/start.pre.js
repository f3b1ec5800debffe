// start.pre.js: linked into every page's program (--pre-js): the program starts once the page's
// own face has loaded (UiWebView.fontsReady), so that its layout measures that face.
Module["preRun"] = [].concat(Module["preRun"] || [], () => {
  if (typeof UiWebView === "undefined") return;
  addRunDependency("ui-fonts");
  UiWebView.fontsReady.then(() => removeRunDependency("ui-fonts"));
});
