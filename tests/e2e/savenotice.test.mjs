// Telling the player: a save the browser refuses (storage full) brings up the notice with the
// export of the live game and keeps the last good save; a second tab does not play and can take
// over; a game kept aside comes back from the settings panel; an import asks first and keeps the
// game it replaces aside.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  afterSave,
  amount,
  decodeSave,
  el,
  fixtureSaveLine,
  gameScreen,
  passFirstRun,
  saveKey,
  screenshot,
  seedStorage,
  storedSave,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

// A save text's Cash, read by the native build with the build's own settings, as the page uses them.
const cashOf = (saveText) => Number(decodeSave(saveText, {}).Cash);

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

// A level-32 game with three rebirths and no GPU, as another device would have saved it.
const levelThirtyTwo = () =>
  fixtureSaveLine({ Level: 32, Cash: '6e7', BTC: '6.46e4', RebirthNum: 3, GPU1Num: 0 }, {});

// A new game past its first run, in a browser closed at the end of `t`.
const openGame = (t, viewport, options = {}) =>
  stack.openGame(viewport, { test: t, context: { serviceWorkers: 'block' }, passFirstRun: true, ...options });

async function buyAGpu(page) {
  const before = await text(page, 'BaseSystem.GPUNum1');
  await el(page, 'ProductionMaxBuy.GPU1Button').click();
  await waitForText(page, 'BaseSystem.GPUNum1', { not: before });
}

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    test('storage filled before the game: the notice, the export of the live game, and its end', async (t) => {
      const { page } = await stack.openBrowser(viewport, { test: t, context: { serviceWorkers: 'block' } });
      await seedStorage(page, stack.url, {});
      assert.ok((await fillStorage(page)) > 0);
      await page.goto(stack.url);
      await gameScreen(page);
      await passFirstRun(page);
      await buyAGpu(page);
      const notice = el(page, 'SaveNotice.notice');
      await notice.waitFor({ state: 'visible' });
      assert.equal(await text(page, 'SaveNotice.noticeTitle'), 'Your progress is not being saved');
      assert.equal(await notice.getAttribute('role'), 'alert');
      assert.equal(await storedSave(page), null, 'nothing could be saved');

      await el(page, 'SaveNotice.ExportGame').click();
      const exported = el(page, 'SaveNotice.exportValue');
      await exported.waitFor({ state: 'visible' });
      const cash = amount(await text(page, 'BaseSystem.Cash'));
      assert.equal(cashOf(await exported.inputValue()), cash, 'the export holds the game as it stands');
      await screenshot(page, `savenotice-full-${name}.png`);

      await emptyFiller(page);
      await notice.waitFor({ state: 'hidden', timeout: 8000 });
      assert.equal(cashOf(await storedSave(page)), cash);
    });

    test('saves refused during a game: the notice, the last good save kept, then saved again', async (t) => {
      const { page } = await openGame(t, viewport, { allowErrors: /storage refused/ });
      await buyAGpu(page);
      const goodCash = amount(await text(page, 'BaseSystem.Cash'));
      await page.waitForFunction(
        ([key]) =>
          localStorage.getItem(key) !== null &&
          localStorage.getItem(key.replace('saves/', 'backups/')) !== null,
        [saveKey],
      );
      await afterSave(page);
      assert.equal(cashOf(await storedSave(page)), goodCash);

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
      assert.equal(cashOf(await storedSave(page)), goodCash, 'the last good save stays');
      await screenshot(page, `savenotice-during-${name}.png`);

      await page.evaluate(() => {
        globalThis.refuseWrites = false;
      });
      await notice.waitFor({ state: 'hidden', timeout: 8000 });
      const cash = amount(await text(page, 'BaseSystem.Cash'));
      assert.ok(cashOf(await storedSave(page)) <= cash && cash < goodCash, 'the game as it stands is saved');
    });

    test('a second tab does not play; it can take over, and the first stops', async (t) => {
      const browser = await openGame(t, viewport);
      const first = browser.page;
      await buyAGpu(first);
      await afterSave(first);

      const second = await browser.context.newPage();
      await second.goto(stack.url);
      const elsewhere = second.locator('#elsewhere');
      await elsewhere.waitFor({ state: 'visible' });
      assert.equal(await second.locator('#elsewhere h1').textContent(), 'The game is open in another tab');
      assert.equal(await el(second, 'BaseSystem.Cash').count(), 0, 'no game in the second tab');
      await screenshot(second, `savenotice-elsewhere-${name}.png`);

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
    });

    test('a game kept aside by a reset comes back from the settings panel', async (t) => {
      const { page } = await openGame(t, viewport);
      await buyAGpu(page);
      await buyAGpu(page);
      await afterSave(page);
      const keptCash = cashOf(await storedSave(page));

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
      await screenshot(page, `savenotice-kept-${name}.png`);
      await el(page, 'KeptGames.Restore1').click();
      await el(page, 'KeptGames.confirm').waitFor({ state: 'visible' });
      await screenshot(page, `savenotice-restore-${name}.png`);
      await el(page, 'KeptGames.ConfirmRestore').click();
      await waitForText(page, 'KeptGames.message', { is: 'The kept game is the one you play now.' });
      assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '2' }), '2');
      // The new game it replaced is kept aside in its turn, as replaced by the restore.
      assert.match(await text(page, 'KeptGames.detail1'), /^replaced by a restored game · /);

      await afterSave(page);
      await page.reload();
      await el(page, 'BaseSystem.Cash').waitFor();
      assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '2' }), '2');
      assert.ok(Math.abs(cashOf(await storedSave(page)) - keptCash) < 1);
    });

    test('an import asks first, and the game it replaces is kept aside and comes back', async (t) => {
      const { page } = await openGame(t, viewport);
      await buyAGpu(page);
      await afterSave(page);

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
      await screenshot(page, `savenotice-import-confirm-${name}.png`);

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
      await screenshot(page, `savenotice-import-kept-${name}.png`);
      await el(page, 'KeptGames.Restore1').click();
      await el(page, 'KeptGames.ConfirmRestore').click();
      await waitForText(page, 'KeptGames.message', { is: 'The kept game is the one you play now.' });
      assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' }), '1');
      // The imported game, kept in its turn (its level has grown with its BTC since).
      assert.match(
        await text(page, 'KeptGames.detail1'),
        /^replaced by a restored game · level \d+ · Cash 60\.00M$/,
      );
    });
  });
}
