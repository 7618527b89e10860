// The layout on a phone and on a desktop: the tab bar in reach and opaque, the shop's rows in
// order, the save's Copy, Download and file import, the help on each shop row, and the farm that
// shows the GPUs owned and stands still with the game clock.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  afterFrames,
  afterSave,
  amount,
  artifacts,
  el,
  goOffline,
  text,
  useStack,
  viewports,
  waitForText,
  withScratch,
} from './harness.mjs';

const stack = useStack();

// The box of an element, and whether the point at its middle belongs to it (nothing lies over it).
const boxOf = (page, address) =>
  el(page, address).evaluate((node) => {
    const box = node.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return { top: box.top, bottom: box.bottom, height: box.height, onTop: node.contains(hit) };
  });

for (const [name, viewport] of Object.entries(viewports)) {
  const phone = name === 'phone';
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    const browser = stack.useGame(viewport, {
      context: {
        acceptDownloads: true,
        permissions: ['clipboard-read', 'clipboard-write'],
        ...(phone ? { hasTouch: true, isMobile: true } : {}),
      },
      passFirstRun: true,
    });

    test('the tab bar holds the core actions, opaque and in reach', async () => {
      const { page } = browser;
      const captions = await page.$$eval('[data-address="GameScene.TabBar"] > button', (nodes) =>
        nodes.map((n) => n.textContent.trim()),
      );
      assert.deepEqual(captions, ['Shop', 'Sell BTC', 'Energy', 'Map', 'Store']);
      const background = await el(page, 'GameScene.TabBar').evaluate(
        (n) => getComputedStyle(n).backgroundColor,
      );
      assert.match(background, /^rgb\(/, `an opaque background, not ${background}`);
      if (phone) {
        // Scrolled to the end of the shop, the bar is still at the bottom of the screen with
        // nothing over it, and the shop's tool bar sits just above it.
        await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
        const bar = await boxOf(page, 'GameScene.TabBar');
        assert.ok(
          Math.abs(bar.bottom - viewport.height) < 1,
          `the bar ends at the screen's bottom (${bar.bottom})`,
        );
        assert.ok(bar.onTop, 'nothing lies over the tab bar');
        const tools = await boxOf(page, 'GameScene.ShopBar');
        assert.ok(tools.bottom <= bar.top + 0.5 && tools.onTop, 'the tool bar sits above the tab bar');
        // The last row scrolls clear of both bars.
        const last = await boxOf(page, 'UnlockProduct.UnlockGPUP10');
        assert.ok(last.bottom <= tools.top + 0.5, 'the last row is not hidden under the bars');
        await page.evaluate(() => scrollTo(0, 0));
      } else {
        // The balances read at a glance; the tool bar sits above the rows.
        const size = await el(page, 'BaseSystem.Cash').evaluate((n) =>
          parseFloat(getComputedStyle(n).fontSize),
        );
        assert.ok(size >= 24, `balances at ${size} px`);
        const tools = await boxOf(page, 'GameScene.ShopBar');
        const firstRow = await boxOf(page, 'GameScene.GPUP1');
        assert.ok(tools.bottom <= firstRow.top, 'the tool bar is above the first row');
      }
      // The Shop tab brings the GPU shop back from the energy shop.
      await el(page, 'SceneManager.GameEnergy').click();
      await el(page, 'GameScene.EnergyP1').waitFor({ state: 'visible' });
      await el(page, 'GameScene.TabBar.Shop').click();
      await el(page, 'GameScene.GPUP1').waitFor({ state: 'visible' });
      await page.screenshot({ path: path.join(artifacts, `layout-${name}.png`) });
    });

    test('the shop rows read in order down the page', async () => {
      const { page } = browser;
      const rows = ['GameScene.GPUP1'];
      for (let k = 2; k <= 10; k++) rows.push(`UnlockProduct.UnlockGPUP${k}`);
      const tops = [];
      for (const address of rows) {
        const box = await el(page, address).evaluate((n) => n.getBoundingClientRect().toJSON());
        tops.push(box);
      }
      for (let i = 1; i < tops.length; i++) {
        assert.ok(tops[i].top >= tops[i - 1].bottom - 0.5, `${rows[i]} lies below ${rows[i - 1]}`);
        assert.ok(Math.abs(tops[i].left - tops[0].left) < 1, `${rows[i]} starts where the first row does`);
      }
    });

    test('each shop row explains itself on hover or long press', async () => {
      const { page } = browser;
      for (const row of ['GameScene.GPUP1', 'GameScene.EnergyP1', 'UnlockProduct.GPUP2']) {
        assert.ok((await text(page, `${row}.Help`)).length > 20, `${row} has its explanation`);
      }
      // With the price in, a GPU's text gives its watts and its payback time.
      const gpuHelp = await waitForText(page, 'GameScene.GPUP1.Help', { has: 'pays for itself in' });
      assert.match(gpuHelp, /draws 400 W/);
      const tip = page.locator('#help-tip');
      if (phone) {
        // A long press shows the tip, and the press that follows it buys nothing.
        const owned = await text(page, 'BaseSystem.GPUNum1');
        const button = el(page, 'ProductionMaxBuy.GPU1Button');
        await button.scrollIntoViewIfNeeded();
        await button.dispatchEvent('pointerdown', { pointerType: 'touch', isPrimary: true });
        await tip.waitFor({ state: 'visible' });
        await button.dispatchEvent('pointerup', { pointerType: 'touch', isPrimary: true });
        await button.dispatchEvent('click');
        assert.equal(await tip.textContent(), await text(page, 'GameScene.GPUP1.Help'));
        await afterFrames(page, 6);
        assert.equal(await text(page, 'BaseSystem.GPUNum1'), owned, 'the long press bought nothing');
        await el(page, 'GameScene.Hud.Cash').dispatchEvent('pointerdown', {
          pointerType: 'touch',
          isPrimary: true,
        });
        await page.waitForFunction(() =>
          document.getElementById('help-tip').textContent.startsWith('Cash buys'),
        );
        await el(page, 'GameScene.Hud.Cash').dispatchEvent('pointerup', {
          pointerType: 'touch',
          isPrimary: true,
        });
      } else {
        await el(page, 'GameScene.GPUP1.Title').hover();
        await tip.waitFor({ state: 'visible' });
        assert.equal(await tip.textContent(), await text(page, 'GameScene.GPUP1.Help'));
        await el(page, 'GameScene.Hud.Diamond').hover();
        await page.waitForFunction(() =>
          document.getElementById('help-tip').textContent.startsWith('Diamonds'),
        );
        // Keys reach a balance's explanation too (the focus of a key, not of a click: a key is
        // pressed first).
        await page.keyboard.press('Shift');
        await el(page, 'GameScene.Hud.BTC').focus();
        await page.waitForFunction(() =>
          document.getElementById('help-tip').textContent.startsWith('Bitcoin mined'),
        );
      }
      await page.screenshot({ path: path.join(artifacts, `layout-help-${name}.png`) });
      await page.mouse.move(1, 1);
      await page.evaluate(() => document.activeElement?.blur());
    });

    test('a help tip never lingers, nor covers the tab bar or what it explains', async () => {
      const { page } = browser;
      const tip = page.locator('#help-tip');
      const touch = { pointerType: 'touch', isPrimary: true };
      const boxes = () =>
        page.evaluate(() => {
          const rect = (n) => n.getBoundingClientRect();
          const tipBox = rect(document.getElementById('help-tip'));
          const meets = (b) =>
            tipBox.left < b.right && b.left < tipBox.right && tipBox.top < b.bottom && b.top < tipBox.bottom;
          return {
            tabBar: meets(rect(document.querySelector('[data-address="GameScene.TabBar"]'))),
            target: meets(rect(document.querySelector('[data-address="ProductionMaxBuy.ChangeBuyMode"]'))),
          };
        });
      const mode = el(page, 'ProductionMaxBuy.ChangeBuyMode');
      if (phone) {
        // A tap presses the button and brings up no tip (it used to stay up while the button kept
        // the focus).
        await page.tap('[data-address="ProductionMaxBuy.ChangeBuyMode"]');
        await afterFrames(page, 4);
        assert.equal(await tip.isVisible(), false, 'no tip after a tap');
        // A long press brings it up clear of the tab bar and of the button; the next tap
        // anywhere closes it.
        await mode.dispatchEvent('pointerdown', touch);
        await tip.waitFor({ state: 'visible' });
        await mode.dispatchEvent('pointerup', touch);
        assert.deepEqual(await boxes(), { tabBar: false, target: false });
        // Closed by the tap itself, not by its own timer later: hidden as the press is handled.
        await el(page, 'GameScene.Hud.BTC').dispatchEvent('pointerdown', { ...touch, bubbles: true });
        assert.equal(await tip.isVisible(), false, 'the tap closed it');
        await el(page, 'GameScene.Hud.BTC').dispatchEvent('pointerup', touch);
        await mode.dispatchEvent('pointerdown', touch);
        await tip.waitFor({ state: 'visible' });
        await mode.dispatchEvent('pointerup', touch);
      } else {
        await mode.hover();
        await tip.waitFor({ state: 'visible' });
        assert.equal((await boxes()).target, false, 'the tip leaves the button in view');
      }
      // Left alone, it goes by itself after 4 s.
      const shownAt = Date.now();
      await tip.waitFor({ state: 'hidden', timeout: 6000 });
      assert.ok(Date.now() - shownAt >= 3000, 'up for about 4 s');
      await page.mouse.move(1, 1);
      // The tap changed the buy mode: back to 1x for the tests that follow.
      while ((await text(page, 'ProductionMaxBuy.BuyModeText')) !== '1x') {
        const before = await text(page, 'ProductionMaxBuy.BuyModeText');
        await mode.click();
        await waitForText(page, 'ProductionMaxBuy.BuyModeText', { not: before });
      }
    });

    test('the farm shows the GPUs owned and stands still with the game clock', async () => {
      const { page, context } = browser;
      const before = Number((await text(page, 'BaseSystem.GPUNum1')) || 0);
      await el(page, 'ProductionMaxBuy.GPU1Button').click();
      await waitForText(page, 'FarmView.rack1.Count', { is: `×${before + 1}` });
      assert.ok(await el(page, 'FarmView.rack1').isVisible());
      assert.ok(!(await el(page, 'FarmView.rack2').isVisible()), 'no rack for a kind not owned');
      const fill = await el(page, 'FarmView.rack1').evaluate((n) =>
        Number(n.style.getPropertyValue('--fill')),
      );
      assert.equal(fill, (before + 1) / 8);
      const rotorState = () =>
        el(page, 'FarmView.source1').evaluate((n) => getComputedStyle(n, '::after').animationPlayState);
      await page.waitForFunction(
        () => !document.querySelector('[data-address="FarmView.motion"]').hasAttribute('data-still'),
      );
      assert.equal(await rotorState(), 'running');
      // Under reduced motion the farm is still too.
      await page.emulateMedia({ reducedMotion: 'reduce' });
      const animation = await el(page, 'FarmView.source1').evaluate(
        (n) => getComputedStyle(n, '::after').animationName,
      );
      assert.equal(animation, 'none');
      await page.emulateMedia({ reducedMotion: 'no-preference' });
      await el(page, 'GameScene.Farm').scrollIntoViewIfNeeded();
      await page.screenshot({ path: path.join(artifacts, `layout-farm-${name}.png`) });
      // Offline the game clock stands, and the farm with it.
      await goOffline(page);
      await page.waitForFunction(() => globalThis.tycoonPage.timeScale() === 0);
      await page.waitForFunction(() =>
        document.querySelector('[data-address="FarmView.motion"]').hasAttribute('data-still'),
      );
      assert.equal(await rotorState(), 'paused');
      await context.setOffline(false);
      await el(page, 'OtherSceneM.noInternetWarning').waitFor({ state: 'hidden' });
      await page.waitForFunction(
        () => !document.querySelector('[data-address="FarmView.motion"]').hasAttribute('data-still'),
      );
    });

    test('the save: Copy and Download give the save text, a file imports it', async () => {
      const { page } = browser;
      await el(page, 'SceneManager.SettingsOpen').click();
      await afterSave(page);
      await el(page, 'GameScene.SaveCopy').click();
      assert.equal(await waitForText(page, 'ActionFeedback.message', { has: 'copied' }), 'Save text copied');
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      // Each press puts the save as it is then into the export field: the game saves twice a
      // second while it mines, so each is compared with the field after its own press.
      const exported = () =>
        page.evaluate(() => document.querySelector('[data-address="SaveSystem.exportValue"]').value);
      const saved = await exported();
      assert.ok(copied.length > 1000 && copied === saved, 'the clipboard holds the save text');

      const [download] = await Promise.all([
        page.waitForEvent('download'),
        el(page, 'GameScene.SaveDownload').click(),
      ]);
      assert.equal(download.suggestedFilename(), 'CryptoPlayerdata.txt');
      await withScratch(async (dir) => {
        const file = path.join(dir, 'CryptoPlayerdata.txt');
        await download.saveAs(file);
        assert.equal(readFileSync(file, 'utf8'), `${await exported()}\n`);
        await waitForText(page, 'ActionFeedback.message', { is: 'Save file downloaded' });
        await page.screenshot({ path: path.join(artifacts, `layout-save-${name}.png`) });
        const savedCash = amount(await text(page, 'BaseSystem.Cash'));

        // A file that is no save is refused in the error's look; the downloaded one is imported.
        const junk = path.join(dir, 'junk.txt');
        writeFileSync(junk, 'not a save');
        await el(page, 'GameScene.SaveFile').setInputFiles(junk);
        await waitForText(page, 'SaveSystem.importMessage', { is: 'That save text is not valid.' });
        const errorColour = await el(page, 'SaveSystem.importMessage').evaluate(
          (n) => getComputedStyle(n).color,
        );
        await el(page, 'SceneManager.Settings.SettingsClose').click();
        await el(page, 'ProductionMaxBuy.GPU1Button').click();
        await waitForText(page, 'BaseSystem.Cash', { not: String(savedCash) });
        await el(page, 'SceneManager.SettingsOpen').click();
        await el(page, 'GameScene.SaveFile').setInputFiles(file);
        // A valid file asks before it replaces the game.
        await el(page, 'SceneManager.ImportConfirm').waitFor({ state: 'visible' });
        await el(page, 'SaveSystem.ConfirmImport').click();
        await waitForText(page, 'SaveSystem.importMessage', { is: 'Save imported.' });
        const doneColour = await el(page, 'SaveSystem.importMessage').evaluate(
          (n) => getComputedStyle(n).color,
        );
        assert.notEqual(doneColour, errorColour, 'success and error look different');
        assert.equal(amount(await text(page, 'BaseSystem.Cash')), savedCash, 'the imported game is live');
        await page.screenshot({ path: path.join(artifacts, `layout-import-${name}.png`) });
      });
      await el(page, 'SceneManager.Settings.SettingsClose').click();
    });
  });
}
