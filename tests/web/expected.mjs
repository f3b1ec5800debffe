// expected.mjs: the table a press of Button1 writes, as the page tests and the web benchmark
// expect it (tests/common/expected-table.txt, the copy every language reads): each line 35
// characters, every line break one LF, as the text box gives its text to the clipboard.
import { readFileSync } from "node:fs";

export const [HEADING, SEPARATOR, ...ROWS] = readFileSync(
  new URL("../common/expected-table.txt", import.meta.url), "utf8").split("\n").slice(0, 6);

/// Each item followed by a line break.
export const lines = (...items) => items.map((item) => item + "\n").join("");
/// The four rows one press appends.
export const ROW_LINES = lines(...ROWS);
/// The whole text after the first press on a text without a separator.
export const FIRST_PRESS = lines(HEADING, SEPARATOR) + ROW_LINES;
