// The shell around the game in headless Chromium, on a phone and a desktop screen: the loading
// screen on a slow and on a failing connection, the consent links, the timed tip, and sound
// (none before a gesture, a click per press, both mutes kept over a reload).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  afterFrames,
  artifacts,
  closeWelcomeBack,
  el,
  framesByHand,
  gameScreen,
  slowLine,
  useStack,
  viewports,
} from './harness.mjs';

const stack = useStack();

// Records every text the loading screen's percentage shows on screen, the page's own and then the
// game's.
function recordLoadingTexts() {
  globalThis.loadingTexts = [];
  const gamePercent = '[data-address="LoadingScript.loadingPercent"]';
  const note = (t) => {
    if (globalThis.loadingTexts.at(-1) !== t) globalThis.loadingTexts.push(t);
  };
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.type !== 'childList') continue;
      const target = record.target;
      // The game's own text is taken from the record, so its last one counts even when the game
      // leaves the loading screen in the same frame; the page's own only while it is on view.
      if (target.matches?.(gamePercent)) for (const n of record.addedNodes) note(n.textContent);
      else if (target.matches?.('.loading-percent') && target.getClientRects().length > 0)
        note(target.textContent);
      for (const n of record.addedNodes) if (n.matches?.(gamePercent) && n.textContent) note(n.textContent);
    }
  }).observe(document, { subtree: true, childList: true });
}

const percentOf = (t) => Number(t.replace(' %', ''));
const audio = (page) => page.evaluate(() => globalThis.tycoonPage.audio());

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    test('the loading bar moves while the game downloads slowly and reaches 100 %', async (t) => {
      // The game steps at its own rate, however late an animation frame comes: on a busy machine
      // the frame that shows 100 % and the one that shows the game screen can fall in one
      // animation frame, and 100 % is never drawn. Frames by hand come one game step each.
      const { page } = await stack.openBrowser(viewport, {
        test: t,
        init: [recordLoadingTexts, framesByHand],
      });
      const fullSpeed = await slowLine(page, { latency: 40, down: 60 * 1024 });
      await page.goto(stack.url);
      await page.waitForFunction(
        () => {
          const p = document.querySelector('.loading-percent')?.textContent ?? '';
          const n = Number(p.replace(' %', ''));
          return n > 30 && n < 60;
        },
        null,
        { polling: 50, timeout: 20000 },
      );
      await page.screenshot({ path: path.join(artifacts, `shell-loading-${name}.png`) });
      await el(page, 'LoadingScript.loadingPercent').waitFor({ timeout: 30000 });
      await gameScreen(page);
      await fullSpeed();

      const seen = await page.evaluate(() => globalThis.loadingTexts);
      const values = seen.map(percentOf);
      assert.ok(
        values.every((v, i) => i === 0 || v >= values[i - 1]),
        `never goes back: ${seen}`,
      );
      assert.ok(values.filter((v) => v > 0 && v < 85).length >= 3, `moves on the way: ${seen}`);
      // The download ends at 85 %; the game's loading screen fills the rest.
      assert.ok(seen.includes('85 %'), `the download is drawn to its end: ${seen}`);
      assert.equal(seen.at(-1), '100 %', `ends full: ${seen}`);
    });

    test('a failed download says so and loads on retry', async (t) => {
      // The browser reports the two refused downloads itself; nothing else may go wrong.
      const { page } = await stack.openBrowser(viewport, { test: t, allowErrors: /Failed to load resource/ });
      const answers = [
        (route) => route.abort('connectionreset'),
        (route) => route.fulfill({ status: 503, body: 'busy' }),
      ];
      await page.route('**/tycoon.wasm', (route) => (answers.shift() ?? ((r) => r.continue()))(route));
      await page.goto(stack.url);
      const failed = page.locator('#loading .loading-failed');
      const retry = failed.getByRole('button', { name: 'Try again' });
      await failed.waitFor();
      assert.match(await failed.textContent(), /could not be downloaded/);
      assert.equal(await page.locator('#loading .loading-bar').isVisible(), false, 'no stuck bar');
      await page.screenshot({ path: path.join(artifacts, `shell-download-failed-${name}.png`) });

      await retry.click(); // answered 503: fails again
      await failed.waitFor();
      await retry.click();
      await el(page, 'BaseSystem.Cash').waitFor();
      assert.equal(await failed.isVisible(), false);
    });

    describe('a game', () => {
      // A short wait for the tip, through the page's deployment settings.
      const browser = stack.useGame(viewport, { settings: { imageActivationDelay: 3 } });

      // Opens each label's link and checks the page that comes up in its new tab.
      async function openConsentLinks(page, context, labels) {
        const pages = {
          privacyText: ['Privacy Policy', /\/privacy\.html$/],
          termsText: ['Terms of Use', /\/terms\.html$/],
        };
        for (const address of labels) {
          const [title, url] = pages[address.replace(/^ImageController\./, '').replace(/1$/, '')];
          const opened = context.waitForEvent('page');
          await el(page, address).getByRole('link', { name: title }).click();
          const tab = await opened;
          await tab.waitForLoadState();
          assert.match(tab.url(), url, address);
          assert.equal(await tab.locator('h1').textContent(), title);
          if (title === 'Privacy Policy') {
            assert.match(await tab.textContent('body'), /local storage/);
            await tab.screenshot({ path: path.join(artifacts, `shell-privacy-${name}.png`), fullPage: true });
          }
          await tab.close();
        }
        assert.equal(context.pages().length, 1, 'the game stays in its own tab');
      }

      test("no sound before the first gesture; the welcome's links open the shipped pages; a press clicks", async () => {
        const { page, context } = browser;
        await afterFrames(page, 20); // the game has asked for its music by now
        const quiet = await audio(page);
        assert.equal(quiet.context, 'none', 'no audio context before a gesture');
        assert.equal(quiet.musicLooping, false);
        assert.equal(quiet.clicks, 0);
        await page.screenshot({ path: path.join(artifacts, `shell-welcome-${name}.png`) });

        await openConsentLinks(page, context, ['ImageController.privacyText', 'ImageController.termsText']);
        await page.waitForFunction(() => globalThis.tycoonPage.audio().musicLooping, null, { polling: 20 });
        const afterLinks = await audio(page);
        assert.notEqual(afterLinks.context, 'none', 'the first touch starts the sound');
        assert.equal(afterLinks.clicks, 0, 'a link is no button');

        await el(page, 'SceneManager.PermissionNew.PermissionClose').click();
        assert.equal((await audio(page)).clicks, 1);
        await el(page, 'SceneManager.Guide.GuideClose').click();
        assert.equal((await audio(page)).clicks, 2);
      });

      test("the privacy and terms panel's links open the shipped pages too", async () => {
        const { page, context } = browser;
        await el(page, 'SceneManager.SettingsOpen').click();
        await el(page, 'GameScene.PrivacyPolicyOpen').click();
        await openConsentLinks(page, context, ['ImageController.privacyText1', 'ImageController.termsText1']);
        await page.screenshot({ path: path.join(artifacts, `shell-consent-${name}.png`) });
        await el(page, 'SceneManager.PrivacyPandTermofuse.PrivacyPolicyClose').click();
        await el(page, 'SceneManager.Settings.SettingsClose').click();
      });

      test('the timed tip comes up and goes away when dismissed', async () => {
        const { page } = browser;
        const tip = el(page, 'ImageController.imageComponent');
        await tip.waitFor({ timeout: 15000 });
        assert.match(await el(page, 'ImageController.tipText').textContent(), /^Tip: /);
        await page.screenshot({ path: path.join(artifacts, `shell-tip-${name}.png`) });
        await el(page, 'ImageController.DeactivateImmediately').click();
        await tip.waitFor({ state: 'hidden' });
      });

      test('muting music and click sounds lasts over a reload', async () => {
        const { page } = browser;
        await el(page, 'SceneManager.SettingsOpen').click();
        await el(page, 'SoundManager.MusicToggle').click();
        await el(page, 'SoundManager.EffectsToggle').click();
        const muted = await audio(page);
        assert.equal(muted.musicMuted, true);
        assert.equal(muted.effectsMuted, true);
        assert.ok(await el(page, 'SoundManager.soundOffIconText').isVisible());
        await page.screenshot({ path: path.join(artifacts, `shell-sound-settings-${name}.png`) });

        await page.reload();
        await el(page, 'BaseSystem.Cash').waitFor();
        const closedWelcome = await closeWelcomeBack(page);
        await el(page, 'SceneManager.SettingsOpen').click();
        const after = await audio(page);
        assert.equal(after.musicMuted, true);
        assert.equal(after.effectsMuted, true);
        assert.equal(after.clicks, 0, 'a muted click is not heard');
        assert.equal(after.mutedClicks, closedWelcome ? 2 : 1);
        // The panel is drawn on the next frame; a muted game shows the crossed-out icons there.
        await el(page, 'SceneManager.Settings').waitFor();
        await afterFrames(page, 1);
        assert.ok(await el(page, 'SoundManager.soundOffIcon').isVisible());
        assert.ok(await el(page, 'SoundManager.soundOffIconClick').isVisible());
        assert.equal(await el(page, 'SoundManager.soundOnIcon').isVisible(), false);

        await el(page, 'SoundManager.EffectsToggle').click();
        assert.equal((await audio(page)).effectsMuted, false);
        await el(page, 'SceneManager.Settings.SettingsClose').click();
        assert.equal((await audio(page)).clicks, 1);
      });
    });
  });
}
