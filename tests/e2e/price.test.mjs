// The price when the network fails, on a phone and a desktop screen: the last price survives a
// reload with the price service down and still sells; an old price says when it is from, whether
// the game kept it or the server did while its sources fail; the server's Date is learned.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  closeWelcomeBack,
  el,
  isPriceRequest,
  layoutFaults,
  screenshot,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

const priceText = '1 BTC =  $1000.00 Cash';
const agePattern = /^Price from \d{2}:\d{2}: the price service is not answering$/;

// Waits until the age label is shown or hidden, then reads it.
async function priceAge(page, shown) {
  await el(page, 'BitcoinUpdater.priceAge').waitFor({ state: shown ? 'visible' : 'hidden', timeout: 15000 });
  return shown ? text(page, 'BitcoinUpdater.priceAge') : null;
}

async function openTrade(page) {
  await el(page, 'SceneManager.TradeOpen').click();
  await el(page, 'SceneManager.Trade').waitFor({ state: 'visible' });
}

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`the price when the network fails, ${name} (${viewport.width}x${viewport.height})`, () => {
    // Asked each second, so an answer is old after two.
    const browser = stack.useGame(viewport, { settings: { refreshInterval: 1 }, passFirstRun: true });
    after(() => stack.price.down(false));

    test('the last price survives a reload with the price service down, and sells', async () => {
      const { page, context } = browser;
      await openTrade(page);
      assert.equal(await waitForText(page, 'BitcoinUpdater.bitcoinText', { is: priceText }), priceText);
      assert.equal(await priceAge(page, false), null, 'a fresh price says nothing of its age');
      // The server's Date has taught the game its clock: the same machine's, so about no offset.
      const offset = await page.evaluate(() => localStorage.getItem('tycoon:pref:serverClockOffset'));
      assert.match(offset ?? '', /^i:-?\d+$/, 'an offset was learned');
      assert.ok(Math.abs(Number(offset.slice(2))) <= 2, `offset ${offset}`);

      const priceAsked = (url) => isPriceRequest(url.href);
      await context.route(priceAsked, (route) =>
        route.fulfill({ status: 503, contentType: 'application/json', body: '{"error":"down"}' }),
      );
      await page.reload();
      await el(page, 'BaseSystem.Cash').waitFor();
      await closeWelcomeBack(page);
      await openTrade(page);
      assert.equal(await text(page, 'BitcoinUpdater.bitcoinText'), priceText, 'kept through the reload');
      assert.equal(await el(page, 'SellGuard.noPriceNote').isVisible(), false);
      assert.equal(await el(page, 'BaseSystem.SellBitcoin').isEnabled(), true, 'a kept price sells');
      assert.match(await priceAge(page, true), agePattern);
      assert.equal(await text(page, 'BitcoinUpdater.bitcoinText'), priceText, 'its own text unchanged');
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `price-kept-${name}.png`);
      await context.unroute(priceAsked);
      assert.equal(await priceAge(page, false), null, 'a fresh answer again');
    });

    test("the server's own last price while its sources fail says its age", async () => {
      const { page } = browser;
      // Once the server's fresh answer is past its cache period, it answers its newest kept price,
      // marked as such, with the quote's own time.
      const staleAnswer = page.waitForResponse(
        async (r) => isPriceRequest(r.url()) && r.status() === 200 && (await r.json()).stale === true,
        { timeout: 15000 },
      );
      stack.price.down(true);
      const kept = await (await staleAnswer).json();
      assert.equal(kept.data.priceUsd, '1000.00');
      assert.ok(Date.now() - kept.timestamp > 0, 'quoted before the sources failed');
      assert.match(await priceAge(page, true), agePattern);
      assert.equal(await text(page, 'BitcoinUpdater.bitcoinText'), priceText);
      assert.equal(await el(page, 'BaseSystem.SellBitcoin').isEnabled(), true);
      assert.deepEqual(await layoutFaults(page), []);
      await screenshot(page, `price-stale-${name}.png`);
      stack.price.down(false);
      assert.equal(await priceAge(page, false), null, 'gone once a source answers');
    });
  });
}
