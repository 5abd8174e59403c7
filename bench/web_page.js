#!/usr/bin/env node
// What the web page costs, in Debian's headless Chromium through the web
// tests' harness (tests/web/harness.js, whose settings it takes):
// - the size of the site's files as a static host sends them, gzip at level
//   9 and brotli at quality 11;
// - the time from the start of the page's load to the chooser's first paint,
//   the saves already in the browser's folder (a new tab each round);
// - the time from an arrow's keydown to the paint of the cells it changed
//   and to the start of the frame that shows them, on every screen that
//   takes arrows;
// - Show Map on a 16 MiB save, from the Y's keydown to the paint of its
//   message, beside the native program's from the Y to the same message on
//   a pseudo-terminal (show_map_native.py), in turns in the same run.
//
// Usage: node bench/web_page.js   (after ./web.sh --build-only and a native
// build in build/; npm ci in tests/web once)
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { FAITHEDIT, ROADS, SITE, FaithPage, generated, launch, menuLabels, newContext, serveSite } =
  require('../tests/web/harness');

const LOAD_ROUNDS = 11;
const ARROWS = 20;
const MAP_ROUNDS = 5;
const MAP_SIZE = 16 * 1024 * 1024;
const MAP_QUESTION = 'Do you want to make the map visible? (Y/N)';
const MAP_DONE = 'Map is now visible.';
const COPY = 'faithedit-backups/GAME1.SAV.000001.20010203-040506Z.bak';

// Runs in the page before its scripts: the time of each paint (when the
// counter moves), of the frame that follows it, of each keydown, and of the
// first paint that shows the text watched for.
function paintClock(watch) {
  const clock = { paints: [], frames: [], keys: [], watch, watched: null };
  window.faitheditBench = clock;
  let api;
  Object.defineProperty(window, 'faithedit', {
    configurable: true,
    get: () => api,
    set(value) {
      api = value;
      let paints = value.paints;
      Object.defineProperty(value, 'paints', {
        configurable: true,
        enumerable: true,
        get: () => paints,
        set(n) {
          paints = n;
          const at = performance.now();
          clock.paints.push(at);
          requestAnimationFrame(() => clock.frames.push([at, performance.now()]));
          if (clock.watch && value.rows().some((row) => row.includes(clock.watch))) {
            clock.watched = at;
            clock.watch = null;
          }
        },
      });
    },
  });
  window.addEventListener('keydown', (e) => clock.keys.push(e.timeStamp), true);
}

async function benchTab(context, site, watch) {
  const page = await context.newPage();
  await page.addInitScript(paintClock, watch);
  const tab = new FaithPage(page, site);
  await page.goto(site.url);
  await tab.waitState('waiting');
  return tab;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const ms = (value) => (value === undefined ? '-' : value.toFixed(1) + ' ms');

function sizes() {
  const rows = [];
  for (const name of fs.readdirSync(SITE).sort()) {
    const bytes = fs.readFileSync(path.join(SITE, name));
    rows.push({ name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length });
  }
  const total = (key) => rows.reduce((sum, row) => sum + row[key], 0);
  rows.push({ name: 'all', raw: total('raw'), gzip: total('gzip'), brotli: total('brotli') });
  console.log('\n| file | bytes | gzip -9 | brotli 11 |\n|---|---|---|---|');
  for (const row of rows) console.log(`| ${row.name} | ${row.raw} | ${row.gzip} | ${row.brotli} |`);
}

async function firstPaint(browser, site, files) {
  const times = [];
  for (let round = 0; round < LOAD_ROUNDS; ++round) {
    const context = await newContext(browser);
    const tab = await benchTab(context, site, ROADS.chooser);
    await tab.writeFiles(files);
    await tab.startInBrowserFolder();
    times.push(await tab.page.evaluate(() => window.faitheditBench.watched));
    await context.close();
  }
  console.log(`\nload to the chooser's first paint: median ${ms(median(times))}, ` +
    `from ${ms(Math.min(...times))} to ${ms(Math.max(...times))} (${LOAD_ROUNDS} loads)`);
}

// One key pressed and timed: from its keydown to the paint it caused and to
// the frame after that paint; no paint when it changed no cell.
async function timeKey(tab, key) {
  const page = tab.page;
  const before = await page.evaluate(() => ({ keys: window.faitheditBench.keys.length,
    paints: window.faitheditBench.paints.length, waited: window.faithedit.keysWaited }));
  await page.keyboard.press(key);
  await page.waitForFunction((b) => window.faithedit.keysWaited > b.waited, before);
  const painted = await page.waitForFunction((b) => {
    const clock = window.faitheditBench;
    return clock.paints.length > b.paints && clock.frames.some(([at]) => at === clock.paints[b.paints]);
  }, before, { timeout: 1000 }).then(() => true, () => false);
  if (!painted) return null;
  return page.evaluate((b) => {
    const clock = window.faitheditBench;
    const keyAt = clock.keys[b.keys];
    const paintAt = clock.paints[b.paints];
    return { paint: paintAt - keyAt, frame: clock.frames.find(([at]) => at === paintAt)[1] - keyAt };
  }, before);
}

async function arrows(browser, site) {
  const context = await newContext(browser);
  const tab = await benchTab(context, site, null);
  const save = generated(['--variant', '2']);
  await tab.writeFiles({ 'SAVEGAME/GAME1.SAV': save, 'SAVEGAME/GAME2.SAV': save, 'SAVEGAME/GAME3.SAV': save,
    [COPY]: generated(['--variant', '2', '--seed', '7']),
    'faithedit-backups/GAME1.SAV.000002.20010204-040506Z.bak': generated(['--variant', '2', '--seed', '8']) });
  await tab.startInBrowserFolder();
  let entry = 0;
  const toEntry = (label) => {
    const downs = (menuLabels.indexOf(label) - entry + menuLabels.length) % menuLabels.length;
    entry = menuLabels.indexOf(label);
    return [...Array(downs).fill('ArrowDown'), 'Enter'];
  };
  // Each screen: the keys that reach it from where the last one left, its
  // text, as many arrows as bring the highlight back where it was, and the
  // keys that leave it for the screen of the text `back`.
  const screens = [
    { name: 'chooser', keys: [], until: 'chooser', presses: 21, leave: ['Enter'], back: 'menu' },
    { name: 'main menu', keys: [], until: 'menu', presses: 14, leave: [] },
    { name: 'Edit Cities', keys: () => toEntry('Edit Cities'), until: 'Use <PgUp> and <PgDn> to select faith.' },
    { name: 'Edit Resources', keys: () => toEntry('Edit Resources'), until: 'Use up or down arrows to select field.' },
    { name: 'Edit Unit', keys: () => [...toEntry('Edit Unit'), ...'Bobby', 'Enter'],
      until: 'Press <Enter> to save or <ESC> to exit.' },
    { name: 'Edit Artifacts', keys: () => [...toEntry('Edit Artifacts'), ...'Bobby', 'Enter'],
      until: 'Use arrow keys to hilite choice.' },
    // Its line of what the first copy changes comes after the comparison,
    // which the highlight's paint does not wait for.
    { name: 'backups', keys: ['Escape', 'B'], until: 'Restoring undoes: ', leave: [] },
    { name: 'what a copy changes', keys: ['d'], until: 'What restoring the copy of', leave: [] },
  ];
  console.log('\n| screen | arrows | key to paint, median | max | key to frame, median | max | without a paint |');
  console.log('|---|---|---|---|---|---|---|');
  for (const screen of screens) {
    const { name, until, presses = ARROWS, leave = ['Escape'], back = 'menu' } = screen;
    await tab.step(typeof screen.keys === 'function' ? screen.keys() : screen.keys, until);
    const timed = [];
    for (let i = 0; i < presses; ++i) timed.push(await timeKey(tab, 'ArrowDown'));
    const shown = timed.filter((t) => t);
    const paints = shown.map((t) => t.paint);
    const frames = shown.map((t) => t.frame);
    console.log(`| ${name} | ${presses} | ${ms(median(paints))} | ${ms(Math.max(...paints))} | ` +
      `${ms(median(frames))} | ${ms(Math.max(...frames))} | ${presses - shown.length} |`);
    if (leave.length) await tab.step(leave, back);
  }
  await context.close();
}

async function showMap(browser, site) {
  const save = generated(['--variant', '2', '--size', String(MAP_SIZE)]);
  const web = [];
  const native = [];
  for (let round = 0; round < MAP_ROUNDS; ++round) {
    const context = await newContext(browser);
    const tab = await benchTab(context, site, null);
    await tab.writeFiles({ 'SAVEGAME/GAME1.SAV': save });
    await tab.startInBrowserFolder();
    await tab.step(['Enter'], 'menu');
    await tab.step(['Enter'], MAP_QUESTION);
    const keys = await tab.page.evaluate((text) => {
      window.faitheditBench.watch = text;
      return window.faitheditBench.keys.length;
    }, MAP_DONE);
    await tab.step(['Y'], MAP_DONE);
    web.push(await tab.page.evaluate((k) => window.faitheditBench.watched - window.faitheditBench.keys[k], keys));
    await context.close();
    const out = childProcess.execFileSync('python3', [path.join(__dirname, 'show_map_native.py'), '--faithedit',
      FAITHEDIT, '--savegen', path.join(path.dirname(FAITHEDIT), 'faithedit-savegen'), '--size', String(MAP_SIZE),
      '--rounds', '1'], { encoding: 'ascii' });
    native.push(Number(out.trim()));
  }
  console.log(`\nShow Map on ${MAP_SIZE / 1048576} MiB, Y to its message (${MAP_ROUNDS} rounds each, in turns): ` +
    `the page ${web.map((t) => t.toFixed(0)).join(', ')} ms (median ${ms(median(web))}); ` +
    `native ${native.map((t) => t.toFixed(0)).join(', ')} ms (median ${ms(median(native))})`);
}

(async () => {
  const [browser, site] = await Promise.all([launch(), serveSite()]);
  try {
    console.log(`${browser.version()}, ${SITE}`);
    sizes();
    await firstPaint(browser, site, { 'SAVEGAME/GAME1.SAV': generated(['--variant', '2']),
      'SAVEGAME/GAME2.SAV': generated(['--variant', '3']), 'SAVEGAME/GAME3.SAV': generated(['--variant', '4']) });
    await arrows(browser, site);
    await showMap(browser, site);
  } finally {
    await browser.close();
    await site.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
