// The safety net in the page: a change cut short by reloading the page at
// each of its calls that change the folder in turn is undone by the next opening of the
// save, and a second tab on the same save is told that another faithedit
// is changing it.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { ROADS, FaithPage, firstDifference, roadFiles, sharedBrowser, withTab } = require('./harness');

const IN_PROGRESS = 'GAME1.SAV is being changed by another faithedit.';
// What the opening after a cut may say: nothing, or one of these; never
// that it left a half-made change as it is.
const UNDONE = 'An interrupted change to GAME1.SAV was undone.';
const NEVER_STARTED = 'GAME1.SAV was checked: the interrupted change had not changed it.';

const shared = sharedBrowser();

function road(name) {
  return ROADS.roads.find((r) => r.name === name);
}

// Runs a road's steps up to the one whose keys write, stopAt, or, without
// stopAt, up to and with the first one that changes the folder; returns that
// one's number and the calls made before it.
async function runUntilWriting(tab, steps, stopAt) {
  for (const [number, step] of steps.entries()) {
    const made = (await tab.hooks()).calls.length;
    if (number === stopAt) return { number, made };
    await tab.step(FaithPage.stepKeys(step), step.until);
    if (stopAt === undefined && (await tab.hooks()).calls.length > made) return { number, made };
  }
  throw new Error('no step of the road changed the folder');
}

for (const { name } of ROADS.roads.filter((r) => r.name !== 'backups-list')) {
  test(`${name}: a reload at each call of the change is undone at the next opening`, async (t) => {
    const files = roadFiles(road(name));
    const saveBefore = files['SAVEGAME/GAME1.SAV'];
    const steps = road(name).steps;
    await withTab(shared, async (tab) => {
      // The whole change once, to list its calls and know its bytes.
      await tab.startOn(files);
      const writing = await runUntilWriting(tab, steps);
      const calls = (await tab.hooks()).calls.slice(writing.made);
      const saveAfter = (await tab.files('SAVEGAME'))['SAVEGAME/GAME1.SAV'];
      assert.ok(!saveAfter.equals(saveBefore), 'the change was not written');
      // Up to the save's last commit the change is not whole, and must be
      // undone; after it, it may be kept.
      const lastOfSave = calls.lastIndexOf('commit GAME1.SAV') + 1;
      assert.ok(lastOfSave > 0, `no commit of the save among ${calls}`);

      const told = {};
      for (let cut = 1; cut <= calls.length; ++cut) {
        await tab.startOn(files);
        const { made } = await runUntilWriting(tab, steps, writing.number);
        await tab.setHooks({ reloadAtCall: made + cut });
        const reloaded = tab.page.waitForEvent('load');
        await tab.step(FaithPage.stepKeys(steps[writing.number]));
        await reloaded;
        await tab.waitFor('chooser', { idle: false });
        const found = await tab.step(['Enter'], ['menu', UNDONE, NEVER_STARTED]);
        told[found] = (told[found] || 0) + 1;
        if (found !== ROADS.menu) await tab.step([' '], 'menu');
        const opened = (await tab.files('SAVEGAME'))['SAVEGAME/GAME1.SAV'];
        const where = `cut at call ${cut} of ${calls.length} (${calls[cut - 1]})`;
        if (cut <= lastOfSave) {
          const at = firstDifference(opened, saveBefore);
          assert.equal(at, -1, `${where}: the save opened again differs from the old bytes at offset ${at}`);
        } else {
          assert.ok(opened.equals(saveBefore) || opened.equals(saveAfter), `${where}: the save is neither old nor new`);
        }
        await tab.step(['Escape'], 'chooser');
      }
      t.diagnostic(`${calls.length} cuts (${calls.join(', ')}); the next opening said: ` +
        Object.entries(told).map(([text, n]) => `${n} times ${JSON.stringify(text)}`).join(', '));
    });
  });
}

test('a second tab on a save that the first is changing is told so', () => withTab(shared, async (first, context) => {
  await first.startOn(roadFiles(road('show-map')));
  const second = await FaithPage.open(context, shared.site);
  await second.startInBrowserFolder();

  await first.step(['Enter'], 'menu');
  await first.step(FaithPage.stepKeys({ entry: 'Show Map' }), 'Do you want to make the map visible? (Y/N)');
  await first.setHooks({ holdCommits: true });
  await first.step(['Y']);
  await first.page.waitForFunction(() => window.faitheditTestHooks.held.length > 0);

  await second.step(['Enter'], IN_PROGRESS);
  await first.releaseHeldCommits();
  await first.waitFor('Map is now visible.');
  await second.step([' '], 'chooser');
  await second.step(['Enter'], 'menu');
  await second.step(FaithPage.stepKeys({ entry: 'Show Map' }), 'Do you want to make the map visible? (Y/N)');
  await second.step(['Y'], 'Map is now visible.');
}));
