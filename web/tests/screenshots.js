// The pictures of the page for the README: the east and the west diagram of seed 13 a few
// minutes into the shift, in Chromium at 1280 x 800, as docs/web-east.png and
// docs/web-west.png.
//   NODE_PATH=build-web/node/node_modules node web/tests/screenshots.js
'use strict';

const path = require('node:path');
const s = require('./support.js');

// Just after blinking text (a train waiting for orders) has come back on.
async function blinkingTextShown(page) {
  await page.waitForFunction(() => !window.quillory.blinkShown(), { polling: 5 });
  await page.waitForFunction(() => window.quillory.blinkShown(), { polling: 5 });
}

(async () => {
  const { server, url } = await s.serveSite();
  const browser = await s.launchChromium();
  try {
    const { page } = await s.openPage(browser, url + '?seed=13');
    const answers = [['There appears to be a Microsoft', 'x'], ['continue a saved game', 'n'],
                     ['Traffic report from previous shift', 'x'], ["Dispatcher's List", 'n']];
    for (const [text, key] of answers) {
      await s.waitForText(page, text);
      await page.keyboard.press(key);
    }
    await s.waitForText(page, 'Press space bar for movement');
    for (const key of [' ', 't', 'e', '2', 'Enter', 's', 'u', '2', 'Enter', '+', '+', '+'])
      await page.keyboard.press(key);
    await page.waitForFunction(() => /Time now: 0012/.test(window.quillory.screenText()),
                               { timeout: 30000 });
    for (const key of ['-', '-', '-', '-', '-', '-']) await page.keyboard.press(key);
    await s.settle(page);
    await blinkingTextShown(page);
    await page.screenshot({ path: path.join(s.root, 'docs', 'web-east.png') });
    await page.keyboard.press('d');
    await s.waitForText(page, 'Bakersfield BSP');
    await blinkingTextShown(page);
    await page.screenshot({ path: path.join(s.root, 'docs', 'web-west.png') });
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
