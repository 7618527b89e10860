// Nothing for nothing, and every press answered, in the browser on a phone and a desktop: a
// reload's welcome back with nothing gained offers no triple, the five-minute advert is not offered
// while nothing is mined, a store purchase and a daily claim say what they gave, and a potion with
// no stock looks unavailable yet answers its press, each in the live region the shop's presses use.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  afterAnimations,
  afterSaveTime,
  el,
  layoutFaults,
  liveRegion as live,
  noOverlay,
  overlaps,
  screenshot,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`press feedback, ${name} (${viewport.width}x${viewport.height})`, () => {
    const browser = stack.useGame(viewport, { passFirstRun: true });

    test('a reload with nothing mined welcomes back, with no triple to pay for', async () => {
      const { page } = browser;
      // The first save marks the game as saved, the next one keeps the mark.
      await afterSaveTime(page);
      await afterSaveTime(page);
      await page.reload();
      await el(page, 'SceneManager.OfflineGain').waitFor({ state: 'visible' });
      assert.equal(await text(page, 'OfflineManager.GainsText'), '0.0000 ');
      await el(page, 'OfflineManager.nothingToTriple').waitFor({ state: 'visible' });
      assert.equal(await el(page, 'SceneManager.OfflineGain3xOpen').isVisible(), false);
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `feedback-welcome-${name}.png`);
      await el(page, 'SceneManager.OfflineGain.OfflineGainClose').click();
      await noOverlay(page);
    });

    test('the five-minute advert is not offered while nothing is mined', async () => {
      const { page } = browser;
      await el(page, 'SceneManager.Ad5MinRewardedOpen').click();
      await el(page, 'SceneManager.Ad5MinRewarded').waitFor({ state: 'visible' });
      await el(page, 'AdManager.nothingToGain').waitFor({ state: 'visible' });
      assert.equal(await text(page, 'AdManager.Ad5MinRewarded'), '0.00');
      assert.equal(await el(page, 'AdManager.ShowRewardedAd5Min').isVisible(), false);
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `feedback-advert-${name}.png`);
      await el(page, 'SceneManager.Ad5MinRewarded.Ad5MinRewardedClose').click();
      await noOverlay(page);
    });

    test('a store purchase and a daily claim say what they gave, a refusal why', async () => {
      const { page } = browser;
      await el(page, 'SceneManager.StoreOpen').click();
      await el(page, 'SceneManager.Store').waitFor({ state: 'visible' });
      await el(page, 'GameScene.Store.2xMiningPotionsOpen').click();
      await el(page, 'SceneManager.Potions2xMining.2xMiningStore').click();
      assert.equal(
        await waitForText(page, live, { has: 'Bought' }),
        'Bought 2x mining potion for 50 Diamonds',
      );
      assert.ok(await el(page, live).isVisible(), 'the message is in view over the store');
      await screenshot(page, `feedback-bought-${name}.png`);

      await el(page, 'GameScene.Store.Instant6hOpen').click();
      await el(page, 'SceneManager.Instant6hCP.Instant6H').click();
      await el(page, 'SceneManager.EnoughDiamond').waitFor({ state: 'visible' });
      assert.equal(
        await waitForText(page, live, { has: 'Not enough' }),
        'Not enough Diamonds: 6 hours of BTC costs 400, you have 50',
      );
      await el(page, 'SceneManager.EnoughDiamond.EnoughDiamondClose').click();

      await el(page, 'GameScene.Store.DailyRewardsOpen').click();
      await el(page, 'DailyRewards.claimBtn').click();
      assert.equal(await waitForText(page, live, { has: 'claimed' }), 'Day 1 claimed: 50 Diamonds');
      await el(page, 'SceneManager.DailyRewards.DailyRewardsClose').click();
      await el(page, 'SceneManager.Store.StoreClose').click();
      await noOverlay(page);
    });

    test('a message over an open panel leaves the balances and the dialog in view', async () => {
      const { page } = browser;
      // The message's box against the balances at the top and the topmost dialog, if one is open.
      const covered = () =>
        page.evaluate(
          ([message, figures]) => {
            const box = (node) => node.getBoundingClientRect().toJSON();
            const dialogs = [...document.querySelectorAll('dialog.r-dialog[open]')];
            return {
              message: box(document.querySelector(`[data-address="${message}"]`)),
              figures: figures.map((a) => [a, box(document.querySelector(`[data-address="${a}"]`))]),
              dialog: dialogs.length ? box(dialogs.at(-1)) : null,
            };
          },
          [live, ['BaseSystem.BTC', 'BaseSystem.BTCPerSecond', 'BaseSystem.Cash', 'BaseSystem.Diamond']],
        );
      const assertClear = async (what) => {
        await afterAnimations(page);
        const boxes = await covered();
        const under = boxes.figures.filter(([, figure]) => overlaps(boxes.message, figure)).map(([a]) => a);
        if (boxes.dialog && overlaps(boxes.message, boxes.dialog)) under.push('the dialog');
        assert.deepEqual(under, [], `${what}: nothing under the message`);
      };
      // A purchase in the store: its dialog closes, the store stays open.
      await el(page, 'SceneManager.StoreOpen').click();
      await el(page, 'GameScene.Store.2xEnergyPotionsOpen').click();
      await el(page, 'SceneManager.Potions2xEnergy.2xEnergyStore').click();
      await waitForText(page, live, { has: 'Bought 2x energy potion' });
      await assertClear('over the store');
      await screenshot(page, `feedback-over-store-${name}.png`);
      // A refusal that opens a notice over the store's confirmation.
      await el(page, 'GameScene.Store.Instant6hOpen').click();
      await el(page, 'SceneManager.Instant6hCP.Instant6H').click();
      await el(page, 'SceneManager.EnoughDiamond').waitFor({ state: 'visible' });
      await waitForText(page, live, { has: 'Not enough Diamonds' });
      await assertClear('over a notice');
      await screenshot(page, `feedback-over-notice-${name}.png`);
      await el(page, 'SceneManager.EnoughDiamond.EnoughDiamondClose').click();
      await el(page, 'SceneManager.Store.StoreClose').click();
      await noOverlay(page);
    });

    test('a potion with no stock looks unavailable, and its press says why', async () => {
      const { page } = browser;
      await el(page, 'SceneManager.PotionsOpen').click();
      await el(page, 'SceneManager.Potions').waitFor({ state: 'visible' });
      const attribute = (address) =>
        el(page, address).evaluate((n) => [n.getAttribute('aria-disabled'), n.disabled]);
      await page.waitForFunction(
        () =>
          document.querySelector('[data-address="GameScene.3xMiningUSE"]').getAttribute('aria-disabled') ===
          'true',
      );
      assert.deepEqual(await attribute('GameScene.3xMiningUSE'), ['true', false], 'marked, still pressable');
      assert.deepEqual(await attribute('GameScene.2xMiningUSE'), [null, false], 'the one bought is not');
      const opacity = (address) => el(page, address).evaluate((n) => Number(getComputedStyle(n).opacity));
      assert.ok((await opacity('GameScene.3xMiningUSE')) < (await opacity('GameScene.2xMiningUSE')));
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `feedback-potions-${name}.png`);

      // A player's click reaches it; Playwright's own check would wait for an aria-disabled button
      // to become enabled, so it is told not to.
      await el(page, 'GameScene.3xMiningUSE').click({ force: true });
      assert.equal(
        await waitForText(page, live, { has: 'Mining x3' }),
        'No Mining x3 potions left: the store sells them',
      );
      assert.equal(await text(page, 'PotionsSystem.Mining3xAmountText'), 'USE (0)');
      await el(page, 'GameScene.2xMiningUSE').click();
      assert.equal(await waitForText(page, live, { has: 'used' }), 'Mining x2 potion used: 30:00 left');
      await page.waitForFunction(
        () =>
          document.querySelector('[data-address="GameScene.2xMiningUSE"]').getAttribute('aria-disabled') ===
          'true',
      );
      await el(page, 'SceneManager.Potions.PotionsClose').click();
      await noOverlay(page);
    });
  });
}
