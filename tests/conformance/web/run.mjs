// run.mjs: runs a conformance test program of the browser backend in headless Chromium.
//   node run.mjs <build folder> <program .js> [arguments...]
// The program's page (<program>.html beside it) gets the arguments as its query; its output is
// printed here and its exit code is this script's.
import { relative, resolve } from "node:path";

import { serve } from "../../web/browser.mjs";
import { launchBrowser } from "../../web/driver.mjs";

const [buildDir, program, ...args] = process.argv.slice(2);
const page = relative(resolve(buildDir), resolve(program)).replace(/\.js$/, ".html");
const server = await serve(buildDir);
const browser = await launchBrowser(buildDir, "chromium");
let code = 1;
try {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1024, height: 768 });
  tab.on("console", (message) => console.log(message.text()));
  // An error the program did not catch ends the run: it would never finish.
  const failed = new Promise((_, fail) => tab.on("pageerror", (error) =>
    fail(new Error(`page error: ${error.message ?? error}`))));
  await tab.goto(`${server.url}${page}?${args.map(encodeURIComponent).join("&")}`);
  await Promise.race([
    tab.waitForFunction(() => window.programExitCode !== undefined, { timeout: 90000 }),
    failed]);
  code = await tab.evaluate(() => window.programExitCode);
} catch (error) {
  console.log(`the program did not finish: ${error.message}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
