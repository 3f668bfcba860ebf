// The page's budgets, measured (not tests: scripts/measure-web.sh runs this and prints
// the figures for docs/performance.md):
//   - the size of build-web/site, plain and compressed with gzip -9;
//   - from opening the page to the first screen drawn, fresh browser contexts;
//   - from a key to its screen drawn, and to the next frame, over many keys;
//   - the processor time of a tab left idle at the diagram for 30 s (Chromium's own
//     TaskDuration metric).
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('./support.js');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const loads = Number(process.env.LOADS || 20);
const keyCount = Number(process.env.KEYS || 400);
const idleSeconds = Number(process.env.IDLE_SECONDS || 30);

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

function siteSize() {
  let plain = 0;
  let gzip = 0;
  const files = [];
  for (const name of fs.readdirSync(s.site).sort()) {
    const data = fs.readFileSync(path.join(s.site, name));
    const packed = zlib.gzipSync(data, { level: 9 }).length;
    plain += data.length;
    gzip += packed;
    files.push(`  ${name.padEnd(14)} ${String(data.length).padStart(8)} B  ${String(packed).padStart(8)} B gzip`);
  }
  return { plain, gzip, files };
}

async function throughStartUp(page) {
  const answers = [['There appears to be a Microsoft', 'x'], ['continue a saved game', 'n'],
                   ['Traffic report from previous shift', 'x'], ["Dispatcher's List", 'n']];
  for (const [text, key] of answers) {
    await s.waitForText(page, text);
    await page.keyboard.press(key);
  }
  await s.waitForText(page, 'Press space bar for movement');
}

(async () => {
  const size = siteSize();
  console.log(`site: ${size.plain} B (${(size.plain / 1024).toFixed(0)} KB), ` +
              `gzip -9: ${size.gzip} B (${(size.gzip / 1024).toFixed(0)} KB)`);
  console.log(size.files.join('\n'));

  const { server, url } = await s.serveSite();
  const browser = await s.launchChromium();
  try {
    // Opening to the first screen: the page's clock starts at the navigation.
    const firsts = [];
    for (let k = 0; k < loads; ++k) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 1280, height: 800 });
      await page.goto(url + '?seed=13');
      await page.waitForFunction(() => window.quillory && window.quillory.presents() > 0);
      firsts.push(await page.evaluate(() => window.quillory.firstPresentAt()));
      await context.close();
    }
    console.log(`first screen: median ${percentile(firsts, 50).toFixed(0)} ms, ` +
                `max ${Math.max(...firsts).toFixed(0)} ms over ${loads} fresh loads`);

    // Key to screen: D turns the diagram over (every cell drawn again), the heaviest key
    // of the game's screens.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(url + '?seed=13');
    await page.waitForFunction(() => window.quillory && window.quillory.presents() > 0);
    await throughStartUp(page);
    await page.evaluate(() => {
      window.latencies = { drawn: [], frame: [] };
      let keyAt = null;
      window.quillory.onKey((code, at) => { keyAt = at; });
      window.quillory.onPresent((now) => {
        if (keyAt === null) return;
        const at = keyAt;
        keyAt = null;
        window.latencies.drawn.push(now - at);
        requestAnimationFrame(() => window.latencies.frame.push(performance.now() - at));
      });
    });
    for (let k = 0; k < keyCount; ++k) {
      await page.keyboard.press('d');
      await sleep(25);
    }
    await sleep(200);
    const latencies = await page.evaluate(() => window.latencies);
    for (const [what, values] of Object.entries(latencies))
      console.log(`key to screen (${what === 'drawn' ? 'drawn' : 'next frame'}): ` +
                  `median ${percentile(values, 50).toFixed(2)} ms, p99 ${percentile(values, 99).toFixed(2)} ms, ` +
                  `max ${Math.max(...values).toFixed(2)} ms over ${values.length} keys`);

    // The tab left idle at the diagram, the shift's clock running at the slowest pace.
    await page.evaluate(() => { window.quillory.onKey(null); window.quillory.onPresent(null); });
    await sleep(1000);
    const before = await page.metrics();
    const presentsBefore = await page.evaluate(() => window.quillory.presents());
    await sleep(idleSeconds * 1000);
    const afterwards = await page.metrics();
    const presents = (await page.evaluate(() => window.quillory.presents())) - presentsBefore;
    const busy = afterwards.TaskDuration - before.TaskDuration;
    const wall = afterwards.Timestamp - before.Timestamp;
    console.log(`idle tab: ${(100 * busy / wall).toFixed(2)} % of one core over ${wall.toFixed(1)} s ` +
                `(TaskDuration ${(busy * 1000).toFixed(0)} ms, ${presents} screens presented)`);
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
