// The phone's first load in headless Chromium: the page starts from its few minified bundles, and
// the game's element tree, read and drawn in pieces, still comes out whole.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { afterFrames, el, startStack, viewports } from './harness.mjs';

let stack;
before(async () => {
  stack = await startStack();
});
after(async () => {
  await stack?.stop();
});

// Noted by the page from its very start: every move of what was already drawn, but those a
// press caused.
function watchLayoutShifts() {
  globalThis.layoutShifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (!entry.hadRecentInput)
        globalThis.layoutShifts.push({
          value: entry.value,
          nodes: entry.sources.map((s) => s.node?.outerHTML?.slice(0, 80)),
        });
    }
  }).observe({ type: 'layout-shift', buffered: true });
}

describe('the first load on a phone', () => {
  let browser;
  const scripts = [];
  before(async () => {
    browser = await stack.open(viewports.phone);
    await browser.context.addInitScript(watchLayoutShifts);
    browser.page.on('request', (request) => {
      if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
    });
    await browser.page.goto(stack.url);
    await el(browser.page, 'BaseSystem.Cash').waitFor();
  });
  after(async () => {
    assert.deepEqual(browser.errors, [], 'no errors in the console');
    await browser.context.close();
  });

  test('the page starts from its two bundles and the game module, each minified', async () => {
    assert.deepEqual([...new Set(scripts)].sort(), ['/app.js', '/host.js', '/tycoon.js']);
    // Asked from here, not the page: a missing file would be an error in its console.
    const served = {};
    for (const path of ['app.js', 'host.js', 'render.js', 'vendor/noble-hashes/legacy.js']) {
      const response = await fetch(new URL(path, stack.url));
      served[path] = { status: response.status, text: await response.text() };
    }
    for (const bundle of ['app.js', 'host.js']) {
      assert.equal(served[bundle].status, 200, bundle);
      // Written code is indented line by line; a minified bundle has no such line.
      assert.doesNotMatch(served[bundle].text, /\n {2}\S/, `${bundle} is minified`);
    }
    // What went into a bundle is not served (nor precached) as a file of its own.
    assert.equal(served['render.js'].status, 404);
    assert.equal(served['vendor/noble-hashes/legacy.js'].status, 404);
  });

  test('every element is drawn once, those of panels not yet opened too', async () => {
    const addresses = await browser.page.evaluate(() =>
      [...document.querySelectorAll('#game [data-address]')].map((n) => n.dataset.address),
    );
    const twice = addresses.filter((a, i) => addresses.indexOf(a) !== i);
    assert.deepEqual(twice, [], 'no address drawn twice');
    // The tree comes in pieces of 256: a screen this size takes many of them.
    assert.ok(addresses.length > 2000, `${addresses.length} elements`);
    for (const address of [
      'SceneManager.Trade.TradeClose',
      'SceneManager.Settings',
      'BaseSystem.SellBitcoin',
    ])
      assert.ok(addresses.includes(address), address);
  });

  // The view goes in whole, with its overlays' backdrops and the page's loading screen gone in the
  // same task, so nothing drawn before it jumps (a phone's score counts every such move).
  test('nothing already drawn moves while the game starts', async () => {
    await afterFrames(browser.page, 30);
    const shifts = await browser.page.evaluate(() => globalThis.layoutShifts);
    const total = shifts.reduce((sum, s) => sum + s.value, 0);
    assert.ok(total < 0.01, `layout shifts ${total.toFixed(3)}: ${JSON.stringify(shifts)}`);
  });
});
