// The game in headless Chromium: the page played by keys and by mouse, its screens
// compared cell for cell with the native game's given the same seed and keys, its records
// replayed natively, native records replayed in the page, a saved game continued after a
// reload, and the record downloaded.
//   node --test web/tests/   (after scripts/build-web.sh and the native build in build/)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { after, before, describe, test } = require('node:test');
const s = require('./support.js');

const CONTINUE = 'Do you want to continue a saved game (Y/N) ?';
const LIST_OFFER = "Do you want to create a Dispatcher's List file (Y/N) ?";
const MOVEMENT = 'Press space bar for movement';
const SAVE_OFFER = 'Do you want to save your present position (Y/N) ?';

let server;
let url;
let browser;

before(async () => {
  ({ server, url } = await s.serveSite());
  browser = await s.launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// The page's screen while it waits, checked against the native game run on the page's
// own record to the same point: every character and every colour.
async function expectNativeScreen(page, what) {
  const handle = await page.waitForFunction(() => window.quillory.snapshot(), { polling: 10 });
  const shot = await handle.jsonValue();
  const native = s.nativeScreenAtEnd(shot.record);
  assert.equal(shot.text, native.text, `the characters of ${what}`);
  assert.equal(shot.colours, native.colours, `the colours of ${what}`);
  return shot;
}

async function press(page, key) {
  await page.keyboard.press(key);
}

async function clickCell(page, column, row) {
  const at = await page.evaluate((c, r) => window.quillory.cellCentre(c, r), column, row);
  await page.mouse.click(at.x, at.y);
}

async function typeText(page, text) {
  for (const ch of text) await page.keyboard.press(ch);
}

function row(text, n) {
  return text.split('\n')[n - 1];
}

describe('the page plays the game', () => {
  let context;
  let page;

  before(async () => {
    ({ page, context } = await s.openPage(browser, url + '?seed=13'));
  });
  after(async () => {
    if (context) await context.close();
  });

  test('the start-up, answered by keys, shows the native screens', async () => {
    await s.waitForText(page, 'There appears to be a Microsoft');
    await expectNativeScreen(page, 'the mouse notice');
    await press(page, 'x');
    await s.waitForText(page, CONTINUE);
    await expectNativeScreen(page, 'the question of a saved game');
    await press(page, 'n');
    await s.waitForText(page, 'Traffic report from previous shift');
    await expectNativeScreen(page, 'the traffic report');
    await press(page, 'x');
    await s.waitForText(page, LIST_OFFER);
    await press(page, 'n');
    await s.waitForText(page, MOVEMENT);
    await expectNativeScreen(page, 'the east diagram at the start');
  });

  test('a move by mouse: SU1 to TE1', async () => {
    await clickCell(page, 62, 5);
    await s.waitForText(page, 'Move to:');
    const shot = await expectNativeScreen(page, 'the move dialogue after a click on SU1');
    assert.match(row(shot.text, 22), /^← 1-57 : passenger/);
    await clickCell(page, 45, 5);
    await s.waitForText(page, MOVEMENT);
    await expectNativeScreen(page, 'the diagram after the move by mouse');
  });

  test('a move by keys: TE2 to SU2', async () => {
    await press(page, 'Space');
    await s.waitForText(page, 'Move from:');
    await typeText(page, 'te2');
    await press(page, 'Enter');
    await s.waitForText(page, 'Move to:');
    const shot = await expectNativeScreen(page, 'the move dialogue after TE2 typed');
    assert.match(row(shot.text, 22), /^→ 1-808: manifest/);
    await typeText(page, 'su2');
    await press(page, 'Enter');
    await s.waitForText(page, MOVEMENT);
    await expectNativeScreen(page, 'the diagram after the move by keys');
  });

  test('the other diagram by key and the Ctrl and function keys as a terminal gives them', async () => {
    await press(page, 'd');
    await s.waitForText(page, 'Bakersfield BSP');
    await expectNativeScreen(page, 'the west diagram');
    await page.keyboard.down('Control');
    await press(page, 's');
    await page.keyboard.up('Control');
    await press(page, 'F5');
    await press(page, 'ArrowUp');
    await press(page, 'D');
    await s.waitForText(page, 'Summit');
    await expectNativeScreen(page, 'the east diagram again');
  });

  let summary;
  test('a shift saved with Q ends with its summary, and its record replays natively to it', async () => {
    for (const key of ['+', '+', '+']) await press(page, key);
    await page.waitForFunction(() => /Time now: 00(0[4-9]|[1-9])/.test(window.quillory.screenText()),
                               { timeout: 20000 });
    await press(page, 'q');
    await s.waitForText(page, SAVE_OFFER);
    await press(page, 'y');
    await s.waitForText(page, 'Press Q to finish');
    const record = await page.evaluate(() => window.quillory.recordText());
    await press(page, 'q');
    await page.waitForFunction(() => window.quillory.summary() !== '');
    summary = await page.evaluate(() => window.quillory.summary());
    assert.match(summary, /^Shift 13, 0000 to \d{4}\nNot rated: quit at \d{4}\n/);
    const finished = await page.evaluate(() => window.quillory.recordText());
    assert.ok(finished.startsWith(record.slice(0, 200)), 'the same record to its end');
    assert.equal(s.nativeCheck(finished), s.withoutRecordLine(summary));
    const report = await page.evaluate(() => {
      const key = Object.keys(localStorage).find((k) => k.startsWith('quillory/report/'));
      return key ? localStorage.getItem(key) : '';
    });
    assert.match(report, /^<!DOCTYPE html>/i, 'the shift report is kept');
  });

  test('the record downloads, and the download replays natively to the same summary', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-download-'));
    try {
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {
        behavior: 'allow', downloadPath: folder, browserContextId: context.id,
      });
      await page.click('#download-record');
      const deadline = Date.now() + 10000;
      let files = [];
      while (Date.now() < deadline) {
        files = fs.readdirSync(folder).filter((f) => f.endsWith('.rec'));
        if (files.length > 0) break;
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.equal(files.length, 1, 'one record downloaded');
      assert.match(files[0], /^\d{4}-\d\d-\d\d-\d{4}\.rec$/);
      const text = fs.readFileSync(path.join(folder, files[0]), 'utf8');
      assert.equal(s.nativeCheck(text), s.withoutRecordLine(summary));
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });

  test('after a reload the saved game continues where it stopped', async () => {
    const stoppedAt = summary.match(/ to (\d{4})/)[1];
    await page.reload();
    await page.waitForFunction(() => window.quillory && window.quillory.presents() > 0);
    await s.waitForText(page, 'There appears to be a Microsoft');
    await press(page, 'x');
    await s.waitForText(page, CONTINUE);
    await press(page, 'y');
    await s.waitForText(page, 'Traffic report from previous shift');
    await press(page, 'x');
    await s.waitForText(page, MOVEMENT);
    const shot = await expectNativeScreen(page, 'the continued game');
    assert.match(row(shot.text, 1), new RegExp(`Time now: ${stoppedAt}`));
    assert.match(shot.record, /^(\d+ )?r ok "QT41\.SAV" /m, 'the saved game was read from the storage');
  });
});

describe('the files download and upload', () => {
  test('a saved game downloaded from one browser and uploaded into another continues there', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-download-'));
    const first = await s.openPage(browser, url + '?seed=21');
    const second = await s.openPage(browser, url + '?seed=22');
    try {
      let page = first.page;
      await s.waitForText(page, 'There appears to be a Microsoft');
      for (const [text, key] of [['There appears', 'x'], [CONTINUE, 'n'], ['Traffic report', 'x'],
                                 [LIST_OFFER, 'n'], [MOVEMENT, 'q'], [SAVE_OFFER, 'y'],
                                 ['Press Q to finish', 'q']]) {
        await s.waitForText(page, text);
        await press(page, key);
      }
      await page.waitForFunction(() => window.quillory.summary() !== '');
      const saved = await page.evaluate(() => localStorage.getItem('quillory/file/QT41.SAV'));
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {
        behavior: 'allow', downloadPath: folder, browserContextId: first.context.id,
      });
      await page.click('#files-button');
      const [button] = await page.$$('xpath/.//tr[td[1]="QT41.SAV"]//button');
      await button.click();
      const file = path.join(folder, 'QT41.SAV');
      for (let k = 0; k < 200 && !fs.existsSync(file); ++k) await new Promise((r) => setTimeout(r, 50));
      assert.equal(fs.readFileSync(file, 'latin1'), saved, 'the download is the stored file, byte for byte');

      page = second.page;
      await s.waitForText(page, 'There appears to be a Microsoft');
      await page.click('#files-button');
      const [chooser] = await Promise.all([
        page.waitForFileChooser(),
        page.click('xpath/.//button[text()="Upload a file of the game"]'),
      ]);
      await chooser.accept([file]);
      await page.waitForFunction(() => localStorage.getItem('quillory/file/QT41.SAV') !== null);
      await press(page, 'x');
      await s.waitForText(page, CONTINUE);
      await press(page, 'y');
      await s.waitForText(page, 'Traffic report from previous shift');
      await press(page, 'x');
      // Saved at the start of the shift, the game may offer the Dispatcher's List again.
      await page.waitForFunction((a, b) => window.quillory.waiting() &&
                                 [a, b].some((t) => window.quillory.screenText().includes(t)),
                                 { polling: 10 }, MOVEMENT, LIST_OFFER);
      if ((await page.evaluate(() => window.quillory.screenText())).includes(LIST_OFFER)) {
        await press(page, 'n');
        await s.waitForText(page, MOVEMENT);
      }
      const shot = await expectNativeScreen(page, 'the uploaded game continued');
      assert.match(shot.record, /^(\d+ )?r ok "QT41\.SAV" /m);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
      await first.context.close();
      await second.context.close();
    }
  });
});

describe('one game: native records replay in the page', () => {
  test('whole shifts dispatched natively replay in the page to the same summaries', async () => {
    const { page, context } = await s.openPage(browser, url + '?seed=1');
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-native-'));
    try {
      for (const seed of ['11', '1965', '18446744073709551615']) {
        const file = path.join(folder, `${seed}.rec`);
        execFileSync(s.nativeGame, ['--autopilot', '--seed', seed, '--check', '--record', file]);
        const text = fs.readFileSync(file, 'utf8');
        const native = s.nativeCheck(text);
        const inPage = await page.evaluate((t) => window.quillory.checkRecord(t), text);
        assert.equal(s.withoutRecordLine(inPage), native, `seed ${seed}`);
        assert.match(native, new RegExp(`^Shift ${seed}, 0000 to 1200\n`));
      }
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
      await context.close();
    }
  });

  test('a native record watched in the page at full speed comes to the same summary', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-native-'));
    const context = await browser.createBrowserContext();
    try {
      const file = path.join(folder, 'watched.rec');
      execFileSync(s.nativeGame, ['--autopilot', '--seed', '7', '--check', '--record', file]);
      const text = fs.readFileSync(file, 'utf8');
      const page = await context.newPage();
      await page.setViewport({ width: 1280, height: 800 });
      await page.goto(url);
      await page.evaluate((t) => {
        sessionStorage.setItem('quillory/replay', t);
        sessionStorage.setItem('quillory/replay-name', 'watched.rec');
      }, text);
      await page.goto(url + '?replay');
      await page.waitForFunction(() => window.quillory && window.quillory.presents() > 0);
      for (let k = 0; k < 8; ++k) await press(page, '+');  // as fast as the page takes it
      await page.waitForFunction(() => window.quillory.summary() !== '', { timeout: 120000, polling: 100 });
      const summary = await page.evaluate(() => window.quillory.summary());
      assert.equal(s.withoutRecordLine(summary), s.nativeCheck(text));
      assert.match(await page.evaluate(() => window.quillory.screenText()), /The record ends here/);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
      await context.close();
    }
  });

  test('a record that does not fit the game is refused in the page as natively', async () => {
    const { page, context } = await s.openPage(browser, url);
    try {
      const answer = await page.evaluate(() => window.quillory.checkRecord('not a record\n'));
      assert.match(answer, /^quillory: \/check\.rec: line 1: /);
    } finally {
      await context.close();
    }
  });
});

describe('the page at a seed', () => {
  test('the page fetches nothing from elsewhere', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      const requests = [];
      page.on('request', (request) => requests.push(request.url()));
      await page.goto(url + '?seed=5');
      await page.waitForFunction(() => window.quillory && window.quillory.presents() > 0);
      await s.waitForText(page, 'There appears to be a Microsoft');
      assert.ok(requests.length >= 4, requests.join(' '));
      for (const address of requests)
        assert.ok(address.startsWith(url) || address.startsWith('data:'), `fetched ${address}`);
    } finally {
      await context.close();
    }
  });

  test('seeds are decimal text, never a JavaScript number', async () => {
    const { page, context } = await s.openPage(browser, url + '?seed=18446744073709551615');
    try {
      await page.waitForFunction(() => window.quillory.recordText().includes('\n'));
      const record = await page.evaluate(() => window.quillory.recordText());
      assert.match(record, /^seed 18446744073709551615$/m);
    } finally {
      await context.close();
    }
  });

  test('a seed that is no number is refused with the command line\'s reason', async () => {
    const { context, page } = await s.openPage(browser, url + '?seed=12x', { waitForScreen: false });
    try {
      await page.waitForFunction(() => document.getElementById('panel').hidden === false);
      const text = await page.$eval('#panel-body', (e) => e.textContent);
      assert.match(text, /--seed needs a non-negative whole number, not '12x'/);
    } finally {
      await context.close();
    }
  });
});

describe("the game's files in the browser's storage", () => {
  // A page whose storage holds these files before the game starts.
  async function pageWithFiles(files, query = '?seed=13') {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.evaluateOnNewDocument((entries) => {
      if (sessionStorage.getItem('quillory-test-seeded')) return;
      sessionStorage.setItem('quillory-test-seeded', '1');
      for (const [name, text] of entries) localStorage.setItem('quillory/file/' + name, text);
    }, Object.entries(files));
    await page.goto(url + query);
    await page.waitForFunction(() => window.quillory && window.quillory.presents() > 0);
    return { page, context };
  }

  async function startUp(page, continueAnswer) {
    await s.waitForText(page, 'There appears to be a Microsoft');
    await press(page, 'x');
    await s.waitForText(page, CONTINUE);
    await press(page, continueAnswer);
  }

  test('a damaged saved game is refused as on disk', async () => {
    const { page, context } = await pageWithFiles({ 'QT41.SAV': '   70 Revised     27 Nov 1997\r\nnot a saved game\r\n' });
    try {
      await startUp(page, 'y');
      await page.waitForFunction(
        () => window.quillory.screenText().includes('Saved file is damaged - starting a new game'));
      await s.waitForText(page, 'Traffic report from previous shift');
      await expectNativeScreen(page, 'the new shift after the damaged saved game');
    } finally {
      await context.close();
    }
  });

  test('a save that the full storage refuses leaves the old file as it was', async () => {
    const old = 'the saved game before\r\n';
    const { page, context } = await pageWithFiles({ 'QT41.SAV': old });
    try {
      await startUp(page, 'n');
      await s.waitForText(page, 'Traffic report from previous shift');
      await press(page, 'x');
      await s.waitForText(page, LIST_OFFER);
      await press(page, 'n');
      await s.waitForText(page, MOVEMENT);
      // Everything the origin may keep, taken up.
      await page.evaluate(() => {
        let size = 1 << 20;
        for (let k = 0; size >= 1; ++k) {
          try {
            localStorage.setItem('filler/' + k, 'x'.repeat(size));
          } catch (e) {
            size = Math.floor(size / 2);
          }
        }
      });
      await press(page, 'q');
      await s.waitForText(page, SAVE_OFFER);
      await press(page, 'y');
      await page.waitForFunction((offer) => window.quillory.snapshot() &&
                                 !window.quillory.screenText().includes(offer),
                                 { polling: 10 }, SAVE_OFFER);
      const shot = await expectNativeScreen(page, 'the save refused');
      assert.match(shot.record, /^(\d+ )?f failed "QT41\.SAV"/m, 'the game was told the write failed');
      const kept = await page.evaluate(() => localStorage.getItem('quillory/file/QT41.SAV'));
      assert.equal(kept, old);
    } finally {
      await context.close();
    }
  });
});

describe('the page in the window', () => {
  test('the screen fits the window and is drawn again when it changes', async () => {
    const { page, context } = await s.openPage(browser, url + '?seed=13');
    try {
      await s.waitForText(page, 'There appears to be a Microsoft');
      const sizes = [];
      for (const [width, height] of [[1280, 800], [700, 420], [1920, 1080]]) {
        await page.setViewport({ width, height });
        await page.waitForFunction((w) => window.innerWidth === w, {}, width);
        // The page fits the screen to the window on its resize event, which may come a frame
        // after the window has its new size.
        await page.waitForFunction((w, h) => {
          const r = document.querySelector('#screen').getBoundingClientRect();
          return r.width <= w && r.bottom <= h &&
                 (r.width >= w * 0.85 || r.height >= (h - 30) * 0.85);
        }, { timeout: 5000 }, width, height).catch(() => {});
        const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
        assert.ok(box.width <= width && box.bottom <= height, `the screen inside ${width} x ${height}`);
        assert.ok(box.width >= width * 0.85 || box.height >= (height - 30) * 0.85,
                  `the screen fills ${width} x ${height}: ${box.width} x ${box.height}`);
        sizes.push(box.width);
      }
      assert.ok(sizes[1] < sizes[0] && sizes[0] < sizes[2], 'the cells scale with the window');
      await expectNativeScreen(page, 'the screen after the resizes');
    } finally {
      await context.close();
    }
  });
});

describe("the board's daily shift, played in the page that the board serves", () => {
  const haveBoard = fs.existsSync(s.boardServer);
  let board;
  let context;
  let page;

  before(async () => {
    if (haveBoard) board = await s.startBoard();
  });
  after(async () => {
    if (context) await context.close();
    if (board) await board.stop();
  });

  async function api(method, where, { key, body } = {}) {
    const headers = { 'Content-Type': 'application/json' };
    if (key) headers.Authorization = 'Bearer ' + key;
    const response = await fetch(new URL(where, board.url), { method, headers, body });
    const bytes = Buffer.from(await response.arrayBuffer());
    return { status: response.status, type: response.headers.get('content-type'), bytes, text: bytes.toString('utf8') };
  }

  test('the server serves the site at /play by its file names alone', { skip: !haveBoard && 'no quillory-server in build/' }, async () => {
    const types = {
      '/play/': 'text/html', '/play/index.html': 'text/html', '/play/page.js': 'text/javascript',
      '/play/page.css': 'text/css', '/play/quillory.js': 'text/javascript', '/play/quillory.wasm': 'application/wasm',
    };
    for (const [where, type] of Object.entries(types)) {
      const got = await api('GET', where);
      assert.equal(got.status, 200, where);
      assert.ok(got.type.startsWith(type), `${where}: ${got.type}`);
      const file = where === '/play/' ? 'index.html' : where.slice(6);
      assert.ok(got.bytes.equals(fs.readFileSync(path.join(s.site, file))), `${where}: the site's file`);
    }
    const redirect = await fetch(new URL('/play', board.url), { redirect: 'manual' });
    assert.equal(redirect.status, 301);
    assert.equal(redirect.headers.get('location'), '/play/');
    for (const where of ['/play/board.db', '/play/..%2fboard.db', '/play/site/', '/play/page.js/', '/play/.page.js', '/play/index.htm']) {
      assert.equal((await api('GET', where)).status, 404, where);
    }
  });

  test('a name, the day\'s ticket, a few minutes and Q: the record is sent, ranked, and replays natively',
       { skip: !haveBoard && 'no quillory-server in build/', timeout: 180000 }, async () => {
    ({ page, context } = await s.openPage(browser, board.url + 'play/', { waitForScreen: false }));
    await page.waitForSelector('#board-name', { visible: true });
    await page.type('#board-name', ' bad ');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /Not taken: a name on the board does not begin or end with a space/
      .test(document.getElementById('panel').textContent));
    await page.evaluate(() => { document.getElementById('board-name').value = ''; });
    await page.type('#board-name', 'Page Player');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.quillory.presents() > 0, { timeout: 20000 });

    // The daily shift asks nothing at its start: past the mouse notice, straight to the diagram.
    const deadline = Date.now() + 20000;
    for (;;) {
      const bottom = row(await page.evaluate(() => window.quillory.screenText()), 24);
      assert.doesNotMatch(bottom, /\(Y\/N\)/, 'the daily shift asks nothing at its start');
      if (bottom.startsWith(MOVEMENT)) break;
      if (bottom.includes('Press any key') && (await page.evaluate(() => window.quillory.waiting())))
        await press(page, 'x');
      assert.ok(Date.now() < deadline, 'no diagram');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }

    for (let k = 0; k < 6; ++k) await press(page, '+');
    await page.waitForFunction(() => /Time now: 0003/.test(window.quillory.screenText().split('\n')[0]),
                               { timeout: 120000 });
    await press(page, 'q');
    await s.waitForText(page, SAVE_OFFER);
    await press(page, 'n');
    await s.waitForText(page, 'Press Q to finish');
    await press(page, 'q');
    await page.waitForFunction(() => window.quillory.board() !== '', { timeout: 30000 });
    const answer = await page.evaluate(() => window.quillory.board());
    assert.equal(answer, 'Board: rank 1 of 1', board.log());
    assert.equal(await page.$eval('#status', (e) => e.textContent), answer);

    const summary = await page.evaluate(() => window.quillory.summary());
    const day = /\(daily shift of (\d{4}-\d{2}-\d{2})\)/.exec(summary.split('\n')[0]);
    assert.ok(day, summary);
    const days = JSON.parse((await api('GET', `/api/v1/days/${day[1]}`)).text);
    assert.equal(days.entries.length, 1);
    assert.equal(days.entries[0].name, 'Page Player');
    assert.equal(days.entries[0].rank, 1);

    // The record is the terminal's daily record: version 2, the day and the ticket, and the
    // seed of the ticket as the server gives it, digit for digit.
    const record = await page.evaluate(() => window.quillory.recordText());
    const lines = record.split('\n');
    assert.equal(lines[0], 'quillory record 2');
    assert.ok(lines.includes(`daily ${day[1]}`));
    const key = await page.evaluate(() => localStorage.getItem('quillory/player/key'));
    assert.match(key, /^[0-9a-f]{64}$/);
    const ticket = JSON.parse((await api('POST', '/api/v1/tickets', { key, body: JSON.stringify({ name: 'Page Player' }) })).text);
    assert.ok(lines.includes(`seed ${ticket.seed}`), `seed ${ticket.seed} in\n${lines.slice(0, 10).join('\n')}`);
    assert.ok(lines.includes(`ticket ${ticket.ticket}`));
    // The native check says the ticket too; the page's board line stands in its place.
    assert.equal(s.nativeCheck(record), s.withoutRecordLine(summary) + `Ticket: ${ticket.ticket}\n`);
  });

  test('a name that is another key\'s is asked for again with the board\'s reason',
       { skip: !haveBoard && 'no quillory-server in build/' }, async () => {
    const other = await s.openPage(browser, board.url + 'play/', { waitForScreen: false });
    try {
      await other.page.waitForSelector('#board-name', { visible: true });
      await other.page.type('#board-name', 'PAGE player');
      await other.page.keyboard.press('Enter');
      await other.page.waitForFunction(
        () => /belongs to another player: choose another name/.test(document.getElementById('panel').textContent));
      assert.equal(await other.page.evaluate(() => window.quillory.presents()), 0, 'no game before a ticket');
      await other.page.evaluate(() => { document.getElementById('board-name').value = ''; });
      await other.page.type('#board-name', 'Second');
      await other.page.keyboard.press('Enter');
      await other.page.waitForFunction(() => window.quillory.presents() > 0, { timeout: 20000 });
      assert.equal(await other.page.evaluate(() => localStorage.getItem('quillory/player/name')), 'Second');
    } finally {
      await other.context.close();
    }
  });
});
