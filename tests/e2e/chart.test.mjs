// The trade panel's 24-hour price chart on a phone and a desktop: drawn from a scripted history
// (the server's history is answered by the test), asked for only while the panel is up, its
// marker following a new price, and one line in its place when there is no history.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  afterAnimations,
  closeWelcomeBack,
  el,
  isHistoryRequest,
  passFirstRun,
  screenshot,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

// A day in 15-minute buckets around the fake source's 1000: from 950 up to 1000, with a dip.
const bucketMs = 15 * 60 * 1000;
function dayOfPrices(end) {
  const count = 96;
  const first = Math.floor(end / bucketMs) * bucketMs - (count - 1) * bucketMs;
  return Array.from({ length: count }, (_, i) => {
    const price =
      i === count - 1 ? 1000 : 950 + (50 * i) / (count - 1) - 25 * Math.sin((i / count) * Math.PI * 2);
    return { priceUsd: price.toFixed(2), time: first + i * bucketMs };
  });
}
const fixture = dayOfPrices(Date.now());
const firstPrice = Number(fixture[0].priceUsd);
const lastPrice = Number(fixture.at(-1).priceUsd);
const expectedChange = `+${(((lastPrice - firstPrice) / firstPrice) * 100).toFixed(2)}%`;

const chart = (page) => page.locator('[data-address="SceneManager.Trade"] .price-chart');

// Pixels of the chart's canvas in the line's colour (the accent), so a canvas drawn with axes
// alone does not count.
const linePixels = (page) =>
  chart(page)
    .locator('canvas')
    .evaluate((canvas) => {
      const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      let count = 0;
      for (let i = 0; i < data.length; i += 4) {
        const [r, g, b, a] = [data[i], data[i + 1], data[i + 2], data[i + 3]];
        if (a > 200 && r > 230 && g > 150 && g < 200 && b < 80) count++;
      }
      return count;
    });

const box = (locator) => locator.evaluate((n) => n.getBoundingClientRect().toJSON());

// The price axis's labels as drawn: the rows (in page pixels) of the canvas right of the plot
// that hold ink, and those of them under the current price's tag. The marker's dot reaches a few
// pixels past the plot's edge, so the columns next to it are left out.
const axisInk = (page) =>
  chart(page).evaluate((root) => {
    const canvas = root.querySelector('canvas');
    const plot = root.querySelector('.u-over').getBoundingClientRect();
    const tag = root.querySelector('.price-chart-now').getBoundingClientRect();
    const frame = canvas.getBoundingClientRect();
    const scale = canvas.width / frame.width;
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const rows = new Set();
    const underTag = new Set();
    for (let y = 0; y < canvas.height; y++) {
      for (let x = Math.ceil((plot.right + 7 - frame.left) * scale); x < canvas.width; x++) {
        if (data[(y * canvas.width + x) * 4 + 3] < 60) continue;
        const at = { x: frame.left + x / scale, y: frame.top + y / scale };
        rows.add(Math.round(at.y));
        if (at.x >= tag.left && at.x <= tag.right && at.y >= tag.top && at.y <= tag.bottom)
          underTag.add(Math.round(at.y));
      }
    }
    return { rows: rows.size, underTag: [...underTag], tag: tag.toJSON() };
  });

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    describe('with a day of history', () => {
      const asks = [];
      let release;
      const held = new Promise((resolve) => {
        release = resolve;
      });
      const browser = stack.useGame(viewport, {
        settings: { refreshInterval: 1 },
        // The first answer waits until the test has seen the panel without it.
        beforeLoad: ({ context }) =>
          context.route(
            (url) => isHistoryRequest(url.href),
            async (route) => {
              asks.push(new URL(route.request().url()));
              await held;
              await route.fulfill({
                contentType: 'application/json',
                body: JSON.stringify({ data: fixture }),
              });
            },
          ),
        passFirstRun: true,
      });

      test('the history is asked for the last day once the panel is up, and it arrives without moving the sell button', async () => {
        const { page } = browser;
        await waitForText(page, 'BitcoinUpdater.bitcoinText', { has: '1000' });
        assert.equal(asks.length, 0, 'nothing asked while the panel is closed');
        const libraryFetched = () =>
          page.evaluate(() =>
            performance.getEntriesByType('resource').some((e) => e.name.endsWith('/uPlot.esm.js')),
          );
        assert.equal(await libraryFetched(), false, 'the game starts without the chart library');
        await el(page, 'SceneManager.TradeOpen').click();
        await page.waitForFunction(() => document.querySelector('.price-chart-note')?.checkVisibility());
        assert.equal(
          await chart(page).locator('.price-chart-note').textContent(),
          'Loading the price history…',
        );
        await afterAnimations(page);
        const sellBefore = await box(el(page, 'BaseSystem.SellBitcoin'));

        release();
        await chart(page).locator('canvas').first().waitFor();
        await afterAnimations(page);
        assert.deepEqual(
          await box(el(page, 'BaseSystem.SellBitcoin')),
          sellBefore,
          'the sell button stays put',
        );
        assert.equal(await libraryFetched(), true);
        assert.equal(asks.length, 1);
        const ask = asks[0];
        assert.equal(ask.searchParams.get('interval'), 'm15');
        const start = Number(ask.searchParams.get('start'));
        const end = Number(ask.searchParams.get('end'));
        assert.equal(end - start, 24 * 60 * 60 * 1000);
        assert.ok(
          Math.abs(end - Date.now()) < 60 * 1000,
          `the day ends now, not at ${new Date(end).toISOString()}`,
        );
      });

      test('the chart draws the line and says the day change', async () => {
        const { page } = browser;
        assert.ok((await linePixels(page)) > 100, 'the line is drawn');
        assert.equal(await chart(page).locator('.price-chart-change').textContent(), expectedChange);
        assert.equal(await chart(page).locator('.price-chart-note').isVisible(), false);
        // Within the screen, and clear of the sell button below it.
        const drawn = await box(chart(page));
        const sell = await box(el(page, 'BaseSystem.SellBitcoin'));
        assert.ok(
          drawn.left >= 0 && drawn.right <= viewport.width,
          `the chart fits: ${JSON.stringify(drawn)}`,
        );
        assert.ok(drawn.bottom <= sell.top, 'the chart ends above the sell button');
        await screenshot(page, `chart-${name}.png`);
      });

      test('the current price marker follows a new price', async () => {
        const { page, context } = browser;
        const tag = chart(page).locator('.price-chart-now');
        await waitForText(page, 'BitcoinUpdater.bitcoinText', { has: '1000.00' });
        assert.equal(await tag.textContent(), '1,000');
        const before = await box(tag);
        await context.route('**/v2/assets/bitcoin', (route) =>
          route.fulfill({ contentType: 'application/json', body: '{"data":{"priceUsd":"1040.00"}}' }),
        );
        await waitForText(page, 'BitcoinUpdater.bitcoinText', { has: '1040.00' });
        await page.waitForFunction(() => document.querySelector('.price-chart-now')?.textContent === '1,040');
        const moved = await box(tag);
        assert.ok(moved.top < before.top, `a higher price sits higher: ${before.top} -> ${moved.top}`);
        const plot = await box(chart(page).locator('.price-chart-plot'));
        assert.ok(moved.top >= plot.top && moved.bottom <= plot.bottom, 'the marker stays on the chart');
        await screenshot(page, `chart-new-price-${name}.png`);
        await context.unroute('**/v2/assets/bitcoin');
      });

      test("the current price's tag lies over no label of the price axis", async () => {
        const { page, context } = browser;
        // The day's last price, one inside the day's range and one above it, each on a label's
        // height or near it on one screen or the other.
        for (const [price, tagText] of [
          ['1000.00', '1,000'],
          ['980.00', '980.00'],
          ['1040.00', '1,040'],
        ]) {
          await context.route('**/v2/assets/bitcoin', (route) =>
            route.fulfill({ contentType: 'application/json', body: `{"data":{"priceUsd":"${price}"}}` }),
          );
          await page.waitForFunction(
            (t) => document.querySelector('.price-chart-now')?.textContent === t,
            tagText,
          );
          await afterAnimations(page);
          const ink = await axisInk(page);
          assert.deepEqual(ink.underTag, [], `at ${price} the tag ${JSON.stringify(ink.tag)} covers a label`);
          assert.ok(ink.rows > 8, `at ${price} the axis still has its other labels`);
          await context.unroute('**/v2/assets/bitcoin');
        }
        await screenshot(page, `chart-tag-${name}.png`);
      });

      test('the chart follows the panel to another screen size', async () => {
        const { page } = browser;
        const other = name === 'phone' ? viewports.desktop : viewports.phone;
        const canvasWidth = () =>
          chart(page)
            .locator('canvas')
            .evaluate((c) => c.getBoundingClientRect().width);
        const before = await canvasWidth();
        await page.setViewportSize(other);
        await page.waitForFunction((old) => {
          const canvas = document.querySelector('.price-chart canvas');
          const plot = document.querySelector('.price-chart-plot');
          const width = canvas.getBoundingClientRect().width;
          return width !== old && Math.abs(width - plot.clientWidth) < 1;
        }, before);
        const drawn = await box(chart(page));
        assert.ok(drawn.right <= other.width, `the chart fits ${other.width} px: ${drawn.right}`);
        assert.ok((await linePixels(page)) > 100, 'the line is drawn again');
        await page.setViewportSize(viewport);
      });

      test('closing and opening the panel again asks nothing new within minutes', async () => {
        const { page } = browser;
        await el(page, 'SceneManager.Trade.TradeClose').click();
        await el(page, 'SceneManager.TradeOpen').click();
        await chart(page).locator('canvas').first().waitFor();
        assert.equal(await chart(page).locator('.price-chart-change').textContent(), expectedChange);
        assert.equal(asks.length, 1);
      });
    });

    describe('without history', () => {
      let answer;
      const browser = stack.useBrowser(viewport, {
        beforeLoad: ({ context }) =>
          context.route(
            (url) => isHistoryRequest(url.href),
            (route) => answer(route),
          ),
      });

      for (const [what, reply] of [
        [
          'an empty answer',
          (route) => route.fulfill({ contentType: 'application/json', body: '{"data":[]}' }),
        ],
        [
          'a 503',
          (route) =>
            route.fulfill({ status: 503, contentType: 'application/json', body: '{"error":"busy"}' }),
        ],
        ['no connection', (route) => route.abort('connectionrefused')],
      ]) {
        test(`${what} says so in one line`, async () => {
          const { page } = browser;
          answer = reply;
          if (page.url().startsWith(stack.url)) {
            await page.reload();
            await el(page, 'BaseSystem.Cash').waitFor();
            await closeWelcomeBack(page);
          } else {
            await page.goto(stack.url);
            await el(page, 'BaseSystem.Cash').waitFor();
            await passFirstRun(page);
          }
          await el(page, 'SceneManager.TradeOpen').click();
          const note = chart(page).locator('.price-chart-note');
          await page.waitForFunction(
            () => document.querySelector('.price-chart-note')?.textContent === 'No price history yet',
          );
          assert.equal(await note.isVisible(), true);
          assert.equal(await chart(page).locator('canvas').count(), 0);
          assert.equal(await chart(page).locator('.price-chart-change').textContent(), '');
          if (what === 'a 503') await screenshot(page, `chart-none-${name}.png`);
        });
      }
    });
  });
}
