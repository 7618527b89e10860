// Potions and levels in the browser, on a phone-sized and a desktop-sized screen: a potion used
// from the inventory shows its timer running; the level stays in view; and a 120 Hz screen earns
// the experience and BTC per second of a 60 Hz one (the animation frames are driven by the test).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  afterSave,
  amount,
  artifacts,
  closeWelcomeBack,
  el,
  fixtureSaveLine,
  framesByHand,
  overlaps,
  saveFixture,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

const potionTimers = [
  'Mining2x',
  'Mining3x',
  'Mining5x',
  'Mining10x',
  'Energy2x',
  'Energy3x',
  'Energy5x',
  'Energy10x',
];

// The fixture's game with `changes`, no potion running and the suffix notation, as a save line.
function saveLine(changes) {
  const record = {
    cryptonotationType: 0,
    Huge30xTimer: 0,
    Huge30xIncomeMining: 0,
    Huge30xIncomeEnergy: 0,
    Huge30xEXP: 1,
  };
  for (const kind of potionTimers) Object.assign(record, { [`${kind}Timer`]: 0, [`${kind}Income`]: 0 });
  return fixtureSaveLine({ ...record, ...changes });
}

// A browser on a game saved with `line` (under the fixture's settings). `init` runs in the page
// before the game's own scripts.
const useSaved = (viewport, line, init) =>
  stack.useGame(viewport, { settings: saveFixture.settings, save: line, init });

// Whether the element lies wholly inside the window.
const inView = (page, address) =>
  el(page, address).evaluate((node) => {
    const box = node.getBoundingClientRect();
    return (
      box.width > 0 &&
      box.height > 0 &&
      box.top >= 0 &&
      box.left >= 0 &&
      box.bottom <= window.innerHeight &&
      box.right <= document.documentElement.clientWidth
    );
  });

// Nothing drawn inside the open sheet reaches past the screen's sides.
const fitsSideways = (page) =>
  page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    return [...document.querySelectorAll('[data-address="SceneManager.Potions"] *')]
      .filter((node) => {
        if (node.closest('[hidden]') || node.getClientRects().length === 0) return false;
        const box = node.getBoundingClientRect();
        return box.right > width + 0.5 || box.left < -0.5;
      })
      .map((node) => node.dataset.address ?? node.className);
  });

// Seconds of a "m:s" or "h:m:s" timer text.
const seconds = (label) =>
  label
    .split(':')
    .map(Number)
    .reduce((total, part) => total * 60 + part, 0);

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    describe('the potion inventory', () => {
      const browser = useSaved(viewport, saveLine({ Mining2xAmount: 2, Huge30xAmount: 1 }));

      test('the level and its bar are in view, also after scrolling', async () => {
        const { page } = browser;
        // The saved game rises a level a frame (its target is 1), so only the form is sure.
        assert.match(await waitForText(page, 'XpController.LevelText', { has: 'lvl' }), /^lvl \d+$/);
        assert.ok(await inView(page, 'XpController.LevelText'));
        assert.ok(await inView(page, 'XpController.XpProgressBar'));
        await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
        assert.ok(await inView(page, 'XpController.LevelText'), 'still in view at the bottom of the page');
        await page.screenshot({ path: path.join(artifacts, `level-${name}.png`) });
        await page.evaluate(() => window.scrollTo(0, 0));
      });

      test('using a potion takes one from the stock and its timer runs', async () => {
        const { page } = browser;
        await el(page, 'SceneManager.PotionsOpen').click();
        await el(page, 'SceneManager.Potions').waitFor({ state: 'visible' });
        assert.equal(
          await waitForText(page, 'PotionsSystem.Mining2xAmountText', { is: 'USE (2)' }),
          'USE (2)',
        );
        assert.equal(await text(page, 'PotionsSystem.TotalMiningMulti'), 'x1');
        assert.equal(
          await el(page, 'PotionsSystem.Mining2xTime').isVisible(),
          false,
          'an idle potion shows no timer',
        );

        await el(page, 'GameScene.2xMiningUSE').click();
        assert.equal(
          await waitForText(page, 'PotionsSystem.Mining2xAmountText', { is: 'USE (1)' }),
          'USE (1)',
        );
        await el(page, 'PotionsSystem.Mining2xTime').waitFor({ state: 'visible' });
        const first = await text(page, 'PotionsSystem.Mining2xTime');
        assert.match(first, /^(30:00|29:5\d)$/);
        const later = await waitForText(page, 'PotionsSystem.Mining2xTime', { not: first });
        assert.ok(seconds(later) < seconds(first), `${later} after ${first}`);
        assert.equal(await waitForText(page, 'PotionsSystem.TotalMiningMulti', { is: 'x2' }), 'x2');
        assert.ok(await el(page, 'GameScene.2xMiningUSE').isVisible());
        assert.deepEqual(await fitsSideways(page), [], 'nothing in the panel reaches past the screen');
        await el(page, 'SceneManager.Potions').evaluate((sheet) => {
          sheet.scrollTop = 0;
        });
        await page.screenshot({ path: path.join(artifacts, `potions-${name}.png`) });

        // The huge potion adds 30 to both sums and gives experience its factor.
        await el(page, 'GameScene.30xHugeUSE').click();
        assert.equal(await waitForText(page, 'PotionsSystem.TotalMiningMulti', { is: 'x32' }), 'x32');
        assert.equal(await text(page, 'PotionsSystem.EnergyMiningMulti'), 'x30');
        assert.equal(await text(page, 'PotionsSystem.EXPMiningMulti'), 'x30');
        assert.equal(await text(page, 'PotionsSystem.Huge30xAmountText'), 'USE (0)');
        await el(page, 'PotionsSystem.Huge30xTime').waitFor({ state: 'visible' });
        await page.screenshot({ path: path.join(artifacts, `potions-running-${name}.png`), fullPage: true });
      });

      test("a running potion's timer is drawn whole, clear of its use button", async () => {
        const { page } = browser;
        // The potions the test above used: a short name and the longest one.
        for (const [timer, button] of [
          ['PotionsSystem.Mining2xTime', 'GameScene.2xMiningUSE'],
          ['PotionsSystem.Huge30xTime', 'GameScene.30xHugeUSE'],
        ]) {
          await el(page, timer).scrollIntoViewIfNeeded();
          const boxes = await el(page, timer).evaluate((node, address) => {
            // The text as drawn, which a label squeezed narrower than its text spills out of.
            const range = document.createRange();
            range.selectNodeContents(node);
            return {
              text: range.getBoundingClientRect().toJSON(),
              label: node.getBoundingClientRect().toJSON(),
              card: node.parentElement.getBoundingClientRect().toJSON(),
              button: document.querySelector(`[data-address="${address}"]`).getBoundingClientRect().toJSON(),
            };
          }, button);
          assert.match(await text(page, timer), /^(30:00|29:\d\d)$/);
          assert.ok(
            !overlaps(boxes.text, boxes.button),
            `${timer} is clear of its button: ${JSON.stringify(boxes)}`,
          );
          assert.ok(
            boxes.text.left >= boxes.label.left - 0.5 && boxes.text.right <= boxes.label.right + 0.5,
            `${timer} holds its whole text: ${JSON.stringify(boxes)}`,
          );
          assert.ok(
            boxes.label.left >= boxes.card.left && boxes.label.right <= boxes.card.right,
            `${timer} lies inside its card`,
          );
        }
        await el(page, 'GameScene.PotionHuge30x').screenshot({
          path: path.join(artifacts, `potions-huge-timer-${name}.png`),
        });
      });

      test('the stock and the timer are saved', async () => {
        const { page } = browser;
        // The next periodic save holds what was used.
        await afterSave(page);
        await page.reload();
        await el(page, 'BaseSystem.Cash').waitFor();
        await closeWelcomeBack(page);
        await el(page, 'SceneManager.PotionsOpen').click();
        assert.equal(
          await waitForText(page, 'PotionsSystem.Mining2xAmountText', { is: 'USE (1)' }),
          'USE (1)',
        );
        await el(page, 'PotionsSystem.Mining2xTime').waitFor({ state: 'visible' });
        assert.ok(seconds(await text(page, 'PotionsSystem.Mining2xTime')) > 1700);
      });
    });

    describe('the frame rate', () => {
      const browser = useSaved(
        viewport,
        saveLine({ Level: 0, CurrentXp: '0e0', TargetXp: '2e3' }),
        framesByHand,
      );

      test('a 120 Hz screen earns the experience and BTC per second of a 60 Hz one', async () => {
        const { page } = browser;
        const reading = async () => ({
          btc: amount(await text(page, 'BaseSystem.BTC')),
          xp: Number(await el(page, 'XpController.XpProgressBar').getAttribute('aria-valuenow')),
        });
        // Five seconds at each rate, from the same game.
        const earned = async (hz) => {
          const start = await reading();
          await page.evaluate((rate) => window.driveFrames(5 * rate, rate), hz);
          const end = await reading();
          return { btc: end.btc - start.btc, xp: end.xp - start.xp };
        };
        await page.evaluate(() => window.driveFrames(2, 60)); // the rate is in place
        const at60 = await earned(60);
        const at120 = await earned(120);
        const at144 = await earned(144);
        assert.ok(at60.btc > 1 && at60.xp > 5, `something is earned at 60 Hz: ${JSON.stringify(at60)}`);
        for (const [hz, got] of [
          [120, at120],
          [144, at144],
        ]) {
          assert.ok(
            Math.abs(got.btc - at60.btc) <= at60.btc * 0.02,
            `BTC at ${hz} Hz ${got.btc}, at 60 Hz ${at60.btc}`,
          );
          assert.ok(
            Math.abs(got.xp - at60.xp) <= at60.xp * 0.02,
            `experience at ${hz} Hz ${got.xp}, at 60 Hz ${at60.xp}`,
          );
        }
        assert.ok((await reading()).xp < 100, 'the bar never filled, so no level-up hid a difference');
      });
    });
  });
}
