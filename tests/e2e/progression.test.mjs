// Rebirth, the area map and the hash algorithms in headless Chromium, on a phone-sized and a
// desktop-sized screen: a game with Cash enough for a rebirth is loaded, asked, reborn, travels by the
// map to the area it opened, and chooses an algorithm whose values are redrawn quickly.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  layoutFaults,
  amount,
  el,
  fixtureSaveLine,
  saveFixture,
  screenshot,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

// The fixture's game with the Cash for a rebirth and four rebirths done, amounts in the suffix
// notation, as the native build saves it.
const rebirthReady = {
  Cash: '1.2e7',
  RebirthNum: 4,
  Rebirthprice: '1e7',
  RebirthIncome: '1e0',
  cryptonotationType: 0,
};

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    // A redraw every few seconds, so the test sees one.
    const browser = stack.useGame(viewport, {
      settings: { ...saveFixture.settings, changeValuesInterval: 6 },
      save: fixtureSaveLine(rebirthReady),
    });

    test('the rebirth panel shows the bonuses and a full bar; the rebirth asks, then resets the farm', async () => {
      const { page } = browser;
      await el(page, 'SceneManager.RebirthOpen').click();
      await el(page, 'SceneManager.Rebirth').waitFor({ state: 'visible' });
      await waitForText(page, 'RebirthSystem.RebirthPrice', { has: '/10.00M' });
      assert.equal(await text(page, 'RebirthSystem.CCashIRebirth'), '1.00x');
      assert.equal(await text(page, 'RebirthSystem.FCashIRebirth'), '1.30x');
      assert.equal(await text(page, 'RebirthSystem.CRebirthNum'), '4');
      assert.equal(await el(page, 'RebirthSystem.RebirthSliderFill').getAttribute('aria-valuenow'), '100');
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `progression-rebirth-${name}.png`);

      // With the Cash for it, the button asks first: what goes and what comes. Cancel changes nothing.
      await el(page, 'RebirthSystem.RebirthButtonFalse').click();
      await el(page, 'SceneManager.RebirthConfirm').waitFor({ state: 'visible' });
      await waitForText(page, 'RebirthSystem.confirmCash', { is: '12.00M' });
      assert.equal(await text(page, 'RebirthSystem.confirmIncome'), '1.00x → 1.30x');
      assert.equal(await text(page, 'RebirthSystem.confirmPrice'), '15.00M');
      assert.ok(await el(page, 'RebirthSystem.ConfirmRebirth').isVisible());
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `progression-rebirth-confirm-${name}.png`);
      await el(page, 'SceneManager.RebirthConfirm.RebirthConfirmClose').click();
      await el(page, 'SceneManager.RebirthConfirm').waitFor({ state: 'hidden' });
      assert.equal(await text(page, 'RebirthSystem.CRebirthNum'), '4');
      assert.match(await text(page, 'RebirthSystem.RebirthPrice'), /^12\.\d\dM\/10\.00M$/);

      await el(page, 'RebirthSystem.RebirthButtonFalse').click();
      await el(page, 'RebirthSystem.ConfirmRebirth').click();
      await el(page, 'SceneManager.RebirthConfirm').waitFor({ state: 'hidden' });
      await waitForText(page, 'RebirthSystem.CRebirthNum', { is: '5' });
      assert.equal(await text(page, 'RebirthSystem.CCashIRebirth'), '1.30x');
      assert.equal(await waitForText(page, 'BaseSystem.Cash', { is: '500' }), '500');
      assert.equal(amount(await text(page, 'BaseSystem.BTC')), 0);
      assert.equal(await el(page, 'RebirthSystem.EnoughMoneyRebirth').isVisible(), false);
    });

    test('a rebirth without the Cash shows the note, which closes itself', async () => {
      const { page } = browser;
      await el(page, 'RebirthSystem.RebirthButtonFalse').click();
      await el(page, 'RebirthSystem.EnoughMoneyRebirth').waitFor({ state: 'visible' });
      assert.match(
        await text(page, 'RebirthSystem.EnoughRebirthPrice'),
        /^You need 15\.00M more to Rebirth!$/,
      );
      assert.ok(await el(page, 'RebirthSystem.RebirthButtonFalse').isDisabled());
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `progression-note-${name}.png`);
      await el(page, 'RebirthSystem.EnoughMoneyRebirth').waitFor({ state: 'hidden', timeout: 6000 });
      assert.ok(await el(page, 'RebirthSystem.RebirthButtonFalse').isEnabled());
      await el(page, 'SceneManager.Rebirth.RebirthClose').click();
    });

    test('the map shows the rebirths, opens area 2 and travels there', async () => {
      const { page } = browser;
      await el(page, 'SceneManager.MapsOpen').click();
      await waitForText(page, 'MapSystem.mapRebirth', { is: '5' });
      await el(page, 'MapSystem.area2').waitFor({ state: 'visible' });
      assert.equal(await el(page, 'MapSystem.area2Unlock').isVisible(), false);
      assert.ok(await el(page, 'MapSystem.area3Unlock').isVisible());
      assert.equal(await el(page, 'SceneManager.GoArea3').isVisible(), false);
      assert.equal(await text(page, 'GameScene.MapArea3Needs'), 'Opens at 10 rebirths');
      assert.match(await text(page, 'MapSystem.mapsArea1Income'), /^\d+\.\d{4}  \/s$/);
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `progression-map-${name}.png`);

      await el(page, 'SceneManager.GoArea2').click();
      await el(page, 'SceneManager.Maps').waitFor({ state: 'hidden' });
      await el(page, 'SceneManager.Gamegpu2').waitFor({ state: 'visible' });
    });

    test('choosing an algorithm marks it; a redraw shows the notice', async () => {
      const { page } = browser;
      await el(page, 'SceneManager.AlgorithmsOpen').click();
      await el(page, 'SceneManager.AlgorithmsP').waitFor({ state: 'visible' });
      assert.match(await text(page, 'Algorithms.MD5Text'), /^\d\.\d\dx$/);
      await el(page, 'Algorithms.MD5Select').click();
      await el(page, 'Algorithms.MD5Object').waitFor({ state: 'visible' });
      assert.equal(await el(page, 'Algorithms.SHA512Object').isVisible(), false);
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `progression-algorithms-${name}.png`);

      // The notice floats above the game for a few seconds; the choice stays marked.
      const before = await text(page, 'Algorithms.MD5Text');
      await el(page, 'Algorithms.InfoObject').waitFor({ state: 'visible', timeout: 8000 });
      assert.equal(
        await el(page, 'Algorithms.InfoObject').getAttribute('role'),
        'status',
        'read out as it comes',
      );
      await screenshot(page, `progression-notice-${name}.png`);
      assert.ok(await el(page, 'Algorithms.MD5Object').isVisible());
      assert.ok(/^\d\.\d\dx$/.test(await text(page, 'Algorithms.MD5Text')), `after ${before}`);
      await el(page, 'Algorithms.InfoObject').waitFor({ state: 'hidden', timeout: 8000 });
      await el(page, 'SceneManager.AlgorithmsP.AlgorithmsOpenClose').click();
    });
  });
}
