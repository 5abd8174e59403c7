// The page around the program: what it shows before a folder is chosen, the
// grid in the window, the keys it takes from the browser, the end and the
// start again, the saves added to and taken from the browser's folder, and
// that it asks for nothing outside its own files. Leaves the screenshots of
// the chooser and the help.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { ENDED, firstDifference, generated, sharedBrowser, withTab: withTabOf } = require('./harness');

const shared = sharedBrowser();

const withTab = (run, options) => withTabOf(shared, run, options);

const oneSave = () => ({ 'SAVEGAME/GAME1.SAV': generated(['--variant', '2']) });

test('before a press the page waits, says where it would work, and asks for no folder', () => withTab(async (tab) => {
  await tab.page.evaluate(() => {
    window.pickerCalls = 0;
    if (window.showDirectoryPicker) {
      const picker = window.showDirectoryPicker;
      window.showDirectoryPicker = (...args) => (++window.pickerCalls, picker(...args));
    }
  });
  const page = tab.page;
  assert.equal(await tab.state(), 'waiting');
  assert.equal(await page.locator('#open-folder').count(), await page.evaluate(() => 'showDirectoryPicker' in window ? 1 : 0));
  assert.match(await page.locator('#open-folder').innerText(), /Open your game folder/);
  assert.notEqual((await page.locator('#storage-note').innerText()).trim(), '');

  await tab.writeFiles(oneSave());
  await page.locator('#use-browser-folder').click();
  await tab.waitFor('chooser', { idle: false });
  assert.equal(await tab.state(), 'running');
  assert.notEqual((await page.locator('#storage-note').innerText()).trim(), '');
  assert.equal(await page.evaluate(() => window.pickerCalls), 0, 'the folder picker was opened without a press');
  assert.deepEqual(tab.outside, []);
}));

test('the grid is 80 by 25 cells in a frame, in a font with every glyph, scaled to the window in its proportions', () => withTab(async (tab) => {
  await tab.startOn(oneSave());
  const rows = await tab.rows();
  assert.equal(rows.length, 25);
  rows.forEach((row, i) => assert.equal([...row].length, 80, `row ${i + 1}: ${JSON.stringify(row)}`));
  assert.equal(rows[0], '╔' + '═'.repeat(78) + '╗');
  assert.equal(rows[20], '╚' + '═'.repeat(78) + '╝');
  assert.match(rows[1], /^║ {3}GAME1\.SAV/);
  await tab.screenshot('chooser');
  // The page's own look at its font, every glyph of the table drawn at a
  // cell's width.
  await tab.page.waitForFunction(() => window.faithedit.fontMisses !== null);
  assert.deepEqual(await tab.page.evaluate(() => window.faithedit.fontMisses), [], 'glyphs the font draws out of line');

  const boxes = [];
  for (const [width, height] of [[1280, 800], [640, 480], [1000, 1400], [1920, 1080]]) {
    await tab.page.setViewportSize({ width, height });
    await tab.page.waitForFunction(([w, h]) => window.innerWidth === w && window.innerHeight === h, [width, height]);
    const box = await tab.page.locator('#screen').boundingBox();
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width + 1 && box.y + box.height <= height + 1,
      `the grid ${JSON.stringify(box)} outside the window ${width}x${height}`);
    boxes.push(box);
  }
  const ratios = boxes.map((box) => box.width / box.height);
  for (const ratio of ratios) assert.ok(Math.abs(ratio / ratios[0] - 1) < 0.02, `proportions ${ratios}`);
  assert.ok(boxes[3].width > boxes[0].width && boxes[0].width > boxes[1].width, 'the grid does not grow with the window');
}));

test('every key the program uses is kept from the browser', () => withTab(async (tab) => {
  await tab.startOn(oneSave());
  await tab.page.evaluate(() => {
    window.seenKeys = [];
    window.addEventListener('keydown', (e) => window.seenKeys.push([e.key, e.defaultPrevented]));
  });
  const harmless = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', 'Insert',
    'Delete', 'Backspace', 'Tab', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12', 'x', '/', "'"];
  await tab.step(harmless, 'chooser');
  await tab.step(['Escape'], 'end');
  await tab.step(['Enter'], 'chooser');
  const seen = await tab.page.evaluate(() => window.seenKeys);
  assert.deepEqual(seen.map(([key]) => key), [...harmless, 'Escape', 'Enter']);
  assert.deepEqual(seen.filter(([, prevented]) => !prevented).map(([key]) => key), [], 'keys left to the browser');
  assert.equal(await tab.page.evaluate(() => window.scrollY), 0);
}));

test('the end says so, and Enter starts the program again', () => withTab(async (tab) => {
  await tab.startOn(oneSave());
  for (const leave of [['Escape'], ['Enter', 'ArrowUp', 'Enter'], ['Enter', 'q']]) {
    await tab.step(leave, 'end');
    assert.equal(await tab.state(), 'ended');
    assert.ok((await tab.rows()).some((row) => row.trim() === ENDED));
    await tab.step(['x', ' '], 'end');
    await tab.step(['Enter'], 'chooser');
    assert.equal(await tab.state(), 'running');
  }
}));

// F1 in the page shows the main menu's keys, kept as a screenshot, and the
// next key brings the menu back as it was.
test('F1 shows the keys of the main menu, and the next key the menu again', () => withTab(async (tab) => {
  await tab.startOn(oneSave());
  await tab.step(['Enter'], 'menu');
  const menu = await tab.screen();
  await tab.step(['F1'], 'Main menu:');
  await tab.screenshot('help');
  await tab.step(['Enter'], 'menu');
  assert.equal(await tab.screen(), menu);
}));

// Waits until the page says it has added the save of that name, its write
// committed.
function added(tab, name) {
  return tab.page.waitForFunction((text) => document.querySelector('#messages').textContent.includes(text),
    `Added ${name} to the browser's folder`);
}

test('saves added to the browser folder are listed, and a save is downloaded as it is', () => withTab(async (tab) => {
  await tab.startOn(oneSave());
  const picked = generated(['--variant', '3']);
  await tab.page.locator('#add-saves').setInputFiles({ name: 'GAME2.SAV', mimeType: 'application/octet-stream',
    buffer: picked });
  await added(tab, 'GAME2.SAV');
  const got = (await tab.files('SAVEGAME'))['SAVEGAME/GAME2.SAV'];
  assert.equal(firstDifference(got, picked), -1, `the added save's ${got.length} bytes differ from the ${picked.length} picked`);

  const dropped = generated(['--variant', '4']);
  await tab.page.evaluate((base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], 'GAME3.SAV'));
    const target = document.querySelector('#screen');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, dropped.toString('base64'));
  await added(tab, 'GAME3.SAV');
  const gotDropped = (await tab.files('SAVEGAME'))['SAVEGAME/GAME3.SAV'];
  assert.equal(firstDifference(gotDropped, dropped), -1, `the dropped save's ${gotDropped.length} bytes differ from the ${dropped.length} dropped`);

  await tab.step(['Escape'], 'end');
  await tab.step(['Enter'], 'chooser');
  const listed = (await tab.rows()).slice(1, 4).map((row) => row.slice(4).trim().split(/\s/)[0]);
  assert.deepEqual(listed, ['GAME1.SAV', 'GAME2.SAV', 'GAME3.SAV']);

  // Download lists the saves; a save's link downloads it.
  await tab.page.locator('#download').click();
  const download = tab.page.waitForEvent('download');
  await tab.page.locator('#download-list a', { hasText: 'GAME2.SAV' }).click();
  const file = await download;
  const chunks = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk);
  assert.equal(file.suggestedFilename(), 'GAME2.SAV');
  assert.ok(Buffer.concat(chunks).equals(picked), 'the download is not the save');
}, { acceptDownloads: true }));
