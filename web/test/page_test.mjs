// The playground page in headless Chromium, against the native program.
//
//   node page_test.mjs WEB_DIR QADREL OUT_DIR
//
// Serves WEB_DIR (the page as the web build writes it) on 127.0.0.1 and
// drives the system's Chromium (QADREL_CHROMIUM, else chromium on PATH) with
// puppeteer-core:
//   - every golden script and example, given as index.html?script=...&run=1,
//     puts in #output exactly what the native `qadrel run` prints for the
//     same script, with the same standard error and exit status;
//   - the screen a run leaves is drawn with the glyphs of its bytes;
//   - keys typed into the live memo leave the screen (characters, colours,
//     cursor) that the calls they made leave natively;
//   - the page asks for nothing but its own files.
// Saves a screenshot of the page in OUT_DIR; exits 1 on any failure.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const [webDir, qadrel, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!webDir || !qadrel || !outDir) {
  console.error('usage: node page_test.mjs WEB_DIR QADREL OUT_DIR');
  process.exit(2);
}
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kScriptFile = 'script.prg';  // the name the page runs its script under
const kCellBytes = 9;

let failures = 0;
function check(ok, what, detail = '') {
  if (ok) return true;
  ++failures;
  console.log('FAIL ' + what + (detail ? '\n' + detail : ''));
  return false;
}

function firstDifference(expected, actual) {
  const a = expected.split('\n'), b = actual.split('\n');
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) return `line ${i + 1}:\n  expected ${JSON.stringify(a[i])}\n  actual   ${JSON.stringify(b[i])}`;
  }
  return '';
}

// `qadrel run script.prg` in a fresh folder: what the page's run must match.
function runNative(text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qadrel-page-'));
  try {
    fs.writeFileSync(path.join(dir, kScriptFile), text);
    const r = spawnSync(qadrel, ['run', kScriptFile], {cwd: dir, input: ''});
    if (r.error) throw r.error;
    return {out: r.stdout.toString('utf8'), err: r.stderr.toString('utf8'), status: String(r.status)};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// ---- the static file server ----------------------------------------------

const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
                '.wasm': 'application/wasm', '.prg': 'text/plain'};

function serve() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.join(webDir, path.normalize(decodeURIComponent(url.pathname)));
    if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream'});
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- the browser -----------------------------------------------------------

function chromiumPath() {
  if (process.env.QADREL_CHROMIUM) return process.env.QADREL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium: install it or set QADREL_CHROMIUM');
}

async function launch(profile) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox; nobody else loses it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromiumPath(), headless: true, userDataDir: profile, args});
}

// A page that fails the test on any request beyond the server's own files.
async function openPage(browser, origin, strays) {
  const page = await browser.newPage();
  await page.setViewport({width: 1500, height: 900});
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url().startsWith(origin + '/')) {
      request.continue();
    } else {
      strays.push(request.url());
      request.abort();
    }
  });
  page.on('pageerror', (e) => check(false, 'no error on the page', String(e)));
  return page;
}

async function runOnPage(page, origin, text) {
  await page.goto(origin + '/index.html?script=' + encodeURIComponent(text) + '&run=1');
  await page.waitForSelector('body[data-runs="1"]', {timeout: 20000});
  return page.evaluate(() => ({
    out: document.getElementById('output').textContent,
    err: document.getElementById('errors').textContent,
    status: document.getElementById('exit-status').textContent,
  }));
}

// ---- the screen ------------------------------------------------------------

// The bytes of a string as the runner's ? writes it ("ab"+Chr(13)+...).
function bytesOfText(expression) {
  const bytes = [];
  for (const m of expression.matchAll(/"([^"]*)"|Chr\((\d+)\)/g)) {
    if (m[2] !== undefined) bytes.push(Number(m[2]));
    else for (const ch of m[1]) bytes.push(ch.charCodeAt(0));
  }
  return bytes;
}

// The native screen after script: each row's bytes, each cell's colour
// name, the cursor's row, column and shape.
function nativeScreen(script, rows, cols) {
  let dump = script;
  for (let r = 0; r < rows; ++r) {
    dump += '? ScreenRow(' + r + ')\n';
    const colours = [];
    for (let c = 0; c < cols; ++c) colours.push('ScreenColor(' + r + ', ' + c + ')');
    dump += '? ' + colours.join(', ') + '\n';
  }
  dump += '? Row(), Col(), SetCursor()\n';
  const run = runNative(dump);
  const lines = run.out.split('\n');
  const tail = lines.slice(lines.length - 2 * rows - 2, lines.length - 1);
  const screen = {rows: [], colours: [], cursor: tail[2 * rows].split(' ').map(Number)};
  for (let r = 0; r < rows; ++r) {
    screen.rows.push(bytesOfText(tail[2 * r]));
    screen.colours.push(tail[2 * r + 1].split(' '));
  }
  return screen;
}

// Compares the page's screen with the native one: the bytes, the colours
// (cells of one native colour have one colour on the page, and cells of two
// have two), the cursor, and the drawn text against the bytes' glyphs.
async function compareScreens(page, native, what) {
  const shown = await page.evaluate(() => window.qadrelPlayground.screen());
  const {rows, cols, cells, cursor} = shown;
  const colourOf = new Map(), nativeOf = new Map();
  let bytesOk = true, coloursOk = true;
  for (let r = 0; r < rows; ++r) {
    const rowBytes = [];
    for (let c = 0; c < cols; ++c) {
      const at = (r * cols + c) * kCellBytes;
      rowBytes.push(cells[at]);
      const pageColour = cells.slice(at + 1, at + kCellBytes).join(',');
      const nativeColour = native.colours[r][c];
      if ((colourOf.get(nativeColour) ?? pageColour) !== pageColour ||
          (nativeOf.get(pageColour) ?? nativeColour) !== nativeColour) {
        coloursOk = check(false, `${what}: colour of cell ${r},${c}`, `native ${nativeColour}, page ${pageColour}`) &&
                    coloursOk;
      }
      colourOf.set(nativeColour, pageColour);
      nativeOf.set(pageColour, nativeColour);
    }
    if (bytesOk) {
      bytesOk = check(rowBytes.join(',') === native.rows[r].join(','), `${what}: row ${r}`,
                      `native ${JSON.stringify(native.rows[r])}\npage   ${JSON.stringify(rowBytes)}`);
    }
  }
  check([cursor.row, cursor.col, cursor.shape].join(' ') === native.cursor.join(' '), `${what}: the cursor`,
        `native ${native.cursor.join(' ')}, page ${cursor.row} ${cursor.col} ${cursor.shape}`);
  const drawnCursor = await page.$$eval('#screen .cursor', (spans) => spans.map((span) => {
    const row = [...span.parentNode.parentNode.children].indexOf(span.parentNode);
    let col = 0;
    for (let s = span.previousSibling; s; s = s.previousSibling) col += s.textContent.length;
    return [row, col, span.className].join(' ');
  }));
  const cursorClass = `${native.cursor[0]} ${native.cursor[1]} cursor cursor-${native.cursor[2]}`;
  check(drawnCursor.join() === (native.cursor[2] === 0 ? '' : cursorClass), `${what}: the drawn cursor`,
        `expected ${cursorClass}, drawn ${drawnCursor.join('; ')}`);
  const drawn = await page.$$eval('#screen .row', (divs) => divs.map((d) => d.textContent));
  const glyphs = await page.evaluate(() => {
    const table = [];
    for (let b = 0; b < 256; ++b) table.push(window.qadrelPlayground.glyph(b));
    return table;
  });
  const expected = native.rows.map((bytes) => bytes.map((b) => glyphs[b]).join(''));
  check(drawn.join('\n') === expected.join('\n'), `${what}: the drawn screen`,
        firstDifference(expected.join('\n'), drawn.join('\n')));
  return bytesOk && coloursOk;
}

// ---- the tests -------------------------------------------------------------

async function scriptsGiveTheNativeOutput(page, origin) {
  const scripts = fs.readdirSync(path.join(root, 'tests/scripts')).filter((f) => f.endsWith('.prg')).sort()
                      .map((f) => path.join(root, 'tests/scripts', f));
  scripts.push(path.join(root, 'examples/hello.prg'));
  let passed = 0;
  for (const file of scripts) {
    const text = fs.readFileSync(file, 'utf8');
    const native = runNative(text);
    const shown = await runOnPage(page, origin, text);
    const name = path.relative(root, file);
    const ok = check(shown.out === native.out, name + ': #output', firstDifference(native.out, shown.out)) &
               check(shown.err === native.err, name + ': standard error', firstDifference(native.err, shown.err)) &
               check(shown.status === native.status, name + ': exit status',
                     `native ${native.status}, page ${shown.status}`);
    if (ok) ++passed;
  }
  console.log(`scripts: ${passed} of ${scripts.length} give the native output on the page`);
  check(scripts.length > 1, 'the golden scripts were found in tests/scripts');
}

async function runScreenIsDrawn(page, origin) {
  const text = fs.readFileSync(path.join(root, 'examples/hello.prg'), 'utf8');
  await runOnPage(page, origin, text);
  if (await compareScreens(page, nativeScreen(text, 25, 80), 'the run\'s screen')) {
    console.log('run: the screen hello.prg leaves is drawn as natively');
  }
}

async function examplesMenuRuns(page, origin) {
  await page.goto(origin + '/index.html');
  await page.waitForSelector('body[data-ready="1"]');
  await page.waitForFunction(() => document.querySelectorAll('#examples option').length > 1);
  const value = await page.$eval('#examples', (menu) => [...menu.options].find((o) => o.textContent === 'A first memo').value);
  await page.select('#examples', value);
  await page.waitForFunction(() => document.getElementById('script').value.includes('qdCreate'));
  await page.focus('#script');
  await page.keyboard.down('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Control');
  await page.waitForSelector('body[data-runs="1"]');
  const out = await page.$eval('#output', (e) => e.textContent);
  const native = runNative(fs.readFileSync(path.join(root, 'examples/hello.prg'), 'utf8'));
  if (check(out === native.out, 'the examples menu and Ctrl-Enter run hello.prg', firstDifference(native.out, out))) {
    console.log('examples: the menu loads an example and Ctrl-Enter runs it');
  }
}

// The cells' colours as drawn: the eight colours of the PC's text mode (brown
// for dark yellow), bright, blink shown as a bright background, underline.
async function coloursAreDrawn(page, origin) {
  const cases = [
    ['W+/B', 'rgb(255, 255, 255)', 'rgb(0, 0, 170)', false],
    ['GR/N', 'rgb(170, 85, 0)', 'rgb(0, 0, 0)', false],
    ['GR+/N', 'rgb(255, 255, 85)', 'rgb(0, 0, 0)', false],
    ['W*/R', 'rgb(170, 170, 170)', 'rgb(255, 85, 85)', false],
    ['U/N', 'rgb(0, 0, 0)', 'rgb(0, 0, 0)', true],
    ['BG/RB', 'rgb(0, 170, 170)', 'rgb(170, 0, 170)', false],
    ['G+/N', 'rgb(85, 255, 85)', 'rgb(0, 0, 0)', false],
  ];
  const script = cases.map(([colour], i) => `DispOutAt(0, ${i}, "x", "${colour}")`).join('\n') + '\nSetCursor(0)\n';
  await runOnPage(page, origin, script);
  const drawn = await page.$$eval('#screen .row:first-child span', (spans) => spans.map((span) => {
    const style = getComputedStyle(span);
    return [style.color, style.backgroundColor, style.textDecorationLine.includes('underline')];
  }));
  let ok = true;
  cases.forEach(([colour, fg, bg, underline], i) => {
    ok = check(JSON.stringify(drawn[i]) === JSON.stringify([fg, bg, underline]), 'the colour ' + colour + ' as drawn',
               `expected ${[fg, bg, underline]}, drawn ${drawn[i]}`) && ok;
  });
  if (ok) console.log(`colours: ${cases.length} colour settings drawn as the text mode shows them`);
}

// Two runs on one page load: each starts from a fresh module, so the memo
// the first left behind is not there for the second.
async function eachRunIsFresh(page, origin) {
  await runOnPage(page, origin, '? qdCreate(0, 0, 1, 9, "x", 10, 2)\n');
  await page.click('#run');
  await page.waitForSelector('body[data-runs="2"]');
  const out = await page.$eval('#output', (e) => e.textContent);
  if (check(out === '0\n', 'a second run starts from a fresh module', JSON.stringify(out))) {
    console.log('runs: each run starts from a fresh module');
  }
}

// Keys on the live memo: typing, Enter and Tab, a Shift block replaced by
// typing, deletion both ways, overwrite mode, word and page motion, and a
// character beyond ASCII sent as the browser's own key event.
async function liveMemoMatchesNativeCalls(page, origin) {
  await page.goto(origin + '/index.html');
  await page.waitForSelector('body[data-ready="1"]');
  await page.click('#live');
  await page.waitForFunction(() => document.getElementById('screen-title').textContent === 'The live memo');
  const k = page.keyboard;
  const chord = async (mod, key, times = 1) => {
    await k.down(mod);
    for (let i = 0; i < times; ++i) await k.press(key);
    await k.up(mod);
  };
  await k.type('Hello, memo');
  await k.press('Enter');
  await k.press('Tab');
  await k.type('tabbed line');
  await chord('Shift', 'ArrowLeft', 4);
  await k.type('X');
  await chord('Control', 'ArrowLeft', 2);
  await k.press('Delete');
  await k.press('Backspace');
  await k.press('Insert');
  await k.type('ov');
  await k.press('Insert');
  const cdp = await page.createCDPSession();
  for (const type of ['keyDown', 'keyUp']) {
    await cdp.send('Input.dispatchKeyEvent', {type, key: 'é', text: type === 'keyDown' ? 'é' : undefined});
  }
  await k.press('PageDown');
  await chord('Control', 'ArrowDown');
  await chord('Control', 'ArrowUp');
  await chord('Control', 'PageUp');
  await k.press('ArrowDown');
  await k.press('End');
  await chord('Shift', 'ArrowUp');
  await chord('Shift', 'Home');
  const status = await page.$eval('#status', (e) => e.textContent);
  check(/^Ln \d+\/\d+  Col \d+  \d+ of \d+ bytes  Ins/.test(status), 'the status line shows the memo\'s queries',
        status);
  await page.screenshot({path: path.join(outDir, 'playground.png'), fullPage: true});
  await page.click('#live-script');
  const calls = await page.$eval('#script', (e) => e.value);
  check(calls.includes('qdApplyKey(h, 130)'), 'é reached the memo as byte 130 of code page 437');
  check(calls.includes('qdBlockOn(h, 2)'), 'Shift with a motion marked a block');
  if (await compareScreens(page, nativeScreen(calls, 25, 80), 'the live memo')) {
    console.log(`live memo: ${calls.split('\n').length - 1} calls from the keys leave the native screen`);
  }
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  check(fs.existsSync(path.join(webDir, 'index.html')) && fs.existsSync(path.join(webDir, 'qadrel.wasm')),
        'the page is built in ' + webDir);
  const server = await serve();
  const origin = 'http://127.0.0.1:' + server.address().port;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qadrel-chromium-'));
  const browser = await launch(profile);
  const strays = [];
  try {
    const page = await openPage(browser, origin, strays);
    await scriptsGiveTheNativeOutput(page, origin);
    await runScreenIsDrawn(page, origin);
    await examplesMenuRuns(page, origin);
    await coloursAreDrawn(page, origin);
    await eachRunIsFresh(page, origin);
    await liveMemoMatchesNativeCalls(page, origin);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  check(strays.length === 0, 'the page asked only for its own files', strays.join('\n'));
  console.log(`screenshot: ${path.join(outDir, 'playground.png')}`);
  if (failures > 0) {
    console.log(`${failures} failed`);
    process.exit(1);
  }
  console.log('page tests passed');
}

main().catch((e) => {
  console.log('FAIL ' + (e.stack || e));
  process.exit(1);
});
