// main.js: the page's script as it ships: the backend's view, reachable by the program's module.
import { view } from "./page.js";

globalThis.UiWebView = view;
