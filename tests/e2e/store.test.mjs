// The Diamond store and the daily rewards in the browser, on a phone and a desktop screen: an
// offer bought through its confirmation, a refusal, a daily claim and its countdown.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { el, layoutFaults, screenshot, text, useStack, viewports, waitForText } from './harness.mjs';

const stack = useStack();

// The colour a cell's background is drawn in.
const cellColour = (page, day) =>
  el(page, `RewardPref${day}.background`).evaluate((n) => getComputedStyle(n).backgroundColor);

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`store and daily rewards, ${name} (${viewport.width}x${viewport.height})`, () => {
    const browser = stack.useGame(viewport, { passFirstRun: true });

    test('an offer is bought through its confirmation; too few Diamonds are refused', async () => {
      const { page } = browser;
      await el(page, 'SceneManager.StoreOpen').click();
      await el(page, 'SceneManager.Store').waitFor({ state: 'visible' });
      assert.equal(await waitForText(page, 'StoreUp.DiamondSText', { is: '100' }), '100');
      assert.equal(await text(page, 'GameScene.Store.2xMiningStorePrice'), '50');
      assert.equal(await text(page, 'StoreUp.Instant6hText'), '+1.00');
      assert.equal(await el(page, 'StoreUp.Mining2xOwned').isVisible(), false);
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `store-${name}.png`);

      await el(page, 'GameScene.Store.2xMiningPotionsOpen').click();
      const confirmation = el(page, 'SceneManager.Potions2xMining');
      await confirmation.waitFor({ state: 'visible' });
      assert.equal(
        await text(page, 'SceneManager.Potions2xMining.2xMiningStore.Text'),
        'Buy for 50 Diamonds',
      );
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `store-confirm-${name}.png`);
      await el(page, 'SceneManager.Potions2xMining.2xMiningStore').click();
      await confirmation.waitFor({ state: 'hidden' });
      assert.equal(await waitForText(page, 'StoreUp.DiamondSText', { is: '50' }), '50');
      assert.equal(await waitForText(page, 'BaseSystem.Diamond', { is: '50' }), '50');
      assert.ok(await el(page, 'SceneManager.Store').isVisible(), 'the store stays open');

      // 50 Diamonds do not buy six hours: the notice, and closing it leaves the store.
      await el(page, 'GameScene.Store.Instant6hOpen').click();
      await el(page, 'SceneManager.Instant6hCP.Instant6H').click();
      await el(page, 'SceneManager.EnoughDiamond').waitFor({ state: 'visible' });
      await screenshot(page, `store-refused-${name}.png`);
      await el(page, 'SceneManager.EnoughDiamond.EnoughDiamondClose').click();
      await el(page, 'SceneManager.Instant6hCP').waitFor({ state: 'hidden' });
      assert.ok(await el(page, 'SceneManager.Store').isVisible());
      assert.equal(await text(page, 'StoreUp.DiamondSText'), '50');
    });

    test('a daily reward is claimed and the countdown runs', async () => {
      const { page } = browser;
      assert.equal(await text(page, 'DailyRewards.statustime'), 'Free');
      await el(page, 'GameScene.Store.DailyRewardsOpen').click();
      await el(page, 'SceneManager.DailyRewards').waitFor({ state: 'visible' });
      assert.equal(
        await el(page, 'SceneManager.Store').isVisible(),
        false,
        "the rewards take the store's place",
      );
      assert.equal(await text(page, 'DailyRewards.status'), 'Free');
      assert.equal(await text(page, 'RewardPref1.rewardValue'), '50');
      assert.equal(await text(page, 'RewardPref30.dayText'), 'Day 30');
      assert.notEqual(await cellColour(page, 1), await cellColour(page, 2), 'the next day stands out');
      assert.ok(await el(page, 'RewardPref1.rewardDiamond').isVisible());
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `daily-${name}.png`);

      const nextBefore = await cellColour(page, 1);
      await el(page, 'DailyRewards.claimBtn').click();
      assert.equal(await waitForText(page, 'BaseSystem.Diamond', { is: '100' }), '100');
      const first = await waitForText(page, 'DailyRewards.status', { not: 'Free' });
      assert.match(first, /^2[34]:[0-5]\d:[0-5]\d$/);
      assert.ok(await el(page, 'DailyRewards.claimBtn').isDisabled());
      assert.equal(await cellColour(page, 2), nextBefore, 'day 2 is next');
      // A second or two later it has counted down.
      const later = await waitForText(page, 'DailyRewards.status', { not: first });
      assert.match(later, /^23:59:[0-5]\d$/);
      assert.equal(await text(page, 'DailyRewards.statustime'), await text(page, 'DailyRewards.status'));
      await screenshot(page, `daily-claimed-${name}.png`);

      // The claim outlives a reload.
      await page.reload();
      await el(page, 'BaseSystem.Cash').waitFor();
      assert.match(await waitForText(page, 'DailyRewards.statustime', { has: ':' }), /^23:59:[0-5]\d$/);
      assert.equal(await waitForText(page, 'BaseSystem.Diamond', { is: '100' }), '100');
    });
  });
}
