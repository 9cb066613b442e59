// The playground page: runs scripts in a fresh instance of the module each
// time, as a new `qadrel run` process would, draws the screen the run leaves,
// and keeps a live memo that takes the keyboard.
'use strict';

(function () {
  const kCellBytes = 9;          // the character, then the colour's eight bytes
  const kFgBright = 0x20, kFgUnderline = 0x40, kFgBlink = 0x80, kBgBright = 0x20;
  const kModShift = 1, kModAlt = 2, kModCtrl = 4;
  const kScriptFile = 'script.prg';
  const kWelcome =
      'This is a live memo: type here. The arrows, Home, End, PgUp and PgDn move;\r\n' +
      'Ctrl with the arrows moves by words or scrolls; Shift with a motion marks a\r\n' +
      'block, which typing replaces; Ins switches insert and overwrite; Del and\r\n' +
      'Backspace delete. The line under the screen shows the memo\'s queries.\r\n';

  const $ = (id) => document.getElementById(id);
  const scriptBox = $('script'), output = $('output'), errors = $('errors'), exitStatus = $('exit-status');
  const screen = $('screen'), status = $('status'), codePage = $('codepage');

  let compiled = null;   // the compiled module, fetched once
  let shown = null;      // the instance whose screen is drawn
  let live = null;       // the live memo's instance
  const glyphs = {};     // code page -> 256 characters

  function wasmModule() {
    if (!compiled) {
      compiled = fetch('qadrel.wasm')
          .then((r) => {
            if (!r.ok) throw new Error('qadrel.wasm: ' + r.status + ' ' + r.statusText);
            return r.arrayBuffer();
          })
          .then((bytes) => WebAssembly.compile(bytes));
    }
    return compiled;
  }

  // A fresh instance; its standard output and error go byte by byte to out and err.
  async function instance(out, err) {
    const module = await wasmModule();
    return createQadrel({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((inst) => receive(inst, module));
        return {};
      },
      preRun: [(m) => m.FS.init(() => null, (b) => out.push(b & 255), (b) => err.push(b & 255))],
      print() {},
      printErr() {},
    });
  }

  function text(bytes) { return new TextDecoder().decode(Uint8Array.from(bytes)); }

  async function run() {
    exitStatus.textContent = 'running';
    const out = [], err = [];
    let code;
    try {
      const m = await instance(out, err);
      m.FS.writeFile(kScriptFile, new TextEncoder().encode(scriptBox.value));
      code = m.callMain(['run', kScriptFile]);
      m._qadrelFlush();
      show(m, 'The screen the run left');
    } catch (e) {
      err.push(...new TextEncoder().encode('playground: ' + e + '\n'));
      code = 'none';
    }
    output.textContent = text(out);
    errors.textContent = text(err);
    exitStatus.textContent = String(code);
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  }

  function glyphTable(m, page) {
    if (!glyphs[page]) {
      const table = [];
      for (let b = 0; b < 256; ++b) table.push(String.fromCodePoint(m._qadrelGlyph(page, b)));
      glyphs[page] = table;
    }
    return glyphs[page];
  }

  // A colour of the eight, bright or not, as the PC's text mode shows it.
  function rgb(r, g, b, bright) {
    let R = r ? 0xAA : 0, G = g ? 0xAA : 0, B = b ? 0xAA : 0;
    if (!bright && r && g && !b) G = 0x55;  // brown
    if (bright) { R += 0x55; G += 0x55; B += 0x55; }
    return 'rgb(' + R + ',' + G + ',' + B + ')';
  }

  function cellStyle(cells, at) {
    const fgFlags = cells[at + 4], bgFlags = cells[at + 8];
    const fg = rgb(cells[at + 1], cells[at + 2], cells[at + 3], fgFlags & kFgBright);
    const bg = rgb(cells[at + 5], cells[at + 6], cells[at + 7], (bgFlags & kBgBright) || (fgFlags & kFgBlink));
    return 'color:' + fg + ';background:' + bg + (fgFlags & kFgUnderline ? ';text-decoration:underline' : '');
  }

  // Draws the instance's screen: runs of cells of one colour, the cursor's
  // cell apart in its shape.
  function draw(m) {
    const rows = m._qadrelScreenRows(), cols = m._qadrelScreenCols();
    const base = m._qadrelScreen();
    const cells = m.HEAPU8.subarray(base, base + rows * cols * kCellBytes);
    const table = glyphTable(m, Number(codePage.value));
    const shape = m._qadrelCursorShape(), cursorRow = m._qadrelCursorRow(), cursorCol = m._qadrelCursorCol();
    const lines = document.createDocumentFragment();
    for (let r = 0; r < rows; ++r) {
      const line = document.createElement('div');
      line.className = 'row';
      let c = 0;
      while (c < cols) {
        const at = (r * cols + c) * kCellBytes;
        const style = cellStyle(cells, at);
        const isCursor = shape !== 0 && r === cursorRow && c === cursorCol;
        let end = c + 1;
        if (!isCursor) {
          while (end < cols && !(shape !== 0 && r === cursorRow && end === cursorCol) &&
                 cellStyle(cells, (r * cols + end) * kCellBytes) === style) {
            ++end;
          }
        }
        const span = document.createElement('span');
        span.setAttribute('style', style);
        if (isCursor) span.className = 'cursor cursor-' + shape;
        let chars = '';
        for (let k = c; k < end; ++k) chars += table[cells[(r * cols + k) * kCellBytes]];
        span.textContent = chars;
        line.appendChild(span);
        c = end;
      }
      lines.appendChild(line);
    }
    screen.replaceChildren(lines);
  }

  function show(m, title) {
    shown = m;
    $('screen-title').textContent = title;
    draw(m);
    if (m !== live) status.textContent = 'Click the screen, or press Live memo, to type into a memo.';
  }

  function liveStatus() { status.textContent = live.UTF8ToString(live._qadrelLiveStatus()); }

  async function startLive() {
    const m = await instance([], []);
    m.ccall('qadrelLiveStart', null, ['number', 'string'], [Number(codePage.value), kWelcome]);
    live = m;
    showLive();
  }

  function showLive() {
    show(live, 'The live memo');
    liveStatus();
    screen.focus();
  }

  function liveKey(e) {
    if (shown !== live || live === null) return;
    if (e.key === 'Enter' && e.ctrlKey) return;  // Run
    const mods = (e.shiftKey ? kModShift : 0) | (e.altKey ? kModAlt : 0) | (e.ctrlKey ? kModCtrl : 0);
    if (!live.ccall('qadrelLiveKey', 'number', ['string', 'number'], [e.key, mods])) return;
    e.preventDefault();
    draw(live);
    liveStatus();
  }

  function shareLink() {
    const url = new URL(location.href);
    url.search = '?script=' + encodeURIComponent(scriptBox.value);
    history.replaceState(null, '', url);
    $('about').textContent = 'This page\'s address now holds the script; add &run=1 to run it at load.';
  }

  async function loadExamples() {
    const response = await fetch('examples.json');
    if (!response.ok) throw new Error('examples.json: ' + response.status);
    const examples = await response.json();
    const menu = $('examples');
    examples.forEach((example, i) => {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = example.title;
      menu.appendChild(option);
    });
    menu.addEventListener('change', async () => {
      if (menu.value === '') return;
      const example = examples[Number(menu.value)];
      const file = await fetch('examples/' + example.source.split('/').pop());
      scriptBox.value = await file.text();
      $('about').textContent = example.about;
    });
  }

  $('run').addEventListener('click', run);
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && e.ctrlKey) {
      e.preventDefault();
      run();
    }
  });
  $('share').addEventListener('click', shareLink);
  $('live').addEventListener('click', () => (live ? showLive() : startLive()));
  $('live-script').addEventListener('click', () => {
    if (live) scriptBox.value = live.UTF8ToString(live._qadrelLiveScript());
  });
  screen.addEventListener('click', () => (live ? showLive() : startLive()));
  screen.addEventListener('keydown', liveKey);
  codePage.addEventListener('change', () => {
    if (live) {
      live = null;
      startLive();
    } else if (shown) {
      draw(shown);
    }
  });

  // What the drawn screen holds, for tests and the console: its cells
  // (kCellBytes each), the cursor, and the glyph drawn for a byte.
  window.qadrelPlayground = {
    screen() {
      if (shown === null) return null;
      const rows = shown._qadrelScreenRows(), cols = shown._qadrelScreenCols();
      const base = shown._qadrelScreen();
      return {
        rows, cols,
        cells: Array.from(shown.HEAPU8.subarray(base, base + rows * cols * kCellBytes)),
        cursor: {row: shown._qadrelCursorRow(), col: shown._qadrelCursorCol(), shape: shown._qadrelCursorShape()},
      };
    },
    glyph(byte) { return shown === null ? null : glyphTable(shown, Number(codePage.value))[byte]; },
  };

  const params = new URLSearchParams(location.search);
  if (params.has('script')) scriptBox.value = params.get('script');
  loadExamples().catch((e) => { errors.textContent = 'playground: ' + e + '\n'; });
  wasmModule()
      .then(() => {
        document.body.dataset.ready = '1';
        if (params.get('run') === '1') run();
      })
      .catch((e) => {
        errors.textContent = 'playground: the module did not load: ' + e + '\n';
        document.body.dataset.ready = 'failed';
      });
})();
