// What the page's tests and measurements share: a static server for the site on a free
// loopback port, Debian's Chromium, the page opened at a seed, and the native game.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { execFileSync, spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.QUILLORY_SITE || path.join(root, 'build-web', 'site');
const nativeGame = process.env.QUILLORY_NATIVE || path.join(root, 'build', 'quillory');
const boardServer = process.env.QUILLORY_SERVER_PROGRAM || path.join(root, 'build', 'src', 'server', 'quillory-server');
const screenTool = process.env.QUILLORY_SCREEN_TOOL || path.join(root, 'build-web', 'record-screen');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves the site's files, and nothing outside it, on 127.0.0.1 at a free port.
function serveSite() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    if (!/^[A-Za-z0-9._-]+$/.test(name) || name.startsWith('.')) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(path.join(site, name), (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

// The board's server serving the site at /play, on 127.0.0.1 at a free port with a test
// clock and a database of its own in a fresh folder. Its stop() ends it whatever happens:
// SIGTERM, then SIGKILL after a grace period; it is killed too if the tests' process exits
// first.
async function startBoard() {
  const folder = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'quillory-board-'));
  const child = spawn(boardServer, ['--test-clock', '--site', site, '--listen', '127.0.0.1:0',
                                    '--db', path.join(folder, 'board.db')],
                      { stdio: ['ignore', 'pipe', fs.openSync(path.join(folder, 'server.log'), 'a')] });
  const killOnExit = () => child.kill('SIGKILL');
  process.on('exit', killOnExit);
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
      await exited;
      clearTimeout(timer);
    }
    process.removeListener('exit', killOnExit);
    fs.rmSync(folder, { recursive: true, force: true });
  };
  try {
    const port = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('the board did not start: ' + text)), 20000);
      child.once('error', reject);
      child.once('exit', () => reject(new Error('the board exited: ' + text)));
      child.stdout.on('data', (chunk) => {
        text += chunk;
        const match = /listening on http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
        if (match) {
          clearTimeout(timer);
          resolve(Number(match[1]));
        }
      });
    });
    child.stdout.resume();
    return { url: `http://127.0.0.1:${port}/`, stop, log: () => fs.readFileSync(path.join(folder, 'server.log'), 'utf8') };
  } catch (error) {
    await stop();
    throw error;
  }
}

function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.QUILLORY_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--mute-audio', '--disable-dev-shm-usage'],
  });
}

// A fresh page (storage of its own: a new browser context) at 1280 x 800.
async function openPage(browser, url, { context, waitForScreen = true } = {}) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(url);
  if (waitForScreen) await page.waitForFunction(() => window.quillory && window.quillory.presents() > 0);
  return { page, context: ctx };
}

// Waits until the game waits for input and has drawn the text.
async function waitForText(page, text, timeout = 10000) {
  await page.waitForFunction(
    (t) => window.quillory.screenText().includes(t) && window.quillory.waiting(),
    { timeout, polling: 20 }, text);
}

// Waits until the game has stopped at a wait for input after what was given.
async function settle(page) {
  await page.waitForFunction(() => window.quillory.waiting(), { polling: 10 });
}

// The native game's screen at the end of a record: its 25 rows of text, then its colours
// as the page gives them (screenColours).
function nativeScreenAtEnd(recordText) {
  const file = path.join(fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'quillory-')), 'page.rec');
  fs.writeFileSync(file, recordText);
  try {
    const out = execFileSync(screenTool, [file], { encoding: 'utf8' });
    const lines = out.split('\n');
    return { text: lines.slice(0, 25).join('\n'), colours: lines.slice(25, 50).join('\n') };
  } finally {
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
  }
}

// `quillory --replay FILE --check` of the native game, its summary without the Record line
// (which names the file).
function nativeCheck(recordText) {
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'quillory-'));
  const file = path.join(dir, 'page.rec');
  fs.writeFileSync(file, recordText);
  try {
    return withoutRecordLine(execFileSync(nativeGame, ['--replay', file, '--check'], { encoding: 'utf8' }));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function withoutRecordLine(summary) {
  return summary.split('\n').filter((l) => !l.startsWith('Record:') && !l.startsWith('Report:')).join('\n');
}

module.exports = {
  root, site, nativeGame, boardServer, serveSite, startBoard, launchChromium, openPage, waitForText, settle,
  nativeScreenAtEnd, nativeCheck, withoutRecordLine,
};
