// A new player's first minutes in the browser, on a phone and a desktop screen: the guide and the
// first-sale hint, the feedback of each press in the live region, the sell button that waits for
// a price, a back key by mistake, the energy warning that blinks without moving anything, and
// where the player is.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  afterFrames,
  amount,
  closeWelcomeBack,
  el,
  fixtureSaveLine,
  hiddenFromReaders,
  liveRegion as live,
  saveFixture,
  screenshot,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

const isShown = (page, address) => el(page, address).isVisible();

// The boxes of the elements a blink could move, rounded to the pixel.
const boxes = (page, addresses) =>
  page.evaluate(
    (list) =>
      list.map((a) => {
        const r = document.querySelector(`[data-address="${a}"]`).getBoundingClientRect();
        return [a, Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)].join(' ');
      }),
    addresses,
  );

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    describe('a new game', () => {
      const browser = stack.useGame(viewport);

      test('the guide follows the welcome with its steps and opens again from the settings', async () => {
        const { page } = browser;
        await el(page, 'SceneManager.PermissionNew.PermissionClose').click();
        await el(page, 'SceneManager.Guide').waitFor({ state: 'visible' });
        const steps = await page.evaluate(() =>
          [...document.querySelectorAll('[data-address="SceneManager.Guide"] > .r-guide-step')].map(
            (step) => ({
              words: [...step.querySelectorAll('.k-label')].map((l) => l.textContent.trim()).filter(Boolean)
                .length,
              icon: getComputedStyle(step.querySelector('.k-image')).backgroundImage,
              height: step.getBoundingClientRect().height,
            }),
          ),
        );
        assert.equal(steps.length, 5);
        for (const step of steps) {
          assert.equal(step.words, 2, 'a title and a text');
          assert.match(step.icon, /^url\("data:image\/svg/, 'its icon is drawn');
          assert.ok(step.height > 30);
        }
        await screenshot(page, `guidance-guide-${name}.png`);
        await el(page, 'SceneManager.Guide.GuideClose').click();
        await el(page, 'SceneManager.Guide').waitFor({ state: 'hidden' });

        await el(page, 'SceneManager.SettingsOpen').click();
        await el(page, 'GameScene.GuideOpen').click();
        await el(page, 'SceneManager.Guide').waitFor({ state: 'visible' });
        assert.equal(
          await page.evaluate(() => document.activeElement?.closest('dialog')?.dataset.address),
          'SceneManager.Guide',
          'the guide takes the focus over the settings',
        );
        await el(page, 'SceneManager.Guide.GuideClose').click();
        await el(page, 'SceneManager.Settings').waitFor({ state: 'visible' });
        await el(page, 'SceneManager.Settings.SettingsClose').click();
        await page.waitForFunction(() => !document.body.classList.contains('overlay-open'));
      });

      test('the hint points at a GPU, then at selling, and goes for good after the first sale', async () => {
        const { page } = browser;
        assert.equal(await isShown(page, 'FirstSaleHint.buyStep'), true);
        assert.equal(await isShown(page, 'FirstSaleHint.sellStep'), false);
        const beckons = () =>
          page.evaluate(
            () =>
              getComputedStyle(document.querySelector('[data-address="ProductionMaxBuy.GPU1Button"]'))
                .boxShadow,
          );
        assert.notEqual(await beckons(), 'none', 'the button it names is marked');
        await screenshot(page, `guidance-hint-${name}.png`);

        await el(page, 'ProductionMaxBuy.GPU1Button').click();
        await el(page, 'FirstSaleHint.sellStep').waitFor({ state: 'visible' });
        assert.equal(await isShown(page, 'FirstSaleHint.buyStep'), false);
        assert.equal(await beckons(), 'none');

        await el(page, 'SceneManager.TradeOpen').click();
        await waitForText(page, 'BitcoinUpdater.bitcoinText', { has: '1000' });
        await page.waitForFunction(
          () => !document.querySelector('[data-address="BaseSystem.SellBitcoin"]').disabled,
        );
        await waitForText(page, 'BaseSystem.BTC', { not: '0.00000' });
        await el(page, 'BaseSystem.SellBitcoin').click();
        assert.match(
          await waitForText(page, live, { has: 'Sold' }),
          /^Sold \d\.\d{5} BTC for \$\d+(\.\d\d)?$/,
        );
        await screenshot(page, `guidance-sale-${name}.png`);
        await el(page, 'SceneManager.Trade.TradeClose').click();
        await el(page, 'FirstSaleHint.hint').waitFor({ state: 'hidden' });
        assert.equal(await page.evaluate(() => localStorage.getItem('tycoon:pref:hintFirstSaleDone')), 'i:1');

        await page.reload();
        await el(page, 'BaseSystem.Cash').waitFor();
        await afterFrames(page, 10);
        assert.equal(await isShown(page, 'FirstSaleHint.hint'), false, 'remembered across a reload');
        await closeWelcomeBack(page);
      });

      test('a purchase announces itself in the live region', async () => {
        const { page } = browser;
        const region = el(page, live);
        assert.equal(await region.getAttribute('role'), 'status');
        await el(page, 'ProductionMaxBuy.GPU1Button').click();
        assert.equal(await waitForText(page, live, { has: 'Bought' }), 'Bought 1 GPU 1 for $125');
        await el(page, 'ProductionMaxBuy.GPU1Button').click();
        assert.equal(
          await waitForText(page, live, { has: '×2' }),
          'Bought 1 GPU 1 for $125 ×2',
          'said again',
        );
        await screenshot(page, `guidance-feedback-${name}.png`);
        await waitForText(page, live, { is: '' }, 8000);
      });

      test('Escape then Enter leaves the game running', async () => {
        const { page } = browser;
        await page.keyboard.press('Escape');
        await el(page, 'OtherSceneM.exitPanel').waitFor({ state: 'visible' });
        assert.equal(
          await page.evaluate(() => document.activeElement?.dataset.address),
          'OtherSceneM.HideExitPanel',
        );
        await page.keyboard.press('Enter');
        await el(page, 'OtherSceneM.exitPanel').waitFor({ state: 'hidden' });
        assert.equal(await page.locator('#status').isVisible(), false);
        assert.equal(await page.evaluate(() => globalThis.tycoonPage.timeScale()), 1);
        const btc = await text(page, 'BaseSystem.BTC');
        await waitForText(page, 'BaseSystem.BTC', { not: btc });
      });

      test('the energy warning blinks without moving the layout; without motion it stays on', async () => {
        const { page } = browser;
        // Four GPUs of kind 1 need 1600 W; the starting source makes 1500 W.
        for (let owned = Number(await text(page, 'BaseSystem.GPUNum1')); owned < 4; owned++) {
          await page.waitForFunction(
            () => !document.querySelector('[data-address="ProductionMaxBuy.GPU1Button"]').disabled,
          );
          await el(page, 'ProductionMaxBuy.GPU1Button').click();
          await waitForText(page, 'BaseSystem.GPUNum1', { is: String(owned + 1) });
        }
        await el(page, 'EnergyWarningSpace.space').waitFor({ state: 'visible' });
        await waitForText(page, live, { is: '' }, 8000);
        const watched = [
          'GameScene.ShopBar',
          'EnergyWarningSpace.space',
          'BaseSystem.WarningText',
          'GameScene.GPUP1',
          'GameScene.Menu',
          'GameScene.Hud',
        ];
        const first = await boxes(page, watched);
        const seen = new Set();
        for (let i = 0; i < 25; i++) {
          seen.add(
            await page.evaluate(
              () => document.querySelector('[data-address="BaseSystem.WarningText"]').hidden,
            ),
          );
          assert.deepEqual(await boxes(page, watched), first, `sample ${i}`);
          await afterFrames(page, 6);
        }
        assert.deepEqual([...seen].sort(), [false, true], 'the warning blinked meanwhile');
        await screenshot(page, `guidance-warning-${name}.png`);

        await page.emulateMedia({ reducedMotion: 'reduce' });
        const visibility = new Set();
        for (let i = 0; i < 12; i++) {
          visibility.add(
            await page.evaluate(
              () =>
                getComputedStyle(document.querySelector('[data-address="BaseSystem.WarningText"]'))
                  .visibility,
            ),
          );
          await afterFrames(page, 6);
        }
        assert.deepEqual([...visibility], ['visible'], 'a steady warning');
        await page.emulateMedia({ reducedMotion: null });
      });

      test('the shop names its area and the map marks it', async () => {
        const { page } = browser;
        assert.equal(await text(page, 'GameScene.Gamegpu.Area'), 'Area 1');
        assert.equal(await isShown(page, 'GameScene.Gamegpu.Area'), true);
        await el(page, 'SceneManager.GameEnergy').click();
        await el(page, 'GameScene.Gameenergy.Area').waitFor({ state: 'visible' });
        await el(page, 'SceneManager.GameGPU').click();
        await el(page, 'SceneManager.MapsOpen').click();
        await el(page, 'AreaMarks.here1').waitFor({ state: 'visible' });
        assert.equal(await text(page, 'AreaMarks.here1'), 'You are here');
        for (let area = 2; area <= 7; area++)
          assert.equal(await isShown(page, `AreaMarks.here${area}`), false);
        await screenshot(page, `guidance-map-${name}.png`);
        await el(page, 'SceneManager.Maps.MapsClose').click();
      });
    });

    describe('without a price', () => {
      const browser = stack.useGame(viewport, {
        beforeLoad: ({ context }) =>
          context.route('**/v2/assets/bitcoin', (route) => route.fulfill({ status: 503, body: '' })),
        passFirstRun: true,
        // The browser reports each refused price request itself; nothing else may be there.
        allowErrors: /status of 503/,
      });

      test('the sell button is off, says why and keeps the BTC; a price turns it on', async () => {
        const { page, context } = browser;
        await el(page, 'ProductionMaxBuy.GPU1Button').click();
        await el(page, 'SceneManager.TradeOpen').click();
        await waitForText(page, 'BaseSystem.BTC', { not: '0.00000' });
        const sell = el(page, 'BaseSystem.SellBitcoin');
        assert.equal(await sell.isDisabled(), true);
        assert.equal(await isShown(page, 'SellGuard.noPriceNote'), true);
        assert.equal(await text(page, 'BitcoinUpdater.bitcoinText'), 'Waiting for the price...');
        await screenshot(page, `guidance-no-price-${name}.png`);
        const before = amount(await text(page, 'BaseSystem.BTC'));
        await sell.click({ force: true });
        await afterFrames(page, 10);
        assert.ok(amount(await text(page, 'BaseSystem.BTC')) >= before, 'the BTC stays');
        assert.equal(await text(page, 'BaseSystem.Cash'), '375', 'nothing paid');

        await context.unroute('**/v2/assets/bitcoin');
        await waitForText(page, 'BitcoinUpdater.bitcoinText', { has: '1000' }, 10000);
        await page.waitForFunction(
          () => !document.querySelector('[data-address="BaseSystem.SellBitcoin"]').disabled,
        );
        assert.equal(await isShown(page, 'SellGuard.noPriceNote'), false);
        await sell.click();
        assert.match(
          await waitForText(page, live, { has: 'Sold' }),
          /^Sold \d\.\d{5} BTC for \$\d+(\.\d\d)?$/,
        );
      });
    });

    describe('a farm with every slot taken', () => {
      // The fixture's farm (14 units) with 14 slots and the Cash for a GPU but not for its unlocks.
      const browser = stack.useGame(viewport, {
        settings: saveFixture.settings,
        save: fixtureSaveLine({ SlotLimit: '1.4e1', Cash: '1e3' }),
        closeWelcomeBack: true,
      });

      test('a refused purchase is announced beside the notice, which still opens', async () => {
        const { page } = browser;
        await waitForText(page, 'BaseSystem.SlotLimit', { is: '14/14' });
        await el(page, 'ProductionMaxBuy.GPU1Button').click();
        await el(page, 'SceneManager.Inventoryorenough').waitFor({ state: 'visible' });
        assert.equal(await waitForText(page, live, { has: 'slots' }), 'No free slots left (14/14)');
        // Read out while the notice holds the focus: the region is not left behind it.
        assert.equal(await hiddenFromReaders(page, live), false);
        assert.equal(await isShown(page, live), true);
        await screenshot(page, `guidance-refused-${name}.png`);
        await el(page, 'SceneManager.Inventoryorenough.InventoryenoughP').click();
        await el(page, 'SceneManager.Inventoryorenough').waitFor({ state: 'hidden' });
      });

      test('a refused unlock gets a brief cue on its button and no words', async () => {
        const { page } = browser;
        await waitForText(page, live, { is: '' }, 8000);
        await el(page, 'UnlockProduct.UnlockGPUP10').click();
        await page.waitForFunction(() =>
          document.querySelector('[data-address="UnlockProduct.UnlockGPUP10"]').classList.contains('refused'),
        );
        await page.waitForFunction(
          () =>
            !document
              .querySelector('[data-address="UnlockProduct.UnlockGPUP10"]')
              .classList.contains('refused'),
        );
        assert.equal(await text(page, live), '');
        assert.equal(await isShown(page, 'UnlockProduct.UnlockGPUP10'), true);
      });
    });
  });
}
