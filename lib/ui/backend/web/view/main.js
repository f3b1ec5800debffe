// main.js: the page's script as it ships: the backend's view, reachable by the program's module.
import { publish, view } from "./page.js";

publish(view);
