// measure.js: what only the browser can measure for the core: the height of "0" in a font,
// whether a face is there, its advances, whether it draws a script; and fonts applied to
// elements as the core chose them.
import { module } from "./program.js";

/// The page's own proportional face (page/ui-sans.woff, beside the page): the backend draws
/// every proportional face with it, so the window has the same size on every machine and in
/// every browser. Its line box is set here, not left to each engine's reading of the font's
/// tables (Chromium and Firefox differ): DejaVu Sans's ascent 1901 and descent 483 of 2048.
export const PAGE_FACE = "ui-sans";
const pageFace = typeof FontFace === "undefined" ? null : new FontFace(
  PAGE_FACE, 'url("ui-sans.woff") format("woff")',
  { ascentOverride: "92.822266%", descentOverride: "23.583984%", lineGapOverride: "0%" });
/// Settles once the page's face has loaded (or failed to: the browser's sans-serif stands in);
/// the program starts after it (start.pre.js), so that every measure is of that face.
export const fontsReady = pageFace === null ? Promise.resolve() : (() => {
  document.fonts.add(pageFace);
  return pageFace.load().then(() => undefined, () => undefined);
})();

function cssFamily(face, anyFixedPitch) {
  if (anyFixedPitch) return "monospace";
  // Absent faces fall to the page's sans-serif face, as a desktop falls to its default.
  return `"${face.replace(/["\\]/g, "\\$&")}", sans-serif`;
}

export function applyFont(element, f) {
  element.style.fontFamily = cssFamily(f.face, f.anyFixedPitch);
  element.style.fontSize = `${f.pixels}px`;
  element.style.fontWeight = f.bold ? "bold" : "normal";
  element.style.fontStyle = f.italic ? "italic" : "normal";
  element.style.textDecoration =
    [f.underline ? "underline" : "", f.strikeOut ? "line-through" : ""].join(" ").trim() || "none";
  element.style.color = f.color;
}

let canvas = null;
let contextFont = "";
function context() {
  canvas ??= document.createElement("canvas");
  return canvas.getContext("2d");
}

// The font is set only when it changes: the browser parses and looks up a font each time it is
// set, which costs more than a measure (a face's advances are a measure per character).
function width(font, s) {
  const ctx = context();
  if (font !== contextFont) {
    ctx.font = font;
    contextFont = font;
  }
  return ctx.measureText(s).width;
}

// Height of "0" laid out in a font (the line box, not the ink), in CSS pixels.
export function zeroHeight(face, anyFixedPitch, pixels) {
  const probe = document.createElement("span");
  probe.textContent = "0";
  probe.style.cssText = "position:absolute;visibility:hidden;line-height:normal;" +
                        "white-space:pre;display:inline-block";
  applyFont(probe, { face, anyFixedPitch, pixels, color: "black" });
  document.body.append(probe);
  const height = Math.round(probe.getBoundingClientRect().height);
  probe.remove();
  return height;
}
// What the browser makes of a face: whether it is there (it changes the measure of text
// against two different generic faces), the advances of `probe` at `pixels`, and whether
// it draws a sample of the asked script itself.
export function matchFont(face, anyFixedPitch, probe, pixels, sample, advances) {
  const family = cssFamily(face, anyFixedPitch);
  let present = anyFixedPitch;
  if (!present) {
    // One difference tells; each face the browser measures first costs it a load.
    const quoted = family.slice(0, family.lastIndexOf(","));
    const size = `${pixels}px `;
    present = ["monospace", "serif"].some((generic) =>
      width(size + quoted + ", " + generic, probe) !== width(size + generic, probe));
  }
  const font = `${pixels}px ${present ? family : "sans-serif"}`;
  const heap = module.HEAPF64;
  for (let i = 0; i < probe.length; ++i) heap[(advances >>> 3) + i] = width(font, probe[i]);
  let covers = false;
  if (present && sample !== "") {
    const quoted = family.slice(0, family.lastIndexOf(","));
    covers = width(`${pixels}px ${quoted}, monospace`, sample) ===
             width(`${pixels}px ${quoted}, serif`, sample);
  }
  return (present ? 1 : 0) | (covers ? 2 : 0);
}
