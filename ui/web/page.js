// The page around the program: the 80x25 cells it paints, the keys it reads,
// the folder it works on, and a fresh run of it after each end. Appended to
// faithedit.js after the program's module, whose factory is createFaithedit.
(() => {
  const kRows = 25;
  const kCols = 80;
  const kEnded = 'faithedit has ended. Press Enter to start again.';
  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const params = new URLSearchParams(location.search);

  // The cells as painted, row after row: each cell's glyph and colours. A
  // row is shown as runs of cells of the same colours, one element each, so
  // that no seam shows between two cells of a line; a paint shows anew only
  // the rows whose cells changed.
  const glyphs = new Array(kRows * kCols).fill(' ');
  const colours = new Array(kRows * kCols).fill(7);
  const lines = [];
  for (let row = 0; row < kRows; ++row) {
    const line = document.createElement('span');
    line.className = 'row';
    screen.appendChild(line);
    lines.push(line);
  }
  const changed = new Set();
  const SetCell = (at, glyph, colour) => {
    if (glyphs[at] === glyph && colours[at] === colour) return;
    glyphs[at] = glyph;
    colours[at] = colour;
    changed.add(Math.floor(at / kCols));
  };
  const ShowChanged = () => {
    for (const row of changed) {
      const runs = [];
      for (let col = 0; col < kCols;) {
        const at = row * kCols + col;
        let end = col + 1;
        while (end < kCols && colours[row * kCols + end] === colours[at]) ++end;
        const run = document.createElement('span');
        run.className = 'f' + (colours[at] & 15) + ' b' + (colours[at] >> 4);
        run.textContent = glyphs.slice(at, row * kCols + end).join('');
        runs.push(run);
        col = end;
      }
      lines[row].replaceChildren(...runs);
    }
    changed.clear();
    ++state.paints;
  };
  for (let at = 0; at < glyphs.length; ++at) changed.add(Math.floor(at / kCols));

  // What the tests read, and what they wait on.
  const state = {
    state: 'waiting',
    paints: 0,
    keysWaited: 0,
    // The glyphs the screen's font draws at another width than a cell's.
    fontMisses: null,
    rows: () => Array.from({ length: kRows }, (_, row) => glyphs.slice(row * kCols, (row + 1) * kCols).join('')),
  };
  window.faithedit = state;
  ShowChanged();

  // The keys pressed and not yet taken, and the program's wait for one.
  const keys = [];
  let waiting = null;

  // What the program calls; its glyphs come from its own table.
  const page = {
    Paint: (cells) => {
      for (let i = 0; i < cells.length; i += 3) SetCell(cells[i], String.fromCodePoint(cells[i + 1]), cells[i + 2]);
      ShowChanged();
    },
    // Once a page: a glyph the font lacks is drawn from another font, at
    // another width, and would push the rest of its row out of line.
    CheckGlyphs: (code_points) => {
      if (state.fontMisses) return;
      const probe = document.createElement('span');
      probe.style.cssText = 'position:absolute;visibility:hidden;font-size:100px;white-space:pre';
      probe.style.fontFamily = getComputedStyle(screen).fontFamily;
      document.body.appendChild(probe);
      const WidthOf = (text) => {
        probe.textContent = text;
        return probe.getBoundingClientRect().width;
      };
      const cell = WidthOf('M'.repeat(10)) / 10;
      state.fontMisses = [...new Set(code_points)].map((code_point) => String.fromCodePoint(code_point))
        .filter((glyph) => Math.abs(WidthOf(glyph.repeat(10)) / 10 - cell) > cell / 50);
      probe.remove();
      if (state.fontMisses.length)
        Tell('This system\'s monospace font lacks ' + state.fontMisses.join(' ') + ', which may stand out of line; the font "DejaVu Sans Mono" has them all.');
    },
    NextKey: () => {
      ++state.keysWaited;
      if (keys.length) return Promise.resolve(keys.shift());
      return new Promise((resolve) => { waiting = resolve; });
    },
  };

  // Keys that are no key of the program's on their own.
  const kNotKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock',
    'ScrollLock', 'Fn', 'FnLock', 'Dead', 'Process', 'Compose', 'Unidentified']);

  document.addEventListener('keydown', (event) => {
    const focus = document.activeElement;
    if (focus && focus !== screen && focus !== document.body) return;
    if (event.metaKey || event.isComposing || kNotKeys.has(event.key)) return;
    if (state.state === 'ended' && event.key === 'Enter') {
      event.preventDefault();
      Run();
      return;
    }
    if (state.state !== 'running') return;
    event.preventDefault();
    const key = { key: event.key, ctrlKey: event.ctrlKey, altKey: event.altKey, shiftKey: event.shiftKey };
    if (waiting) {
      const resolve = waiting;
      waiting = null;
      resolve(key);
    } else {
      keys.push(key);
    }
  });

  // The grid as large as its room lets it be, its proportions kept: the
  // style sizes its font from the room's size at every layout, given the
  // grid's size in ems, measured once its font is there.
  const Measure = () => {
    screen.style.fontSize = '100px';
    const natural = screen.getBoundingClientRect();
    screen.style.fontSize = '';
    screen.style.setProperty('--width-em', natural.width / 100);
    screen.style.setProperty('--height-em', natural.height / 100);
  };
  Measure();
  document.fonts.ready.then(Measure);

  const Say = (id, text) => { $(id).textContent = text; };
  const messages = [];
  const Tell = (text) => {
    messages.push(text);
    Say('messages', messages.slice(-3).join('\n'));
  };

  // The program's module, compiled once and instantiated afresh for each
  // run, so that a run starts as the program does.
  let compiled = null;
  const Compiled = () => {
    if (!compiled) {
      compiled = WebAssembly.compileStreaming(fetch('faithedit.wasm')).catch(() =>
        fetch('faithedit.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
    }
    return compiled;
  };

  let folder = null;
  const Run = async () => {
    state.state = 'running';
    keys.length = 0;
    screen.focus();
    try {
      const module = await createFaithedit({
        faitheditFolder: folder,
        faitheditPage: page,
        print: Tell,
        printErr: Tell,
        instantiateWasm: (imports, receive) => {
          Compiled().then((wasm) => WebAssembly.instantiate(wasm, imports)).then((instance) => receive(instance));
          return {};
        },
      });
      await module.faitheditRun();
    } catch (error) {
      Tell('faithedit stopped: ' + error);
    }
    Ended();
  };

  // The page's own word on a blank grid, in its middle, while no run
  // paints it.
  const ShowLine = (text) => {
    for (let at = 0; at < glyphs.length; ++at) SetCell(at, ' ', 7);
    const start = (kRows >> 1) * kCols + ((kCols - text.length) >> 1);
    for (let i = 0; i < text.length; ++i) SetCell(start + i, text[i], 7);
    ShowChanged();
  };

  const Ended = () => {
    state.state = 'ended';
    ShowLine(kEnded);
  };

  // The browser's own folder, with the saves the player adds and takes back.
  const BrowserSaves = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('SAVEGAME', { create: true });
  const AddSaves = async (files) => {
    const saves = await BrowserSaves();
    for (const file of files) {
      const writable = await (await saves.getFileHandle(file.name, { create: true })).createWritable();
      await writable.write(file);
      await writable.close();
      Tell('Added ' + file.name + ' to the browser\'s folder; the chooser lists it when it next looks.');
    }
  };
  const ListForDownload = async () => {
    const list = $('download-list');
    list.replaceChildren();
    const saves = await BrowserSaves();
    for await (const handle of saves.values()) {
      if (handle.kind !== 'file') continue;
      const file = await handle.getFile();
      const link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = handle.name;
      link.textContent = handle.name + ' (' + new Date(file.lastModified).toLocaleString() + ')';
      list.appendChild(link);
    }
    if (!list.childElementCount) list.textContent = 'SAVEGAME holds no save yet.';
  };

  const UseBrowserFolder = async (why) => {
    if (!navigator.storage || !navigator.storage.getDirectory) {
      Say('storage-note', 'This browser has no folder of its own for a page (the Origin Private File System), and cannot open one of yours: faithedit cannot work here.');
      return;
    }
    folder = { root: await navigator.storage.getDirectory(), scope: 'browser' };
    await BrowserSaves();
    Say('storage-note', 'faithedit works in this browser\'s own folder, ' + why + '. Add your saves to its SAVEGAME with "Add saves" or by dropping them on the page, and take a changed save back with "Download". The saves and the copies in faithedit-backups stay here between visits.');
    $('choose').hidden = true;
    $('browser-tools').hidden = false;
    Run();
  };

  const picker = typeof window.showDirectoryPicker === 'function';
  if (picker) {
    $('open-folder').hidden = false;
    $('open-folder').addEventListener('click', async () => {
      let root;
      try {
        root = await window.showDirectoryPicker({ id: 'faithedit', mode: 'readwrite' });
      } catch (error) {
        if (error.name !== 'AbortError') Tell('The folder could not be opened: ' + error.message);
        return;
      }
      folder = { root, scope: 'folder ' + root.name };
      Say('storage-note', 'faithedit works on your folder "' + root.name + '": the chooser lists the saves of its SAVEGAME, a change is written into the save itself, and the copies, the journal and the lock go into faithedit-backups beside it.');
      $('choose').hidden = true;
      Run();
    });
    Say('storage-note', 'Open your game folder, the one that holds SAVEGAME, and faithedit works on its saves in place; or work in this browser\'s own folder.');
  } else {
    Say('storage-note', 'This browser cannot open a folder of yours (it lacks the File System Access API), so faithedit works in the browser\'s own folder.');
  }
  $('use-browser-folder').addEventListener('click', () =>
    UseBrowserFolder(picker ? 'as you chose' : 'as this browser cannot open a folder of yours (it lacks the File System Access API)'));
  $('add-saves').addEventListener('change', (event) => AddSaves(event.target.files).catch((error) => Tell('Not added: ' + error.message)));
  $('download').addEventListener('click', () => ListForDownload().catch((error) => Tell('No list: ' + error.message)));
  // The keys go back to the program once a button has done its work.
  $('add-saves').addEventListener('change', () => screen.focus());
  for (const control of ['download', 'download-list']) $(control).addEventListener('click', () => screen.focus());
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (!folder || folder.scope !== 'browser') {
      Tell('Saves are dropped into the browser\'s own folder: choose it first.');
      return;
    }
    AddSaves(event.dataTransfer.files).catch((error) => Tell('Not added: ' + error.message));
  });
  screen.addEventListener('click', () => screen.focus());
  screen.focus();

  if (params.get('storage') === 'browser') UseBrowserFolder('as the address asks (?storage=browser)');
  else ShowLine(picker ? 'Open your game folder, or work in the browser\'s own, to start.' : 'Work in the browser\'s own folder to start.');
})();
