// Every road of roads.json in the page, on saves put into the browser's
// folder: each writing road of the main menu, the restore of a copy and the
// backups screen's list of differences. The page must leave the save files
// byte for byte as the native program leaves them for the same keys on the
// same generated saves, keep the same copies, and show the same screens
// where they hold no path.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const { ROADS, FaithPage, firstDifference, folderFiles, nativeRoads, roadFiles, sharedBrowser,
  withTab } = require('./harness');

const shared = sharedBrowser();

// The saves by path, and the copies' bytes in name order: the copies are
// named by the time they were taken.
function split(files) {
  const saves = {};
  const copies = [];
  for (const name of Object.keys(files).sort()) {
    if (name.startsWith('SAVEGAME/')) saves[name] = files[name];
    else if (name.endsWith('.bak')) copies.push(files[name]);
  }
  return { saves, copies };
}

// Runs the road in the tab, already at the chooser on the road's files in
// the folder `under` of the browser's own (or at its top), and compares
// what it leaves there with the native program's run.
async function runAndCompare(tab, road, start, under = '') {
  const native = nativeRoads()[road.name];
  const expectedScreens = require(path.join(native, 'screens.json'));
  for (const [number, step] of road.steps.entries()) {
    await tab.step(FaithPage.stepKeys(step), step.until);
    if (step.screenshot) await tab.screenshot(step.screenshot);
    if (step.same_screen) {
      assert.deepEqual(await tab.rows(), expectedScreens[number], `${road.name}: the screen after step ${number}`);
    }
  }
  assert.equal(await tab.state(), 'ended');

  const found = await tab.files(under);
  const left = split(Object.fromEntries(Object.entries(found).map(([k, v]) => [k.slice(under ? under.length + 1 : 0), v])));
  const wanted = split(folderFiles(native));
  assert.deepEqual(Object.keys(left.saves), Object.keys(wanted.saves), 'the saves left');
  for (const [name, bytes] of Object.entries(wanted.saves)) {
    const at = firstDifference(left.saves[name], bytes);
    assert.equal(at, -1, `${name} differs from the native program's, first at offset ${at}`);
  }
  assert.equal(left.copies.length, wanted.copies.length, 'the number of copies');
  left.copies.forEach((bytes, i) => assert.ok(bytes.equals(wanted.copies[i]), `copy ${i} differs`));
  const wrote = !start['SAVEGAME/GAME1.SAV'].equals(wanted.saves['SAVEGAME/GAME1.SAV']);
  assert.equal(wrote, road.name !== 'backups-list', 'whether the road changed the save');
  assert.deepEqual(tab.outside, [], 'requests outside the site');
}

for (const road of ROADS.roads) {
  test(`${road.name}: the page leaves the bytes the native program leaves`, () => withTab(shared, async (tab) => {
    const start = roadFiles(road);
    await tab.startOn(start);
    await runAndCompare(tab, road, start);
  }));
}

// The folder picker answers with a folder inside the browser's own, which
// has the same handle interfaces as a folder of the player's: the page's
// road for a picked folder, up to its files, is the one a player takes.
test('a picked game folder is worked on in place, its copies beside its SAVEGAME', () => withTab(shared, async (tab) => {
  const road = ROADS.roads.find((r) => r.name === 'resources');
  const start = roadFiles(road);
  await tab.writeFiles(Object.fromEntries(Object.entries(start).map(([k, v]) => ['game/' + k, v])));
  await tab.page.evaluate(() => {
    window.pickerAsked = [];
    window.showDirectoryPicker = async (options) => {
      window.pickerAsked.push(options);
      return (await navigator.storage.getDirectory()).getDirectoryHandle('game');
    };
  });
  await tab.page.locator('#open-folder').click();
  await tab.waitFor('chooser', { idle: false });
  assert.match(await tab.page.locator('#storage-note').innerText(), /"game"/);
  await runAndCompare(tab, road, start, 'game');
  const asked = await tab.page.evaluate(() => window.pickerAsked);
  assert.equal(asked.length, 1);
  assert.equal(asked[0].mode, 'readwrite');
  assert.deepEqual(Object.keys(await tab.files()).filter((k) => !k.startsWith('game/')), [],
    'files outside the picked folder');
}));
