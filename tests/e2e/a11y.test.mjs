// Accessibility by axe-core on a phone and a desktop: the loading screen, the main screen and every
// overlay panel the game has (read from the page, so a panel added later is checked too), the help
// tip, and the demo advert card, behind which the game is out of reach.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  axeViolations,
  closeWelcomeBack,
  el,
  fixtureSaveLine,
  hiddenFromReaders,
  useStack,
  viewports,
} from './harness.mjs';

const stack = useStack();

for (const [name, viewport] of Object.entries(viewports)) {
  const phone = name === 'phone';
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    // The first test loads the game itself, held at its loading screen. A saved game with the
    // Cash for a rebirth, so the rebirth's question is one and stays up.
    const browser = stack.useBrowser(viewport, {
      context: phone ? { hasTouch: true, isMobile: true } : {},
      save: fixtureSaveLine({ Cash: '2e7' }, {}),
    });

    test('the loading screen, held while the game downloads', async () => {
      const { page } = browser;
      let release;
      const held = new Promise((resolve) => (release = resolve));
      await page.route('**/tycoon.wasm*', async (route) => {
        await held;
        await route.continue();
      });
      await page.goto(stack.url);
      await page.locator('#loading .loading-bar').waitFor();
      assert.deepEqual(await axeViolations(page), []);
      release();
      await el(page, 'BaseSystem.Cash').waitFor();
      await page.unroute('**/tycoon.wasm*');
      await closeWelcomeBack(page);
    });

    test('the main screen', async () => {
      assert.deepEqual(await axeViolations(browser.page), []);
    });

    test('every overlay panel, each on its own', async () => {
      const { page } = browser;
      const panels = await page.$$eval('dialog[data-address]', (nodes) =>
        nodes.map((n) => n.dataset.address),
      );
      assert.ok(
        panels.includes('SceneManager.DailyRewards') && panels.length >= 35,
        `${panels.length} panels`,
      );
      const found = {};
      for (const address of panels) {
        assert.ok(await page.evaluate((a) => globalThis.tycoonPage.showPanel(a), address), address);
        await el(page, address).waitFor();
        const violations = await axeViolations(page);
        if (violations.length) found[address] = violations;
        // The back key closes the overlays and asks whether to leave, which Stay answers; a panel
        // that outlasts it (the welcome back) has its own close button.
        await page.keyboard.press('Escape');
        await el(page, 'OtherSceneM.HideExitPanel').click();
        const close = page.locator(`[data-address="${address}"] > button.r-close`);
        if ((await el(page, address).isVisible()) && (await close.count())) await close.click();
        await page.waitForFunction(() => !document.body.classList.contains('overlay-open'));
      }
      assert.deepEqual(found, {});
    });

    test('the help tip, held up by the pointer or the keys', async () => {
      const { page } = browser;
      if (phone) {
        await el(page, 'GameScene.Hud.Cash').focus();
        await page.keyboard.press('Tab');
        await page.keyboard.press('Shift+Tab');
      } else {
        await el(page, 'GameScene.Hud.Cash').hover();
      }
      await page.locator('.help-tip:not([hidden])').waitFor();
      assert.deepEqual(await axeViolations(page), []);
    });

    test('the demo advert card: the game behind it is out of reach', async () => {
      const { page } = browser;
      await page.mouse.move(0, 0);
      const ready = page.locator('[data-address="AdManager.ShowRewardedAd"]:not([disabled])');
      await ready.click();
      const card = page.locator('.demo-ad');
      await card.waitFor();
      await page.waitForFunction(() => document.querySelector('.demo-ad:modal') !== null);
      assert.equal(await hiddenFromReaders(page, 'AdManager.ShowRewardedAd'), true);
      for (let i = 0; i < 3; i++) {
        await page.keyboard.press('Tab');
        assert.ok(
          await card.evaluate((c) => c.contains(document.activeElement)),
          'the keys stay on the card',
        );
      }
      assert.deepEqual(await axeViolations(page), []);
      await card.getByRole('button', { name: 'Close' }).click();
      await card.waitFor({ state: 'detached' });
      assert.equal(await hiddenFromReaders(page, 'AdManager.ShowRewardedAd'), false);
    });
  });
}
