// The welcome back and the rewarded adverts in headless Chromium, on a phone and a desktop: a
// saved game comes back an hour later and takes the triple; the demo advert gives both rewards;
// the Ad Placement adapter runs against a stub adBreak the test installs (viewed, dismissed, no
// fill).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  amount,
  el,
  fixtureSaveLine,
  hiddenFromReaders,
  hideTabFor,
  noOverlay,
  saveFixture,
  screenshot,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

// "OfflineTime" for a save `secondsAgo` before now: UTC ticks (100 ns since 0001-01-01) with bit
// 63 set, as a signed decimal.
function offlineTime(secondsAgo) {
  const ticks = BigInt(Date.now() - Math.round(secondsAgo * 1000)) * 10000n + 621355968000000000n;
  return BigInt.asIntN(64, ticks | (1n << 63n)).toString();
}

// A page on a saved game (the fixture's record with `record`'s fields, and the suffix notation, so
// amounts above 1000 show) and the given settings; closed at the end of `t`. The game's log lines
// are collected in `log`.
async function openSaved(t, viewport, { record, secondsAway = null, settings = {}, init }) {
  const storage = secondsAway === null ? {} : { 'tycoon:pref:OfflineTime': `s:${offlineTime(secondsAway)}` };
  const log = [];
  const browser = await stack.openGame(viewport, {
    test: t,
    settings: { ...saveFixture.settings, ...settings },
    save: fixtureSaveLine({ cryptonotationType: 0, gameTimeBottomAd: false, ...record }),
    storage,
    init,
    beforeLoad: async ({ page, context }) => {
      page.on('console', (message) => {
        if (message.text().startsWith('[game]')) log.push(message.text().slice(7));
      });
      // Nothing reaches a real advertising network.
      await context.route(/googlesyndication|doubleclick|google\.com/, (route) => route.abort());
    },
  });
  browser.log = log;
  return browser;
}

// Waits until the game has logged `line` (it may have already).
async function logged(browser, line) {
  if (browser.log.includes(line)) return;
  await browser.page.waitForEvent('console', {
    predicate: (m) => m.text() === `[game] ${line}`,
    timeout: 5000,
  });
}

const shot = (page, file) => screenshot(page, file, { animations: 'disabled' });

// Runs the demo card to its end (or closes it at once) and waits until it is gone.
async function watchDemo(page, { toTheEnd = true, screenshot = null } = {}) {
  const card = page.locator('.demo-ad');
  await card.waitFor();
  assert.match(await card.innerText(), /Demo advert/);
  assert.match(await card.innerText(), /No real advert/);
  if (screenshot) await shot(page, screenshot);
  if (toTheEnd) await page.locator('.demo-ad.demo-ad-done').waitFor({ timeout: 8000 });
  await card.getByRole('button', { name: 'Close' }).click();
  await card.waitFor({ state: 'detached' });
}

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    test('coming back after an hour away credits the gain, and the triple costs 200 Diamonds', async (t) => {
      const browser = await openSaved(t, viewport, {
        record: { BTC: '0e0', BTCPerSecond: '1e1', Diamond: '5e2', offlineProgressCheck: true },
        secondsAway: 3630,
      });
      const { page } = browser;
      const welcome = el(page, 'SceneManager.OfflineGain');
      await welcome.waitFor();
      assert.equal(await el(page, 'OfflineManager.timeAwayText').innerText(), '1 h 00 m');
      assert.match(await text(page, 'OfflineManager.timeAwayText'), /^<color=#00FFFF>/);
      // 10 BTC/s for 3630 s at a thousandth: 36.30 (the page took a moment to start).
      const gain = amount(await text(page, 'OfflineManager.GainsText'));
      assert.ok(gain >= 36.3 && gain < 36.5, `gain ${gain}`);
      await shot(page, `gain-${name}-welcome.png`);

      await el(page, 'SceneManager.OfflineGain3xOpen').click();
      await el(page, 'SceneManager.OfflineGain3xConfirm').waitFor();
      assert.equal(await text(page, 'OfflineManager.DiamondValue'), '500');
      assert.ok(Math.abs(amount(await text(page, 'OfflineManager.GainsText3')) - 3 * gain) < 0.02);
      await shot(page, `gain-${name}-triple.png`);
      await el(page, 'OfflineManager.ConfirmOffline3xGain').click();
      await el(page, 'SceneManager.OfflineGain3xOk').waitFor();
      assert.equal(await waitForText(page, 'BaseSystem.Diamond', { is: '300' }), '300');
      // The welcome back lies behind "Earnings tripled": its offer takes no second press.
      assert.equal(await hiddenFromReaders(page, 'SceneManager.OfflineGain3xOpen'), true);
      assert.equal(
        await hiddenFromReaders(page, 'SceneManager.OfflineGain3xOk.OfflineGainBuyComplete'),
        false,
      );
      assert.ok(amount(await text(page, 'BaseSystem.BTC')) >= 3 * gain - 0.01);
      await el(page, 'SceneManager.OfflineGain3xOk.OfflineGainBuyComplete').click();
      await noOverlay(page);
      assert.equal(await welcome.isVisible(), false);
    });

    test('the demo advert gives the speed boost and the five minutes; closed early it gives nothing', async (t) => {
      const browser = await openSaved(t, viewport, {
        record: { BTC: '0e0', gameSpeedTimer: 0, offlineProgressCheck: false },
        settings: { demoAdSeconds: 1 },
      });
      const { page } = browser;
      assert.equal(await waitForText(page, 'AdManager.TimeText', { is: '0h / 24h' }), '0h / 24h');
      await shot(page, `gain-${name}-adbar.png`);
      await el(page, 'AdManager.ShowRewardedAd').click();
      await watchDemo(page, { screenshot: `gain-${name}-demo.png` });
      const boosted = await waitForText(page, 'AdManager.TimeText', { not: '0h / 24h' });
      assert.match(boosted, /^(2h 00m|1h 59m) \/ 24h$/);
      const bar = el(page, 'AdManager.AdSliderFill');
      const fill = Number(await bar.getAttribute('aria-valuenow'));
      assert.ok(fill > 8 && fill <= 8.4, `bar at ${fill}%`);
      await shot(page, `gain-${name}-boosted.png`);

      // Closed before the countdown ends: no more boost.
      await el(page, 'AdManager.ShowRewardedAd').click();
      await watchDemo(page, { toTheEnd: false });
      assert.match(await text(page, 'AdManager.TimeText'), /^(2h 00m|1h 59m) \/ 24h$/);

      await el(page, 'SceneManager.Ad5MinRewardedOpen').click();
      await el(page, 'SceneManager.Ad5MinRewarded').waitFor();
      const offered = amount(await waitForText(page, 'AdManager.Ad5MinRewarded', { not: '' }));
      assert.ok(offered > 0, `offer ${offered}`);
      await shot(page, `gain-${name}-offer.png`);
      const before = amount(await text(page, 'BaseSystem.BTC'));
      await el(page, 'AdManager.ShowRewardedAd5Min').click();
      await watchDemo(page);
      await el(page, 'AdManager.ad5MinInformObject').waitFor();
      const granted = amount(await text(page, 'AdManager.ad5MinInformText'));
      assert.ok(Math.abs(granted - offered) / offered < 0.01, `granted ${granted}, offered ${offered}`);
      assert.ok(amount(await text(page, 'BaseSystem.BTC')) >= before + granted * 0.99);
      await shot(page, `gain-${name}-granted.png`);
      await el(page, 'AdManager.Close5MinAd').click();
      await el(page, 'AdManager.ad5MinInformObject').waitFor({ state: 'hidden' });
    });

    test('with an ad client id the Ad Placement API serves: viewed, dismissed, no fill', async (t) => {
      // A stub of the API: each adBreak call takes the next outcome; the placement is ready at once.
      const stub = () => {
        const outcomes = ['viewed', 'dismissed', 'notReady', 'viewed'];
        globalThis.adBreaks = [];
        globalThis.adConfig = (options) => {
          setTimeout(() => options.onReady?.(), 0);
        };
        globalThis.adBreak = (options) => {
          const outcome = outcomes.shift() ?? 'notReady';
          globalThis.adBreaks.push({ type: options.type, outcome });
          if (outcome === 'notReady') {
            setTimeout(() => options.adBreakDone?.({ breakType: 'reward', breakStatus: 'notReady' }), 0);
            return;
          }
          setTimeout(
            () =>
              options.beforeReward(() => {
                setTimeout(() => {
                  options.beforeAd?.();
                  if (outcome === 'viewed') options.adViewed?.();
                  else options.adDismissed?.();
                  options.afterAd?.();
                  options.adBreakDone?.({ breakType: 'reward', breakStatus: outcome });
                }, 0);
              }),
            0,
          );
        };
      };
      const browser = await openSaved(t, viewport, {
        record: { BTC: '0e0', gameSpeedTimer: 0, offlineProgressCheck: false },
        settings: { adClientId: 'ca-pub-0000000000000000' },
        init: stub,
      });
      const { page } = browser;
      const held = () => page.waitForFunction(() => globalThis.tycoonHost.ads.states().includes('held'));
      await held();
      await el(page, 'AdManager.ShowRewardedAd').click();
      const boosted = await waitForText(page, 'AdManager.TimeText', { not: '0h / 24h' });
      assert.match(boosted, /^(2h 00m|1h 59m) \/ 24h$/);
      assert.equal(await page.locator('.demo-ad').count(), 0, 'no demo card with a client id');

      // Dismissed: closed without the reward; the next load follows.
      await held();
      await el(page, 'AdManager.ShowRewardedAd').click();
      await page.waitForFunction(() => globalThis.adBreaks.length === 3);
      assert.match(await text(page, 'AdManager.TimeText'), /^(2h 00m|1h 59m) \/ 24h$/);

      // No fill: the load failed, and both buttons stay dead.
      await logged(browser, 'Rewarded ad failed to load an ad with error : notReady');
      assert.deepEqual(await page.evaluate(() => globalThis.tycoonHost.ads.states()), []);
      await el(page, 'AdManager.ShowRewardedAd').click();
      await el(page, 'SceneManager.Ad5MinRewardedOpen').click();
      await el(page, 'AdManager.ShowRewardedAd5Min').click();
      await el(page, 'SceneManager.Ad5MinRewarded.Ad5MinRewardedClose').click();
      await noOverlay(page);
      assert.equal(await page.evaluate(() => globalThis.adBreaks.length), 3);
      assert.equal(await el(page, 'AdManager.ad5MinInformObject').isVisible(), false);
      assert.match(await text(page, 'AdManager.TimeText'), /^(2h 00m|1h 59m) \/ 24h$/);

      // A game screen started again (a tab hidden for long) asks anew, and the API serves again.
      await hideTabFor(page, 11);
      await held();
      assert.equal(await page.evaluate(() => globalThis.adBreaks.length), 4);
      // The new screen may welcome the player back first: its view, overlays and all, is in once
      // the page lets presses reach it again (the advert may be held before that).
      await page.waitForFunction(() => !document.getElementById('game').inert);
      if (await el(page, 'SceneManager.OfflineGain').isVisible()) {
        await el(page, 'SceneManager.OfflineGain.OfflineGainClose').click();
        await noOverlay(page);
      }
      const hours = async () => Number(/^(\d+)h/.exec(await text(page, 'AdManager.TimeText'))[1]);
      const before = await hours();
      await el(page, 'AdManager.ShowRewardedAd').click();
      await page.waitForFunction(
        (h) =>
          Number(
            /^(\d+)h/.exec(document.querySelector('[data-address="AdManager.TimeText"]').dataset.text)[1],
          ) >=
          h + 1,
        before,
        { timeout: 8000 },
      );

      for (const line of [
        'Loading the rewarded ad.',
        'Rewarded ad loaded with response : Ad Placement API reward',
        'Rewarded ad full screen content opened.',
        'Rewarded ad full screen content closed.',
      ])
        assert.ok(browser.log.includes(line), `${line}\n${browser.log.join('\n')}`);
    });
  });
}
