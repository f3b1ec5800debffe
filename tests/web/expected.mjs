// expected.mjs: the table a press of Button1 writes, as the page tests and the web benchmark
// expect it (the browser's copy of tests/common/ExpectedTable.h): each line 35 characters, every
// line break one LF, as the text box gives its text to the clipboard.
export const HEADING = "format text    12345678901234567890";
export const SEPARATOR = "-".repeat(35);
export const ROWS = [
  "%d             12345               ",
  "%d%d           1234512345          ",
  "%d%d%d         123451234512345     ",
  "%d %d  %d      12345 12345  12345  ",
];

/// Each item followed by a line break.
export const lines = (...items) => items.map((item) => item + "\n").join("");
/// The four rows one press appends.
export const ROW_LINES = lines(...ROWS);
/// The whole text after the first press on a text without a separator.
export const FIRST_PRESS = lines(HEADING, SEPARATOR) + ROW_LINES;
