// Helpers for driving the web page in Debian's Chromium through
// playwright-core: the site served on localhost, the game folder in the
// page's Origin Private File System, keys typed into the page and the grid
// read back through window.faithedit. Nothing here sleeps for a fixed time:
// every wait polls in the page until its condition holds or its timeout
// runs out, and a timeout fails with the grid in the message.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { after, before } = require('node:test');
const { chromium } = require('playwright-core');

const REPO = path.resolve(__dirname, '..', '..');
// What the tests run on, each to be set apart from the others: the site that
// web.sh --build-only made, the native build with its generator, and the
// folder the screenshots go to.
const SITE = path.resolve(process.env.FAITHEDIT_SITE || path.join(REPO, 'build-web', 'site'));
const BUILD = path.resolve(process.env.FAITHEDIT_BUILD || path.join(REPO, 'build'));
const SCREENSHOTS = path.resolve(process.env.FAITHEDIT_SCREENSHOTS || path.join(REPO, 'build-web', 'screenshots'));
const SAVEGEN = path.join(BUILD, 'faithedit-savegen');
const FAITHEDIT = path.join(BUILD, 'faithedit');

const ROADS = JSON.parse(fs.readFileSync(path.join(__dirname, 'roads.json'), 'utf8'));
const ENDED = 'faithedit has ended. Press Enter to start again.';
const WAIT_MS = 15000;

// The flags that keep Chromium from reaching anything but the page: no
// update, sync or other background request of its own. playwright gives it a
// new empty profile folder and --no-sandbox itself.
const CHROMIUM_FLAGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

function chromiumPath() {
  if (process.env.FAITHEDIT_CHROMIUM) return process.env.FAITHEDIT_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium); or set FAITHEDIT_CHROMIUM to one');
}

async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_FLAGS });
}

// A browser context of its own: its own Origin Private File System and
// locks, shared by its tabs. Times are shown in UTC, as the native program
// run by native_roads.py shows them.
async function newContext(browser, options = {}) {
  return browser.newContext({ timezoneId: 'UTC', viewport: { width: 1280, height: 800 }, ...options });
}

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.ico': 'image/x-icon' };

// The site folder on a port of localhost, as a static host serves it; every
// path asked for is kept in `asked`. Resolves to { url, asked, close }.
function serveSite(folder = SITE) {
  const asked = [];
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    asked.push(wanted);
    const file = path.join(folder, wanted.endsWith('/') ? wanted + 'index.html' : wanted);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
      'cache-control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, asked,
        close: () => new Promise((done) => server.close(done)) });
    });
  });
}

// A save made by the project's generator with these arguments.
function generated(args) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'fe-web-save-'));
  const file = path.join(folder, 'save');
  try {
    childProcess.execFileSync(SAVEGEN, [...args, file], { stdio: ['ignore', 'ignore', 'pipe'] });
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The game folder of a road, its files by path inside it.
function roadFiles(road) {
  return Object.fromEntries(Object.entries(road.files).map(([inside, args]) => [inside, generated(args)]));
}

// The main menu's labels, as the program lists them.
const menuLabels = childProcess.execFileSync(FAITHEDIT, ['--list-menu'], { encoding: 'ascii' }).trim().split('\n');

// The keys one by one, NAME*N spelt out.
function pressed(keys) {
  return keys.flatMap((key) => {
    const m = /^(.+)\*(\d+)$/.exec(key);
    return m ? Array(Number(m[2])).fill(m[1]) : [key];
  });
}

// Runs in the page before its own scripts: lists the file calls that
// change the folder as they are made, "commit NAME" (a writable stream's
// close, where its writes become durable), "move NAME" and "remove NAME";
// and can hold the commits, or reload the page in place of one call, as a
// closed tab or a crash cuts a change short.
function fileCallHooks() {
  const hooks = { calls: [], held: [], holdCommits: false, reloadAtCall: 0 };
  window.faitheditTestHooks = hooks;
  // True when this call is the one to cut.
  const cut = (what) => {
    hooks.calls.push(what);
    if (hooks.reloadAtCall !== hooks.calls.length) return false;
    location.reload();
    return true;
  };
  const never = () => new Promise(() => {});
  const createWritable = FileSystemFileHandle.prototype.createWritable;
  FileSystemFileHandle.prototype.createWritable = async function (...args) {
    const stream = await createWritable.apply(this, args);
    stream.faitheditName = this.name;
    return stream;
  };
  const close = FileSystemWritableFileStream.prototype.close;
  FileSystemWritableFileStream.prototype.close = function () {
    if (cut('commit ' + this.faitheditName)) return never();
    if (hooks.holdCommits) return new Promise((resolve) => hooks.held.push(() => resolve(close.call(this))));
    return close.call(this);
  };
  const move = FileSystemFileHandle.prototype.move;
  if (move) {
    FileSystemFileHandle.prototype.move = function (...args) {
      return cut('move ' + this.name) ? never() : move.apply(this, args);
    };
  }
  const remove = FileSystemHandle.prototype.remove;
  if (remove) {
    FileSystemHandle.prototype.remove = function (...args) {
      return cut('remove ' + this.name) ? never() : remove.apply(this, args);
    };
  }
  const removeEntry = FileSystemDirectoryHandle.prototype.removeEntry;
  FileSystemDirectoryHandle.prototype.removeEntry = function (name, ...args) {
    return cut('remove ' + name) ? never() : removeEntry.call(this, name, ...args);
  };
}

// In the page: the files of the Origin Private File System, by path, as
// base64, or only those under one folder.
async function readFolderInPage(under) {
  const found = {};
  async function walk(folder, prefix) {
    for await (const [name, handle] of folder.entries()) {
      // The browser's swap file of a write not yet committed.
      if (name.endsWith('.crswap')) continue;
      if (handle.kind === 'directory') {
        await walk(handle, prefix + name + '/');
        continue;
      }
      const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      found[prefix + name] = btoa(text);
    }
  }
  let folder = await navigator.storage.getDirectory();
  for (const part of under ? under.split('/') : []) folder = await folder.getDirectoryHandle(part);
  await walk(folder, under ? under + '/' : '');
  return found;
}

// In the page: the Origin Private File System emptied and filled with files.
async function writeFolderInPage(files) {
  const root = await navigator.storage.getDirectory();
  for await (const name of root.keys()) await root.removeEntry(name, { recursive: true });
  for (const [inside, base64] of Object.entries(files)) {
    const parts = inside.split('/');
    let folder = root;
    for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part, { create: true });
    const writable = await (await folder.getFileHandle(parts.at(-1), { create: true })).createWritable();
    await writable.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    await writable.close();
  }
}

// One tab of the page.
class FaithPage {
  constructor(page, site) {
    this.page = page;
    this.site = site;
    this.outside = [];  // requests for anything but the site's own files
    page.on('request', (request) => {
      if (!request.url().startsWith(site.url)) this.outside.push(request.url());
    });
  }

  // A new tab of the context, its hooks in place, the page loaded without a
  // folder chosen.
  static async open(context, site) {
    const page = await context.newPage();
    await page.addInitScript(fileCallHooks);
    const tab = new FaithPage(page, site);
    await page.goto(site.url);
    await tab.waitState('waiting');
    return tab;
  }

  // Files put into the browser's folder, every file there before gone;
  // then the page loaded again on that folder, at the chooser.
  async startOn(files) {
    await this.writeFiles(files);
    await this.startInBrowserFolder();
  }

  async startInBrowserFolder() {
    await this.page.goto(this.site.url + '?storage=browser');
    await this.waitFor(ROADS.chooser, { idle: false });
  }

  async writeFiles(files) {
    const encoded = Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v).toString('base64')]));
    await this.page.evaluate(writeFolderInPage, encoded);
  }

  // The files of the browser's folder (or of one folder in it), by path.
  async files(under = '') {
    const found = await this.page.evaluate(readFolderInPage, under);
    return Object.fromEntries(Object.entries(found).map(([k, v]) => [k, Buffer.from(v, 'base64')]));
  }

  rows() {
    return this.page.evaluate(() => window.faithedit.rows());
  }

  async screen() {
    return (await this.rows()).join('\n');
  }

  state() {
    return this.page.evaluate(() => window.faithedit.state);
  }

  counters() {
    return this.page.evaluate(() => ({ paints: window.faithedit.paints, keysWaited: window.faithedit.keysWaited }));
  }

  hooks() {
    return this.page.evaluate(() => ({ ...window.faitheditTestHooks }));
  }

  setHooks(settings) {
    return this.page.evaluate((s) => Object.assign(window.faitheditTestHooks, s), settings);
  }

  releaseHeldCommits() {
    return this.page.evaluate(() => {
      const hooks = window.faitheditTestHooks;
      hooks.holdCommits = false;
      for (const release of hooks.held.splice(0)) release();
    });
  }

  async waitState(state) {
    await this.page.waitForFunction((s) => window.faithedit && window.faithedit.state === s, state,
      { timeout: WAIT_MS });
  }

  // Waits until text (a name of roads.json, or the text itself; or the
  // first of a list of them) is on the grid and, unless idle is false, the
  // program has taken a key since `since` and waits for the next; "end" waits
  // for the program's end. Returns the text found.
  async waitFor(text, { since, idle = true } = {}) {
    if (text === 'end') {
      await this.waitState('ended');
      return this.waitFor(ENDED, { idle: false });
    }
    const texts = (Array.isArray(text) ? text : [text]).map((t) => ROADS[t] || t);
    const waitedBefore = since === undefined ? -1 : since;
    try {
      const found = await this.page.waitForFunction(({ texts, waitedBefore, idle }) => {
        const api = window.faithedit;
        if (!api || api.state === 'waiting') return false;
        if (idle && api.keysWaited <= waitedBefore) return false;
        const rows = api.rows();
        return texts.find((t) => rows.some((r) => r.includes(t))) || false;
      }, { texts, waitedBefore, idle }, { timeout: WAIT_MS, polling: 'raf' });
      return found.jsonValue();
    } catch (e) {
      let screen = '(no grid)';
      try {
        screen = await this.screen();
      } catch {
        // the page is gone
      }
      throw new Error(`timed out waiting for ${texts.map((t) => JSON.stringify(t)).join(' or ')}; grid:\n${screen}`);
    }
  }

  // Presses the keys (the browser's key names, NAME*N for N presses) and
  // waits for until, as waitFor does; returns what it found.
  async step(keys, until, options = {}) {
    const before = await this.counters();
    const all = pressed(keys);
    for (const key of all) await this.page.keyboard.press(key);
    return until ? this.waitFor(until, { since: all.length ? before.keysWaited : undefined, ...options }) : undefined;
  }
  // The keys of a road's step, an entry of the main menu spelt out.
  static stepKeys(step) {
    if (step.entry === undefined) return step.keys;
    return [...Array(menuLabels.indexOf(step.entry)).fill('ArrowDown'), 'Enter'];
  }

  async screenshot(name) {
    fs.mkdirSync(SCREENSHOTS, { recursive: true });
    await this.page.screenshot({ path: path.join(SCREENSHOTS, name + '.png') });
  }
}

// The browser and the served site of a test file, for all its tests:
// { browser, site } once its first test starts.
function sharedBrowser() {
  const shared = {};
  before(async () => {
    [shared.browser, shared.site] = await Promise.all([launch(), serveSite()]);
  });
  after(async () => {
    await shared.browser.close();
    await shared.site.close();
  });
  return shared;
}

// Runs run(tab) on the first tab of a new context of the shared browser,
// the context closed after it.
async function withTab(shared, run, options) {
  const context = await newContext(shared.browser, options);
  try {
    await run(await FaithPage.open(context, shared.site), context);
  } finally {
    await context.close();
  }
}

let nativeRuns;

// The game folders the native program leaves from the roads of roads.json,
// run once for each test file: { road name: folder }.
function nativeRoads() {
  if (!nativeRuns) {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'fe-web-native-'));
    childProcess.execFileSync('python3', [path.join(__dirname, 'native_roads.py'), '--faithedit', FAITHEDIT,
      '--savegen', SAVEGEN, out], { stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, TZ: 'UTC' } });
    process.on('exit', () => fs.rmSync(out, { recursive: true, force: true }));
    nativeRuns = Object.fromEntries(ROADS.roads.map((road) => [road.name, path.join(out, road.name)]));
  }
  return nativeRuns;
}

// The files of a folder on disk by path inside it, like FaithPage.files.
function folderFiles(folder, prefix = '') {
  const found = {};
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const inside = prefix + entry.name;
    if (entry.isDirectory()) Object.assign(found, folderFiles(path.join(folder, entry.name), inside + '/'));
    else if (entry.isFile()) found[inside] = fs.readFileSync(path.join(folder, entry.name));
  }
  return found;
}

// The first offset at which two byte strings differ, or -1.
function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : n;
}

module.exports = { ENDED, FAITHEDIT, ROADS, SCREENSHOTS, SITE, FaithPage, firstDifference, folderFiles, generated,
  launch, menuLabels, nativeRoads, newContext, roadFiles, serveSite, sharedBrowser, withTab };
