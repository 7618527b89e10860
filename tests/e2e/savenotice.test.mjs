// Telling the player: a save the browser refuses (storage full) brings up the notice with the
// export of the live game and keeps the last good save; a second tab does not play and can take
// over; a game kept aside comes back from the settings panel; an import asks first and keeps the
// game it replaces aside.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  afterAnimations,
  amount,
  artifacts,
  el,
  passFirstRun,
  saveFixture,
  saveKey,
  saveTool,
  startStack,
  text,
  viewports,
  waitForText,
} from './harness.mjs';

const work = mkdtempSync(path.join(tmpdir(), 'tycoon-e2e-notice-'));
const settingsFile = path.join(work, 'settings.json');
writeFileSync(settingsFile, '{}'); // the build's own settings, as the page uses them

let stack;
before(async () => {
  stack = await startStack();
});
after(async () => {
  await stack?.stop();
});

// A save text's Cash, read by the native build.
function cashOf(saveText) {
  const file = path.join(work, `save-${Date.now()}-${Math.random()}.txt`);
  writeFileSync(file, saveText, 'latin1');
  return Number(JSON.parse(saveTool('decode', file, settingsFile)).Cash);
}
const savedText = (page) => page.evaluate((key) => localStorage.getItem(key), saveKey);
// Waits for a save made from now on: with a GPU mining, every save's text differs from the last.
async function nextSave(page) {
  const before = await savedText(page);
  await page.waitForFunction(([key, old]) => localStorage.getItem(key) !== old, [saveKey, before], {
    polling: 50,
  });
}

// Fills localStorage to the last byte the browser takes (large pieces, then ever smaller ones).
const fillStorage = (page) =>
  page.evaluate(() => {
    let i = 0;
    for (let size = 1 << 20; size >= 1;) {
      try {
        localStorage.setItem(`filler:${i}`, 'x'.repeat(size));
        i++;
      } catch {
        size = Math.floor(size / 2);
      }
    }
    return i;
  });
const emptyFiller = (page) =>
  page.evaluate(() => {
    for (const key of Object.keys(localStorage)) if (key.startsWith('filler:')) localStorage.removeItem(key);
  });

// A blank page of the game's origin, to reach its storage before the game starts.
async function openBlank(browser) {
  await browser.context.route(
    (url) => url.pathname === '/blank',
    (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>blank</title>' }),
  );
  await browser.page.goto(new URL('/blank', stack.url).href);
}

// A level-32 game with three rebirths and no GPU, as another device would have saved it.
function levelThirtyTwo() {
  const file = path.join(work, 'level32.json');
  const record = { ...saveFixture.record, Level: 32, Cash: '6e7', BTC: '6.46e4', RebirthNum: 3, GPU1Num: 0 };
  writeFileSync(file, JSON.stringify(record));
  return saveTool('encode', file, settingsFile).trim();
}

async function buyAGpu(page) {
  const before = await text(page, 'BaseSystem.GPUNum1');
  await el(page, 'ProductionMaxBuy.GPU1Button').click();
  await waitForText(page, 'BaseSystem.GPUNum1', { not: before });
}

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    test('storage filled before the game: the notice, the export of the live game, and its end', async () => {
      const browser = await stack.open(viewport, { serviceWorkers: 'block' });
      const { page } = browser;
      try {
        await openBlank(browser);
        assert.ok((await fillStorage(page)) > 0);
        await page.goto(stack.url);
        await el(page, 'BaseSystem.Cash').waitFor();
        await passFirstRun(page);
        await buyAGpu(page);
        const notice = el(page, 'SaveNotice.notice');
        await notice.waitFor({ state: 'visible' });
        assert.equal(await text(page, 'SaveNotice.noticeTitle'), 'Your progress is not being saved');
        assert.equal(await notice.getAttribute('role'), 'alert');
        assert.equal(await savedText(page), null, 'nothing could be saved');

        await el(page, 'SaveNotice.ExportGame').click();
        const exported = el(page, 'SaveNotice.exportValue');
        await exported.waitFor({ state: 'visible' });
        const cash = amount(await text(page, 'BaseSystem.Cash'));
        assert.equal(cashOf(await exported.inputValue()), cash, 'the export holds the game as it stands');
        await page.screenshot({ path: path.join(artifacts, `savenotice-full-${name}.png`) });

        await emptyFiller(page);
        await notice.waitFor({ state: 'hidden', timeout: 8000 });
        assert.equal(cashOf(await savedText(page)), cash);
        assert.deepEqual(browser.errors, []);
      } finally {
        await browser.context.close();
      }
    });

    test('saves refused during a game: the notice, the last good save kept, then saved again', async () => {
      const browser = await stack.open(viewport, { serviceWorkers: 'block' });
      const { page } = browser;
      try {
        await page.goto(stack.url);
        await el(page, 'BaseSystem.Cash').waitFor();
        await passFirstRun(page);
        await buyAGpu(page);
        const goodCash = amount(await text(page, 'BaseSystem.Cash'));
        await page.waitForFunction(
          ([key]) =>
            localStorage.getItem(key) !== null &&
            localStorage.getItem(key.replace('saves/', 'backups/')) !== null,
          [saveKey],
        );
        await nextSave(page);
        assert.equal(cashOf(await savedText(page)), goodCash);

        // From here the browser refuses every write of the game's, as a full storage does when a
        // value has to grow (it lets a value be replaced by one of the same size).
        await page.evaluate(() => {
          const real = Storage.prototype.setItem;
          globalThis.refuseWrites = true;
          Storage.prototype.setItem = function (key, value) {
            if (globalThis.refuseWrites && key.startsWith('tycoon:'))
              throw new DOMException('full', 'QuotaExceededError');
            return real.call(this, key, value);
          };
        });
        await buyAGpu(page);
        const notice = el(page, 'SaveNotice.notice');
        await notice.waitFor({ state: 'visible' });
        assert.ok(await notice.isVisible());
        // The notice means a save after the purchase was refused; the file still holds the last good one.
        assert.equal(cashOf(await savedText(page)), goodCash, 'the last good save stays');
        await page.screenshot({ path: path.join(artifacts, `savenotice-during-${name}.png`) });

        await page.evaluate(() => {
          globalThis.refuseWrites = false;
        });
        await notice.waitFor({ state: 'hidden', timeout: 8000 });
        const cash = amount(await text(page, 'BaseSystem.Cash'));
        assert.ok(cashOf(await savedText(page)) <= cash && cash < goodCash, 'the game as it stands is saved');
        assert.deepEqual(
          browser.errors.filter((e) => !e.includes('storage refused')),
          [],
        );
      } finally {
        await browser.context.close();
      }
    });

    test('a second tab does not play; it can take over, and the first stops', async () => {
      const browser = await stack.open(viewport, { serviceWorkers: 'block' });
      const first = browser.page;
      try {
        await first.goto(stack.url);
        await el(first, 'BaseSystem.Cash').waitFor();
        await passFirstRun(first);
        await buyAGpu(first);
        await nextSave(first);

        const second = await browser.context.newPage();
        await second.goto(stack.url);
        const elsewhere = second.locator('#elsewhere');
        await elsewhere.waitFor({ state: 'visible' });
        assert.equal(await second.locator('#elsewhere h1').textContent(), 'The game is open in another tab');
        assert.equal(await el(second, 'BaseSystem.Cash').count(), 0, 'no game in the second tab');
        await second.screenshot({ path: path.join(artifacts, `savenotice-elsewhere-${name}.png`) });

        await second.getByRole('button', { name: 'Play here instead' }).click();
        await el(second, 'BaseSystem.Cash').waitFor();
        await first.locator('#elsewhere').waitFor({ state: 'visible' });
        assert.equal(await el(first, 'BaseSystem.Cash').count(), 0, 'the first tab stopped its game');
        assert.equal(await waitForText(second, 'BaseSystem.GPUNum1', { is: '1' }), '1', 'the game went on');

        // And back again.
        await first.getByRole('button', { name: 'Play here instead' }).click();
        await el(first, 'BaseSystem.Cash').waitFor();
        await second.locator('#elsewhere').waitFor({ state: 'visible' });
        assert.equal(await waitForText(first, 'BaseSystem.GPUNum1', { is: '1' }), '1');
        assert.deepEqual(browser.errors, []);
      } finally {
        await browser.context.close();
      }
    });

    test('a game kept aside by a reset comes back from the settings panel', async () => {
      const browser = await stack.open(viewport, { serviceWorkers: 'block' });
      const { page } = browser;
      try {
        await page.goto(stack.url);
        await el(page, 'BaseSystem.Cash').waitFor();
        await passFirstRun(page);
        await buyAGpu(page);
        await buyAGpu(page);
        await nextSave(page);
        const keptCash = cashOf(await savedText(page));

        // The preferences are lost: the next start is a first run, which keeps the game aside.
        await page.evaluate(() => localStorage.removeItem('tycoon:pref:BTCStart2'));
        await page.reload();
        await el(page, 'BaseSystem.Cash').waitFor();
        await passFirstRun(page);
        assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '0' }), '0');

        await el(page, 'SceneManager.SettingsOpen').click();
        const row = el(page, 'KeptGames.row1');
        await row.waitFor({ state: 'visible' });
        assert.match(await text(page, 'KeptGames.date1'), /^\d{4}-\d\d-\d\d \d\d:\d\d$/);
        assert.match(await text(page, 'KeptGames.detail1'), /^put aside by a new game · /);
        await row.scrollIntoViewIfNeeded();
        await page.screenshot({ path: path.join(artifacts, `savenotice-kept-${name}.png`) });
        await el(page, 'KeptGames.Restore1').click();
        await el(page, 'KeptGames.confirm').waitFor({ state: 'visible' });
        await page.screenshot({ path: path.join(artifacts, `savenotice-restore-${name}.png`) });
        await el(page, 'KeptGames.ConfirmRestore').click();
        await waitForText(page, 'KeptGames.message', { is: 'The kept game is the one you play now.' });
        assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '2' }), '2');
        // The new game it replaced is kept aside in its turn, as replaced by the restore.
        assert.match(await text(page, 'KeptGames.detail1'), /^replaced by a restored game · /);

        await nextSave(page);
        await page.reload();
        await el(page, 'BaseSystem.Cash').waitFor();
        assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '2' }), '2');
        assert.ok(Math.abs(cashOf(await savedText(page)) - keptCash) < 1);
        assert.deepEqual(browser.errors, []);
      } finally {
        await browser.context.close();
      }
    });

    test('an import asks first, and the game it replaces is kept aside and comes back', async () => {
      const browser = await stack.open(viewport, { serviceWorkers: 'block' });
      const { page } = browser;
      try {
        await page.goto(stack.url);
        await el(page, 'BaseSystem.Cash').waitFor();
        await passFirstRun(page);
        await buyAGpu(page);
        await nextSave(page);

        await el(page, 'SceneManager.SettingsOpen').click();
        await el(page, 'KeptGames.none').waitFor({ state: 'visible' });
        await el(page, 'SaveSystem.importValue').fill(levelThirtyTwo());
        await el(page, 'SaveSystem.ImportPlayer2').click();
        const question = el(page, 'SceneManager.ImportConfirm');
        await question.waitFor({ state: 'visible' });
        assert.equal(await text(page, 'SaveSystem.importOtherLevel'), '32');
        assert.equal(await text(page, 'SaveSystem.importOtherRebirths'), '3');
        assert.equal(await text(page, 'SaveSystem.importNowRebirths'), '0');
        assert.match(await text(page, 'SaveSystem.importNowSaved'), /^\d{4}-\d\d-\d\d \d\d:\d\d$/);
        assert.equal(await text(page, 'SaveSystem.importOtherSaved'), 'unknown');
        await afterAnimations(page);
        await page.screenshot({ path: path.join(artifacts, `savenotice-import-confirm-${name}.png`) });

        // Cancel: the game played goes on.
        await el(page, 'SceneManager.ImportConfirm.ImportConfirmClose').click();
        await question.waitFor({ state: 'hidden' });
        assert.equal(await text(page, 'BaseSystem.GPUNum1'), '1');

        await el(page, 'SaveSystem.ImportPlayer2').click();
        await el(page, 'SaveSystem.ConfirmImport').click();
        await waitForText(page, 'SaveSystem.importMessage', { is: 'Save imported.' });
        await waitForText(page, 'BaseSystem.GPUNum1', { is: '0' });

        // Listed afresh when the settings open again: the replaced game, as what it is.
        await el(page, 'SceneManager.Settings.SettingsClose').click();
        await el(page, 'SceneManager.SettingsOpen').click();
        await waitForText(page, 'KeptGames.detail1', { has: 'replaced by an import · ' });
        await el(page, 'KeptGames.row1').scrollIntoViewIfNeeded();
        await page.screenshot({ path: path.join(artifacts, `savenotice-import-kept-${name}.png`) });
        await el(page, 'KeptGames.Restore1').click();
        await el(page, 'KeptGames.ConfirmRestore').click();
        await waitForText(page, 'KeptGames.message', { is: 'The kept game is the one you play now.' });
        assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' }), '1');
        // The imported game, kept in its turn (its level has grown with its BTC since).
        assert.match(
          await text(page, 'KeptGames.detail1'),
          /^replaced by a restored game · level \d+ · Cash 60\.00M$/,
        );
        assert.deepEqual(browser.errors, []);
      } finally {
        await browser.context.close();
      }
    });
  });
}
