// The page's side of the game: draws the game's 80 x 25 cells, takes keys and presses as a
// terminal gives them, sounds the tones, keeps the game's files in the browser's storage,
// and offers the records, the report and the files for download. The game itself is the
// same C++ as in the terminal, compiled to WebAssembly (quillory.js, quillory.wasm); it
// calls the functions of `Module.web` below.
'use strict';

(function () {
  const COLUMNS = 80;
  const ROWS = 25;

  // Key codes of the game (src/platform/platform.h).
  const KEY = { CtrlA: 1, Backspace: 8, Enter: 13, CtrlS: 19, Esc: 27, NoCommand: 0x100 };

  // The PC text palette: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
  // 7 light grey, and the same bright from 8 on.
  const PALETTE = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
  ];
  const BLINK_HALF_PERIOD_MS = 500;
  const FONT = '"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", monospace';

  // ---- the screen

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const chars = new Uint32Array(COLUMNS * ROWS).fill(32);
  const looks = new Uint8Array(COLUMNS * ROWS).fill(7);
  const cursor = { column: 1, row: 1, visible: false };
  let drawnCursor = null;  // the cell index where the cursor was drawn
  let cellWidth = 8;
  let cellHeight = 16;
  let blinkVisible = true;
  let blinkTimer = 0;
  let blinkingCells = false;
  let blinkChangedAt = 0;
  let presents = 0;
  let firstPresentAt = 0;  // since the page was opened
  let presentListener = null;  // measurements: called at the end of every present
  let lastPresentAt = 0;

  function fit() {
    const area = document.getElementById('screen-area');
    const width = Math.max(area.clientWidth, COLUMNS * 4);
    const height = Math.max(area.clientHeight, ROWS * 8);
    // Cells twice as high as wide, as large as the window allows.
    cellHeight = Math.max(8, Math.floor(Math.min(height / ROWS, (2 * width) / COLUMNS)));
    cellWidth = Math.max(4, Math.floor(Math.min(width / COLUMNS, cellHeight / 2)));
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = COLUMNS * cellWidth + 'px';
    canvas.style.height = ROWS * cellHeight + 'px';
    canvas.width = Math.round(COLUMNS * cellWidth * ratio);
    canvas.height = Math.round(ROWS * cellHeight * ratio);
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    const size = Math.floor(Math.min(cellHeight * 0.78, cellWidth / 0.6));
    context.font = size + 'px ' + FONT;
    context.textBaseline = 'middle';
    context.textAlign = 'center';
    drawAll();
  }

  // The light box-drawing characters as the lines they are made of: up, down, left, right.
  const BOX = {
    0x2500: [0, 0, 1, 1], 0x2502: [1, 1, 0, 0], 0x250c: [0, 1, 0, 1], 0x2510: [0, 1, 1, 0],
    0x2514: [1, 0, 0, 1], 0x2518: [1, 0, 1, 0], 0x251c: [1, 1, 0, 1], 0x2524: [1, 1, 1, 0],
    0x252c: [0, 1, 1, 1], 0x2534: [1, 0, 1, 1], 0x253c: [1, 1, 1, 1],
  };

  // Draws the lines and blocks as shapes that fill the cell to its edges, so that they
  // join their neighbours as in a good terminal; everything else as text.
  function drawGlyph(ch, x, y) {
    const box = BOX[ch];
    if (box) {
      const thick = Math.max(1, Math.round(cellWidth / 8));
      const cx = x + Math.floor((cellWidth - thick) / 2);
      const cy = y + Math.floor((cellHeight - thick) / 2);
      if (box[0]) context.fillRect(cx, y, thick, cy - y + thick);
      if (box[1]) context.fillRect(cx, cy, thick, y + cellHeight - cy);
      if (box[2]) context.fillRect(x, cy, cx - x + thick, thick);
      if (box[3]) context.fillRect(cx, cy, x + cellWidth - cx, thick);
      return;
    }
    if (ch === 0x2588) {  // full block
      context.fillRect(x, y, cellWidth, cellHeight);
      return;
    }
    if (ch === 0x25a0) {  // the small square of the character set
      const side = Math.round(cellWidth * 0.75);
      context.fillRect(x + Math.floor((cellWidth - side) / 2),
                       y + Math.floor((cellHeight - side) / 2), side, side);
      return;
    }
    if (ch === 32 || ch < 32) return;
    context.fillText(String.fromCodePoint(ch), x + cellWidth / 2, y + cellHeight / 2 + 1);
  }

  function drawCell(k) {
    const x = (k % COLUMNS) * cellWidth;
    const y = Math.floor(k / COLUMNS) * cellHeight;
    const look = looks[k];
    context.fillStyle = PALETTE[(look >> 4) & 7];
    context.fillRect(x, y, cellWidth, cellHeight);
    if ((look & 0x80) && !blinkVisible) return;
    context.fillStyle = PALETTE[look & 15];
    drawGlyph(chars[k], x, y);
  }

  function cursorIndex() {
    if (!cursor.visible) return null;
    const column = Math.min(Math.max(cursor.column, 1), COLUMNS);
    const row = Math.min(Math.max(cursor.row, 1), ROWS);
    return (row - 1) * COLUMNS + column - 1;
  }

  function drawCursor() {
    drawnCursor = cursorIndex();
    if (drawnCursor === null) return;
    const x = (drawnCursor % COLUMNS) * cellWidth;
    const y = Math.floor(drawnCursor / COLUMNS) * cellHeight;
    const height = Math.max(2, Math.round(cellHeight / 8));
    context.fillStyle = PALETTE[looks[drawnCursor] & 15];
    context.fillRect(x, y + cellHeight - height - 1, cellWidth, height);
  }

  function drawAll() {
    for (let k = 0; k < COLUMNS * ROWS; ++k) drawCell(k);
    drawCursor();
  }

  function scheduleBlink() {
    if (blinkTimer) return;
    if (!blinkingCells) {
      blinkVisible = true;
      return;
    }
    const now = performance.now();
    const due = BLINK_HALF_PERIOD_MS - (now % BLINK_HALF_PERIOD_MS);
    blinkTimer = setTimeout(() => {
      blinkTimer = 0;
      blinkVisible = Math.floor(performance.now() / BLINK_HALF_PERIOD_MS) % 2 === 0;
      blinkChangedAt = performance.now();
      for (let k = 0; k < COLUMNS * ROWS; ++k) if (looks[k] & 0x80) drawCell(k);
      drawCursor();
      scheduleBlink();
    }, due + 1);
  }

  // The game shows a screen: the cells that changed are drawn again.
  function present(charsAt, looksAt, column, row, cursorVisible) {
    const newChars = HEAPU32.subarray(charsAt >> 2, (charsAt >> 2) + COLUMNS * ROWS);
    const newLooks = HEAPU8.subarray(looksAt, looksAt + COLUMNS * ROWS);
    const oldCursor = drawnCursor;
    cursor.column = column;
    cursor.row = row;
    cursor.visible = cursorVisible !== 0;
    let blinking = false;
    for (let k = 0; k < COLUMNS * ROWS; ++k) {
      const look = newLooks[k];
      if (look & 0x80) blinking = true;
      if (chars[k] !== newChars[k] || looks[k] !== look || k === oldCursor) {
        chars[k] = newChars[k];
        looks[k] = look;
        drawCell(k);
      }
    }
    drawCursor();
    blinkingCells = blinking;
    scheduleBlink();
    ++presents;
    lastPresentAt = performance.now();
    if (presents === 1) firstPresentAt = lastPresentAt;
    if (presentListener) presentListener(lastPresentAt);
  }

  // The screen as 25 lines of text, as a terminal shows it.
  function screenText() {
    const lines = [];
    for (let r = 0; r < ROWS; ++r) {
      let line = '';
      for (let c = 0; c < COLUMNS; ++c) {
        const ch = chars[r * COLUMNS + c];
        line += ch < 32 ? ' ' : String.fromCodePoint(ch);
      }
      lines.push(line);
    }
    return lines.join('\n');
  }

  // The colours of every cell, a line per row: two hexadecimal digits per cell, the text
  // colour, then the background with 8 added for blinking text.
  function screenColours() {
    const lines = [];
    for (let r = 0; r < ROWS; ++r) {
      let line = '';
      for (let c = 0; c < COLUMNS; ++c) {
        const look = looks[r * COLUMNS + c];
        line += (look & 15).toString(16) + (((look >> 4) & 7) | ((look & 0x80) ? 8 : 0)).toString(16);
      }
      lines.push(line);
    }
    return lines.join('\n');
  }

  // ---- keys and presses, kept apart

  const keys = [];
  let pendingClick = null;
  let waiter = null;  // the game waiting for input: { resolve, keysOnly, timer }

  function wake(isKey) {
    if (!waiter || (waiter.keysOnly && !isKey)) return;
    const w = waiter;
    waiter = null;
    if (w.timer) clearTimeout(w.timer);
    w.resolve(1);
  }

  function waitForInput(ms, keysOnly) {
    if (keys.length > 0 || (!keysOnly && pendingClick)) return Promise.resolve(1);
    return new Promise((resolve) => {
      waiter = { resolve, keysOnly: keysOnly !== 0, timer: 0 };
      if (ms >= 0) {
        waiter.timer = setTimeout(() => {
          waiter = null;
          resolve(0);
        }, ms);
      }
    });
  }

  function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  const NAMED_KEYS = { Enter: KEY.Enter, Backspace: KEY.Backspace, Escape: KEY.Esc, Tab: KEY.NoCommand };
  const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
                             'ScrollLock', 'Fn', 'OS', 'Dead', 'Process', 'Unidentified', 'Compose']);
  // Keys that the browser would otherwise act on (scrolling, moving the focus, saving).
  const HELD_FROM_BROWSER = new Set(['Tab', 'Backspace', 'Enter', ' ', 'ArrowUp', 'ArrowDown',
                                     'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End',
                                     'Escape']);

  // The game's key for a browser key, as a terminal would deliver it; null for none.
  function gameKey(event) {
    const key = event.key;
    if (MODIFIERS.has(key) || event.isComposing) return null;
    if (event.metaKey) return null;  // the system's own shortcuts
    if (event.ctrlKey && !event.altKey) {
      const lower = key.length === 1 ? key.toLowerCase() : '';
      if (lower === 'a') return KEY.CtrlA;
      if (lower === 's') return KEY.CtrlS;
      if (key === 'Enter') return KEY.Enter;
      return KEY.NoCommand;
    }
    if (event.altKey) return KEY.NoCommand;
    if (key in NAMED_KEYS) return NAMED_KEYS[key];
    if ([...key].length === 1) {
      const code = key.codePointAt(0);
      return code >= 0x20 && code < 0x7f ? code : KEY.NoCommand;
    }
    return KEY.NoCommand;  // cursor and function keys
  }

  let keyListener = null;  // tests and benchmarks: called with every key the game is given

  function onKeyDown(event) {
    if (event.target instanceof HTMLInputElement) return;
    startAudio();
    const code = gameKey(event);
    if (code === null) return;
    if (event.ctrlKey && (code === KEY.CtrlA || code === KEY.CtrlS)) event.preventDefault();
    if (HELD_FROM_BROWSER.has(event.key)) event.preventDefault();
    if (gameOver) return;
    keys.push(code);
    if (keyListener) keyListener(code, event.timeStamp);
    wake(true);
  }

  function onMouseDown(event) {
    startAudio();
    if (event.button !== 0 || gameOver) return;
    event.preventDefault();
    const bounds = canvas.getBoundingClientRect();
    const column = Math.floor((event.clientX - bounds.left) / cellWidth) + 1;
    const row = Math.floor((event.clientY - bounds.top) / cellHeight) + 1;
    if (column < 1 || column > COLUMNS || row < 1 || row > ROWS) return;
    pendingClick = { column, row };  // the last press since the game last took one
    wake(false);
  }

  // ---- tones

  let audio = null;
  let oscillator = null;

  // Browsers let a page make sound only after the player has pressed something.
  function startAudio() {
    if (audio && audio.state === 'suspended') audio.resume();
    if (audio || !window.AudioContext) return;
    try {
      audio = new AudioContext();
    } catch (e) {
      audio = null;
    }
  }

  function toneOn(hertz) {
    toneOff();
    if (!audio || audio.state !== 'running' || hertz <= 0) return;
    const gain = audio.createGain();
    gain.gain.value = 0.06;
    gain.connect(audio.destination);
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hertz;
    oscillator.connect(gain);
    oscillator.start();
  }

  function toneOff() {
    if (!oscillator) return;
    oscillator.stop();
    oscillator.disconnect();
    oscillator = null;
  }

  // ---- files in the browser's storage

  const FILE_PREFIX = 'quillory/file/';
  const RECORD_PREFIX = 'quillory/record/';
  const REPORT_PREFIX = 'quillory/report/';

  // localStorage when the browser gives it, else the page's memory (nothing survives a
  // reload then, and the page says so).
  const backend = (() => {
    try {
      const probe = 'quillory/probe';
      window.localStorage.setItem(probe, '1');
      window.localStorage.removeItem(probe);
      return window.localStorage;
    } catch (e) {
      const memory = new Map();
      return {
        kept: false,
        getItem: (k) => (memory.has(k) ? memory.get(k) : null),
        setItem: (k, v) => memory.set(k, String(v)),
        removeItem: (k) => memory.delete(k),
        key: (i) => [...memory.keys()][i] ?? null,
        get length() { return memory.size; },
      };
    }
  })();
  const storageKept = backend.kept !== false;

  // Bytes are kept as a string of one character per byte, so any file survives as it was.
  function bytesToString(bytes) {
    let text = '';
    for (let k = 0; k < bytes.length; k += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
    return text;
  }
  function stringToBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k) & 0xff;
    return bytes;
  }

  // One entry replaced in one step: it holds the new text whole, or the old one when the
  // storage refuses (it is full).
  function put(key, text) {
    try {
      backend.setItem(key, text);
      return true;
    } catch (e) {
      return false;
    }
  }

  const storage = {
    read(name) {
      const text = backend.getItem(FILE_PREFIX + name);
      return text === null ? null : stringToBytes(text);
    },
    replace(name, bytes) {
      return put(FILE_PREFIX + name, bytesToString(bytes));
    },
    remove(name) {
      backend.removeItem(FILE_PREFIX + name);
    },
    append(name, bytes) {
      const old = backend.getItem(FILE_PREFIX + name);
      if (old === null) return 1;
      return put(FILE_PREFIX + name, old + bytesToString(bytes)) ? 0 : 2;
    },
    names(prefix) {
      const out = [];
      for (let k = 0; k < backend.length; ++k) {
        const key = backend.key(k);
        if (key && key.startsWith(prefix)) out.push(key.slice(prefix.length));
      }
      return out.sort();
    },
  };

  // A name from outside (an uploaded file's) is used only when it is a plain file name.
  function plainName(name) {
    return typeof name === 'string' && /^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/.test(name) ? name : null;
  }

  // ---- records and reports

  let recordPath = '';   // the record being written, in the game's memory
  let lastRecord = '';   // the name of the last record kept
  let lastReport = '';
  let gameRunning = false;  // the game has started and not ended
  let gameOver = false;      // keys and presses go nowhere any more

  function baseName(path) {
    return path.slice(path.lastIndexOf('/') + 1);
  }

  function recordText() {
    if (recordPath) {
      try {
        return FS.readFile(recordPath, { encoding: 'utf8' });
      } catch (e) {
        // not written yet
      }
    }
    if (lastRecord) return backend.getItem(RECORD_PREFIX + lastRecord) || '';
    return '';
  }

  // Keeps a record in the storage; when it is full, the oldest records go first.
  function keepRecord(name, text) {
    for (;;) {
      if (put(RECORD_PREFIX + name, text)) return true;
      const older = storage.names(RECORD_PREFIX).filter((n) => n !== name);
      if (older.length === 0) return false;
      backend.removeItem(RECORD_PREFIX + older[0]);
      backend.removeItem(REPORT_PREFIX + older[0].replace(/\.rec$/, '.html'));
    }
  }

  function keepCurrentRecord() {
    if (!recordPath) return;
    const text = recordText();
    if (text) {
      lastRecord = baseName(recordPath);
      keepRecord(lastRecord, text);
    }
  }

  function download(name, text, type) {
    const blob = new Blob([typeof text === 'string' ? stringToBytes(text) : text], { type });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function downloadRecord() {
    const text = recordText();
    if (!text) {
      say('No record yet');
      return;
    }
    download(baseName(recordPath || lastRecord), text, 'text/plain');
  }

  // ---- the bar and the panel

  const statusLine = document.getElementById('status');
  const panel = document.getElementById('panel');
  const panelBody = document.getElementById('panel-body');
  const upload = document.getElementById('upload');
  let uploadDone = null;

  function say(text) {
    statusLine.textContent = text;
  }

  function element(tag, text, attributes) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    Object.assign(e, attributes || {});
    return e;
  }

  function openPanel(...children) {
    panelBody.replaceChildren(...children);
    panel.hidden = false;
  }

  function chooseFile(then) {
    uploadDone = then;
    upload.value = '';
    upload.click();
  }

  upload.addEventListener('change', () => {
    const file = upload.files && upload.files[0];
    const then = uploadDone;
    uploadDone = null;
    if (!file || !then) return;
    if (file.size > 16 * 1024 * 1024) {
      say(file.name + ' is larger than 16 MB: not taken');
      return;
    }
    file.arrayBuffer().then((buffer) => then(file.name, new Uint8Array(buffer)));
  });

  function showFiles() {
    const table = element('table');
    for (const name of storage.names(FILE_PREFIX)) {
      const row = element('tr');
      row.append(element('td', name));
      const get = element('button', 'Download', { type: 'button' });
      get.addEventListener('click', () => download(name, storage.read(name), 'application/octet-stream'));
      const cell = element('td');
      cell.append(get);
      row.append(cell);
      table.append(row);
    }
    for (const name of storage.names(RECORD_PREFIX)) {
      const row = element('tr');
      row.append(element('td', name));
      const get = element('button', 'Download', { type: 'button' });
      get.addEventListener('click', () => download(name, backend.getItem(RECORD_PREFIX + name), 'text/plain'));
      const cell = element('td');
      cell.append(get);
      row.append(cell);
      table.append(row);
    }
    const put = element('button', 'Upload a file of the game', { type: 'button' });
    put.addEventListener('click', () => chooseFile((name, bytes) => {
      const plain = plainName(name);
      if (!plain) {
        say('Not a plain file name: ' + name);
        return;
      }
      say(storage.replace(plain, bytes) ? plain + ' kept' : plain + ': the storage is full; not taken');
      showFiles();
    }));
    openPanel(element('p', storageKept
      ? 'The saved game, the score log and the Dispatcher\'s List are kept in this browser.'
      : 'This browser keeps nothing for the page: the files last until the page is closed.'),
      table, put);
  }

  function checkRecord(text) {
    const path = '/check.rec';
    FS.writeFile(path, text);
    const at = ccallCheck(path);
    FS.unlink(path);
    return at;
  }

  function ccallCheck(path) {
    const size = lengthBytesUTF8(path) + 1;
    const name = _malloc(size);
    stringToUTF8(path, name, size);
    const result = _quillory_check_record(name);
    _free(name);
    const text = UTF8ToString(result);
    _free(result);
    return text;
  }

  // A record to watch: kept for the page that opens at ?replay, which hands it to the game.
  const REPLAY_KEY = 'quillory/replay';
  const REPLAY_NAME_KEY = 'quillory/replay-name';

  function startReplay() {
    chooseFile((name, bytes) => {
      try {
        sessionStorage.setItem(REPLAY_KEY, bytesToString(bytes));
        sessionStorage.setItem(REPLAY_NAME_KEY, plainName(name) || 'record.rec');
      } catch (e) {
        say(name + ' is too large to replay in this page');
        return;
      }
      keepCurrentRecord();
      const url = new URL(window.location.href);
      url.search = '?replay';
      window.location.href = url.toString();
    });
  }

  // The record of ?replay, written into the game's memory before the game starts; empty
  // for a shift to play.
  let replayPath = '';
  function prepareReplay() {
    if (!new URLSearchParams(window.location.search).has('replay')) return;
    const text = sessionStorage.getItem(REPLAY_KEY);
    if (text === null) return;
    const name = plainName(sessionStorage.getItem(REPLAY_NAME_KEY)) || 'record.rec';
    FS.mkdir('/replay');
    replayPath = '/replay/' + name;
    FS.writeFile(replayPath, stringToBytes(text));
    replaying = true;
    say('Replaying ' + name + ': space pauses, + and - change the pace, Q stops');
  }
  let replaying = false;

  function showCheck() {
    chooseFile((name, bytes) => {
      openPanel(element('p', 'The record ' + name + ' run to its end:'),
                element('pre', checkRecord(bytes)));
    });
  }

  function showReport() {
    if (!lastReport) return;
    const page = backend.getItem(REPORT_PREFIX + lastReport);
    if (!page) return;
    const blob = new Blob([stringToBytes(page)], { type: 'text/html' });
    window.open(URL.createObjectURL(blob), '_blank');
  }

  function hold(button, action) {
    // The buttons never keep the focus, so that keys stay the game's.
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', action);
  }
  hold(document.getElementById('download-record'), downloadRecord);
  hold(document.getElementById('show-report'), showReport);
  hold(document.getElementById('files-button'), showFiles);
  hold(document.getElementById('check-button'), showCheck);
  hold(document.getElementById('replay-button'), startReplay);
  hold(document.getElementById('new-shift'), () => {
    keepCurrentRecord();
    const url = new URL(window.location.href);
    url.searchParams.delete('seed');
    url.searchParams.delete('replay');
    window.location.href = url.toString();
  });
  hold(document.getElementById('panel-close'), () => { panel.hidden = true; });
  // No button of the page takes the focus (the panel's are made as it opens).
  document.addEventListener('mousedown', (e) => {
    if (e.target instanceof Element && e.target.closest('button')) e.preventDefault();
  });

  // ---- the board's daily shift

  // The page that the board's server serves (quillory-server --site DIR, at /play/) plays
  // the day's ranked shift, as `quillory --daily` does: a ticket from the same server
  // before the game starts, the record sent at its end. ?seed=N and ?replay there, and the
  // page on any other server, play as everywhere.
  const PLAYER_NAME_KEY = 'quillory/player/name';
  const PLAYER_KEY_KEY = 'quillory/player/key';
  // The board's names: 1 to 16 letters, digits, spaces, '-', '_' and '.', no space at
  // either end, with the game's reasons (src/board/player.cpp, acceptableName; the server
  // holds them to the same rule).
  const NAME_RULE = /^(?! )[A-Za-z0-9 ._-]{1,16}(?<! )$/;
  function nameFault(name) {
    if (name.length < 1 || name.length > 16) return 'a name on the board has 1 to 16 characters';
    if (!/^[A-Za-z0-9 ._-]*$/.test(name))
      return "a name on the board has only letters, digits, spaces, '-', '_' and '.'";
    if (!NAME_RULE.test(name)) return 'a name on the board does not begin or end with a space';
    return '';
  }
  const BOARD_WAIT_MS = 10000;
  const pageQuery = new URLSearchParams(window.location.search);
  const onBoard = !pageQuery.has('seed') && !pageQuery.has('replay') &&
    /\/play\/(index\.html)?$/.test(window.location.pathname);
  let daily = null;  // the ticket's { day, seed, ticket } and the player's key
  let boardAnswer = '';

  // The player's secret key, 256 bits from the browser's random source, kept before it is
  // ever sent: a name registered with a key that is lost could never be used again.
  function playerKey() {
    const kept = backend.getItem(PLAYER_KEY_KEY);
    if (kept && /^[0-9a-f]{64}$/.test(kept)) return kept;
    const bytes = new Uint8Array(32);
    window.crypto.getRandomValues(bytes);
    const key = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
    return put(PLAYER_KEY_KEY, key) ? key : null;
  }

  // A request to the board, given up after a while; its status and JSON (null when the
  // board did not answer, with the reason).
  async function askBoard(path, key, body, type) {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), BOARD_WAIT_MS);
    try {
      const response = await fetch(path, {
        method: 'POST', body, signal: abort.signal, cache: 'no-store',
        headers: { Authorization: 'Bearer ' + key, 'Content-Type': type },
      });
      let value = null;
      try {
        value = JSON.parse(await response.text());
      } catch (e) {
        value = null;
      }
      return { status: response.status, value };
    } catch (e) {
      return { status: 0, value: null, why: abort.signal.aborted ? 'the board did not answer in time'
        : 'the board cannot be reached' };
    } finally {
      clearTimeout(timer);
    }
  }

  function reasonOf(answer) {
    if (answer.status === 0) return answer.why;
    if (answer.value && typeof answer.value.error === 'string') return answer.value.error;
    return 'the board answered ' + answer.status;
  }

  function askName(note, then) {
    const input = element('input', undefined, { type: 'text', maxLength: 16, id: 'board-name',
                                                spellcheck: false, autocomplete: 'nickname' });
    input.value = backend.getItem(PLAYER_NAME_KEY) || '';
    const problem = element('p', note || '');
    const go = element('button', 'Play', { type: 'button' });
    const take = () => {
      const name = input.value;
      const fault = nameFault(name);
      if (fault) {
        problem.textContent = 'Not taken: ' + fault + '.';
        return;
      }
      input.blur();
      then(name);
    };
    go.addEventListener('click', take);
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        take();
      }
    });
    const label = element('label', 'Your name on the board: ');
    label.append(input);
    openPanel(element('p', 'The daily shift, ranked on this board.'), label, go, problem);
    input.focus();
  }

  function noTicket(reason, name) {
    say('No ticket from the board');
    const again = element('button', 'Try again', { type: 'button' });
    again.addEventListener('click', () => requestTicket(name));
    const free = element('a', 'Play a shift of its own instead', { href: '?seed=' });
    openPanel(element('p', 'No ticket from the board (' + reason + ').'), again, element('p', ''), free);
  }

  let ticketAsked = false;  // a request for the ticket is on its way

  async function requestTicket(name) {
    if (ticketAsked || daily) return;
    ticketAsked = true;
    try {
      await askForTicket(name);
    } finally {
      ticketAsked = false;
    }
  }

  async function askForTicket(name) {
    const key = playerKey();
    if (!key) {
      noTicket('this browser keeps nothing for the page, and the key must be kept', name);
      return;
    }
    say('Asking the board for the day\'s ticket');
    const answer = await askBoard('/api/v1/tickets', key, JSON.stringify({ name }), 'application/json');
    if (answer.status === 409) {
      askName(reasonOf(answer) + ': choose another name.', requestTicket);
      return;
    }
    if (answer.status === 400) {  // the name, as the board reads it
      askName('Not taken: ' + reasonOf(answer) + '.', requestTicket);
      return;
    }
    const v = answer.value;
    // The seed comes as decimal text and stays text: it is 64-bit.
    if (answer.status !== 200 || !v || typeof v.seed !== 'string' || !/^[0-9]{1,20}$/.test(v.seed) ||
        typeof v.day !== 'string' || typeof v.ticket !== 'string') {
      noTicket(answer.status === 200 ? 'its ticket does not fit the game' : reasonOf(answer), name);
      return;
    }
    put(PLAYER_NAME_KEY, name);
    daily = { day: v.day, seed: v.seed, ticket: v.ticket, key, name };
    panel.hidden = true;
    say('Daily shift of ' + v.day + ' as ' + name);
    removeRunDependency('quillory-ticket');
  }

  // Before the game starts (the page's preRun): the game waits for the ticket.
  function prepareDaily() {
    if (!onBoard) return;
    addRunDependency('quillory-ticket');
    const name = backend.getItem(PLAYER_NAME_KEY);
    if (name && NAME_RULE.test(name)) requestTicket(name);
    else askName('', requestTicket);
  }

  function dailyText() {
    return daily ? daily.day + '\n' + daily.seed + '\n' + daily.ticket : '';
  }

  // At the end of the daily shift: the record goes to the board, and its answer to the bar.
  async function sendRecord(bytes) {
    say('Board: sending the record');
    const answer = await askBoard('/api/v1/records', daily.key, bytes, 'application/octet-stream');
    const v = answer.value;
    if (answer.status === 201 && v && Number.isInteger(v.rank) && Number.isInteger(v.of))
      boardAnswer = 'Board: rank ' + v.rank + ' of ' + v.of;
    else if (answer.status >= 400 && answer.status < 500 && answer.status !== 429)
      boardAnswer = 'Board: refused (' + reasonOf(answer) + ')';
    else
      boardAnswer = 'Board: not sent (' + reasonOf(answer) + '); download the record and send it ' +
        'later with quillory --submit FILE';
    say(boardAnswer);
    const link = element('a', 'The board of ' + daily.day, { href: '/day/' + daily.day });
    panelBody.append(element('pre', boardAnswer), link);
  }

  // ---- the game's start and end

  // ?seed=N stays text: seeds are 64-bit, more than a JavaScript number holds exactly.
  function seedText() {
    const seed = pageQuery.get('seed');
    return seed === null ? '' : seed;
  }

  function recordStarted(path) {
    recordPath = path;
  }

  // The shift is over: its record and report are kept, and its summary shown; the record
  // of the board's daily shift is sent to the board.
  function shiftEnded(summary, path, report) {
    gameRunning = false;
    gameOver = true;
    toneOff();
    if (path) {
      lastRecord = baseName(path);
      keepRecord(lastRecord, FS.readFile(path, { encoding: 'utf8' }));
      if (report) {
        lastReport = lastRecord.replace(/\.rec$/, '.html');
        put(REPORT_PREFIX + lastReport, bytesToString(new TextEncoder().encode(report)));
        document.getElementById('show-report').disabled = false;
      }
    }
    shiftSummary = summary;
    say(replaying ? 'The replay is over' : 'The shift is over');
    openPanel(element('pre', summary));
    if (daily && !replaying) {
      if (path) sendRecord(FS.readFile(path));
      else say('Board: not sent (there is no record of the shift)');
    }
  }

  let shiftSummary = '';

  function failed(what) {
    gameRunning = false;
    gameOver = true;
    say('The game stopped: ' + what);
    openPanel(element('pre', 'The game stopped: ' + what));
  }

  window.addEventListener('keydown', onKeyDown);
  canvas.addEventListener('mousedown', onMouseDown);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('resize', fit);
  window.addEventListener('pagehide', keepCurrentRecord);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') keepCurrentRecord();
  });

  window.Module = {
    web: {
      present, waitForInput, sleep, toneOn, toneOff, storage, seedText, recordStarted,
      shiftEnded, failed, dailyText,
      replayFile: () => replayPath,
      keyWaiting: () => (keys.length > 0 ? 1 : 0),
      takeKey: () => (keys.length > 0 ? keys.shift() : KEY.NoCommand),
      clickWaiting: () => (pendingClick ? 1 : 0),
      takeClick: () => {
        if (!pendingClick) return 0;
        const c = pendingClick;
        pendingClick = null;
        return c.column * 256 + c.row;
      },
    },
    preRun: [prepareReplay, prepareDaily],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => { gameRunning = true; },
    onAbort: (what) => failed(String(what)),
  };

  // For tests and benchmarks (ours and anyone's).
  window.quillory = {
    screenText,
    screenColours,
    recordText,
    checkRecord: (text) => checkRecord(text),
    summary: () => shiftSummary,
    // The board's answer to the daily shift's record ("Board: rank R of N", ...), once it came.
    board: () => boardAnswer,
    presents: () => presents,
    firstPresentAt: () => firstPresentAt,
    lastPresentAt: () => lastPresentAt,
    waiting: () => waiter !== null,
    onKey: (listener) => { keyListener = listener; },
    onPresent: (listener) => { presentListener = listener; },
    running: () => gameRunning,
    // Whether blinking text is in its visible half, and since when.
    blinkShown: () => blinkVisible,
    blinkSince: () => blinkChangedAt,
    // The page's coordinates of the middle of a cell (1-based column and row).
    cellCentre: (column, row) => {
      const bounds = canvas.getBoundingClientRect();
      return { x: bounds.left + (column - 0.5) * cellWidth, y: bounds.top + (row - 0.5) * cellHeight };
    },
    // The screen, its colours and the record at one moment while the game waits for
    // input (null when it does not wait): the record then reaches that wait.
    snapshot: () => (waiter === null ? null
      : { text: screenText(), colours: screenColours(), record: recordText() }),
  };

  fit();
})();
