// screenshot-web.mjs: redraws docs/screenshot-web.png: the page after two presses, in headless
// Chromium with the tests' fonts and the scroll bars shown.
//   node scripts/screenshot-web.mjs [build folder, default build/web]
import { launch, open, serve, settle } from "../tests/web/browser.mjs";

const buildDir = process.argv[2] ?? "build/web";
const server = await serve(buildDir);
const browser = await launch(buildDir, { showScrollBars: true });
try {
  const page = await open(browser, `${server.url}site/FormatProbe.html`,
                          { viewport: { width: 440, height: 280 } });
  await page.keyboard.press("Space");
  await page.keyboard.press("Space");
  await settle(page);
  await page.screenshot({ path: "docs/screenshot-web.png" });
} finally {
  await browser.close();
  server.close();
}
