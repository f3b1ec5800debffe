// screenshot-web.mjs: redraws docs/screenshot-web.png: the page after two presses, in headless
// Chromium with the tests' fonts and the scroll bars shown.
//   node scripts/screenshot-web.mjs [build folder, default build/web]
import { serve } from "../tests/web/browser.mjs";
import { launchBrowser, openPage, press, settle } from "../tests/web/driver.mjs";

const buildDir = process.argv[2] ?? "build/web";
const server = await serve(buildDir);
const browser = await launchBrowser(buildDir, "chromium", { showScrollBars: true });
try {
  const page = await openPage(browser, `${server.url}site/FormatProbe.html`,
                              { viewport: { width: 440, height: 280 } });
  await press(page, " ");
  await press(page, " ");
  await settle(page);
  await page.screenshot({ path: "docs/screenshot-web.png" });
} finally {
  await browser.close();
  server.close();
}
