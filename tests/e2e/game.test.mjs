// The web build in headless Chromium, on a phone-sized and a desktop-sized screen: real clicks on
// the drawn elements, a reload for persistence, the network switched off and on.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  afterFrames,
  afterSave,
  amount,
  artifacts,
  closeWelcomeBack,
  decodeSave,
  el,
  encodeRecord,
  goOffline,
  hideTabFor,
  isHistoryRequest,
  layoutFaults,
  passFirstRun,
  saveFixture,
  storedSave,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const fixture = saveFixture;
const stack = useStack();

// Nothing drawn reaches past the screen's edges (the page clips sideways overflow, so the
// scroll width alone would not tell).
async function sidewaysFaults(page) {
  const faults = (await layoutFaults(page)).filter((fault) => fault.startsWith('past the edge'));
  if (await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth))
    faults.push('the page scrolls sideways');
  return faults;
}

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`${name} (${viewport.width}x${viewport.height})`, () => {
    describe('a new game', () => {
      const browser = stack.useGame(viewport);

      test('shows the starting balances and the welcome', async () => {
        const { page } = browser;
        assert.equal(await waitForText(page, 'BaseSystem.Cash', { is: '500' }), '500');
        assert.equal(await text(page, 'BaseSystem.Diamond'), '100');
        assert.equal(amount(await text(page, 'BaseSystem.BTC')), 0);
        // The words beside the figures come from the scene, drawn like any other label.
        for (const [figure, caption] of [
          ['BaseSystem.Cash', 'Cash'],
          ['BaseSystem.GPUNum1', 'Owned'],
          ['BaseSystem.SlotLimit', 'Slots'],
        ]) {
          assert.equal(await text(page, `${figure}.Caption`), caption);
          assert.ok(await el(page, `${figure}.Caption`).isVisible(), figure);
        }
        assert.ok(await el(page, 'SceneManager.PermissionNew').isVisible());
        await passFirstRun(page);
      });

      test('buying and selling a GPU changes the count and the Cash', async () => {
        const { page } = browser;
        assert.equal(await text(page, 'BaseSystem.GPUNum1'), '0');
        const price = amount(await text(page, 'BaseSystem.GPU1BuyCost'));
        await el(page, 'ProductionMaxBuy.GPU1Button').click();
        await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' });
        const afterBuy = amount(await waitForText(page, 'BaseSystem.Cash', { not: '500' }));
        assert.equal(afterBuy, 500 - price);

        await el(page, 'ChangeBuySell.ToggleBuySell').click();
        await el(page, 'ProductionMaxBuy.GPU1ButtonSell').click();
        await waitForText(page, 'BaseSystem.GPUNum1', { is: '0' });
        assert.ok(amount(await text(page, 'BaseSystem.Cash')) > afterBuy, 'selling pays');
        await el(page, 'ChangeBuySell.ToggleBuySell').click();
        await el(page, 'ProductionMaxBuy.GPU1Button').waitFor();
      });

      test('the 10x mode changes the prices', async () => {
        const { page } = browser;
        const singleText = await text(page, 'BaseSystem.GPU1BuyCost');
        const single = amount(singleText);
        await el(page, 'ProductionMaxBuy.ChangeBuyMode').click();
        assert.equal(await waitForText(page, 'ProductionMaxBuy.BuyModeText', { is: '10x' }), '10x');
        const ten = amount(await waitForText(page, 'BaseSystem.GPU1BuyCost', { not: singleText }));
        assert.ok(ten > single * 9, `10 GPUs cost ${ten}, one ${single}`);
        // Round the modes back to one at a time.
        // The label changes in the frame after a press: wait for it before pressing again.
        for (let i = 0; i < 5; i++) {
          const mode = await text(page, 'ProductionMaxBuy.BuyModeText');
          if (mode === '1x') break;
          await el(page, 'ProductionMaxBuy.ChangeBuyMode').click();
          await waitForText(page, 'ProductionMaxBuy.BuyModeText', { not: mode });
        }
        assert.equal(await text(page, 'ProductionMaxBuy.BuyModeText'), '1x');
      });

      // Stay on the exit panel, and it goes.
      const leaveExitPanel = async (page) => {
        await el(page, 'OtherSceneM.HideExitPanel').click();
        await el(page, 'OtherSceneM.exitPanel').waitFor({ state: 'hidden' });
      };

      test('Escape opens the exit panel, Stay closes it', async () => {
        const { page } = browser;
        await page.keyboard.press('Escape');
        await el(page, 'OtherSceneM.exitPanel').waitFor({ state: 'visible' });
        await leaveExitPanel(page);
      });

      // The panel's state as the game has it (shown) and as the browser does (an open modal
      // dialog): the two must agree, or the player sees one thing while presses go by the other.
      const panelState = (page, address) =>
        el(page, address).evaluate((n) => ({ shown: !n.hidden, open: n.open, modal: n.matches(':modal') }));
      // Up as a modal dialog in the game and in the browser alike, or gone from both.
      const upModal = { shown: true, open: true, modal: true };
      const gone = { shown: false, open: false, modal: false };
      const secondEscapes = [
        ['pressed again', (page) => page.keyboard.press('Escape')],
        // A held key repeats: one back key, and no repeat may close the dialog by itself.
        [
          'held down',
          async (page) => {
            await page.keyboard.down('Escape');
            await page.keyboard.down('Escape');
            await page.keyboard.up('Escape');
          },
        ],
      ];
      for (const [how, secondEscape] of secondEscapes) {
        test(`Escape with a sheet open closes it and asks to leave; Escape ${how} keeps asking`, async () => {
          const { page } = browser;
          await el(page, 'SceneManager.StoreOpen').click();
          await el(page, 'SceneManager.Store').waitFor();
          await page.keyboard.press('Escape');
          await el(page, 'OtherSceneM.exitPanel').waitFor();
          assert.deepEqual(await panelState(page, 'SceneManager.Store'), gone);
          await secondEscape(page);
          await afterFrames(page, 3);
          assert.deepEqual(await panelState(page, 'OtherSceneM.exitPanel'), upModal);
          assert.equal(
            await page.evaluate(() => document.activeElement?.dataset.address),
            'OtherSceneM.HideExitPanel',
          );
          await leaveExitPanel(page);
          assert.deepEqual(await panelState(page, 'OtherSceneM.exitPanel'), gone);
        });
      }

      test('a close request without a key (a phone back gesture) is the back key too', async () => {
        const { page } = browser;
        await el(page, 'SceneManager.StoreOpen').click();
        await el(page, 'SceneManager.Store').waitFor();
        await el(page, 'SceneManager.Store').evaluate((n) => n.requestClose());
        await el(page, 'OtherSceneM.exitPanel').waitFor();
        assert.deepEqual(await panelState(page, 'SceneManager.Store'), gone);
        assert.deepEqual(await panelState(page, 'OtherSceneM.exitPanel'), upModal);
        await leaveExitPanel(page);
      });

      test('a dialog the browser closed by itself opens again while the game shows it', async () => {
        const { page } = browser;
        await page.keyboard.press('Escape');
        await el(page, 'OtherSceneM.exitPanel').waitFor();
        await el(page, 'OtherSceneM.exitPanel').evaluate((n) => n.close());
        await page.waitForFunction(
          () => document.querySelector('[data-address="OtherSceneM.exitPanel"]').open,
        );
        assert.deepEqual(await panelState(page, 'OtherSceneM.exitPanel'), upModal);
        await leaveExitPanel(page);
      });

      test('keyboard: a sheet opened with Enter takes the focus and gives it back', async () => {
        const { page } = browser;
        const focused = () => page.evaluate(() => document.activeElement?.dataset.address ?? null);
        await el(page, 'SceneManager.EnergyOpen').focus();
        await page.keyboard.press('Enter');
        await el(page, 'SceneManager.Energy').waitFor({ state: 'visible' });
        assert.equal(await focused(), 'SceneManager.Energy.EnergyClose');
        await page.keyboard.press('Enter');
        await el(page, 'SceneManager.Energy').waitFor({ state: 'hidden' });
        assert.equal(await focused(), 'SceneManager.EnergyOpen');
      });

      test('the back gesture (history) opens the exit panel too', async () => {
        const { page } = browser;
        await page.evaluate(() => history.back());
        await el(page, 'OtherSceneM.exitPanel').waitFor({ state: 'visible' });
        await leaveExitPanel(page);
        // The page keeps an entry of its own to catch the next one.
        await page.evaluate(() => history.back());
        await el(page, 'OtherSceneM.exitPanel').waitFor({ state: 'visible' });
        await el(page, 'OtherSceneM.HideExitPanel').click();
      });

      test('outside links open in a new tab that cannot reach the game', async () => {
        const { page, context } = browser;
        // Nothing leaves the machine: outside addresses get a stand-in page.
        await context.route(
          (url) => url.hostname !== '127.0.0.1',
          (route) =>
            route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>outside</title>' }),
        );
        await el(page, 'SceneManager.SettingsOpen').click();
        const [tab] = await Promise.all([
          context.waitForEvent('page'),
          el(page, 'OtherSceneM.Instagram').click(),
        ]);
        await tab.waitForLoadState();
        assert.equal(tab.url(), 'https://example.com/velmora');
        assert.equal(await tab.evaluate(() => window.opener), null);
        await tab.close();
        await el(page, 'SceneManager.Settings.SettingsClose').click();
      });

      test('text fields: the save exported, a bad text refused, the exported one imported', async () => {
        const { page } = browser;
        await el(page, 'SceneManager.SettingsOpen').click();
        await el(page, 'SaveSystem.ExportPlayer2').click();
        const exported = await page.waitForFunction(
          () => document.querySelector('[data-address="SaveSystem.exportValue"]').value || null,
        );
        const saved = await storedSave(page);
        assert.ok((await exported.jsonValue()) === saved, 'the export field holds the save file');
        await el(page, 'SaveSystem.importValue').fill('not a save <script>');
        await el(page, 'SaveSystem.ImportPlayer2').click();
        await waitForText(page, 'SaveSystem.importMessage', { is: 'That save text is not valid.' });
        await el(page, 'SaveSystem.importValue').fill(await exported.jsonValue());
        await el(page, 'SaveSystem.ImportPlayer2').click();
        // A valid text asks before it replaces the game.
        await el(page, 'SceneManager.ImportConfirm').waitFor({ state: 'visible' });
        await el(page, 'SaveSystem.ConfirmImport').click();
        await waitForText(page, 'SaveSystem.importMessage', { is: 'Save imported.' });
        await el(page, 'SceneManager.ImportConfirm').waitFor({ state: 'hidden' });
        await el(page, 'SaveSystem.ClearFields').click();
        await page.waitForFunction(
          () => document.querySelector('[data-address="SaveSystem.importValue"]').value === '',
        );
        await el(page, 'SceneManager.Settings.SettingsClose').click();
      });

      test('a reload keeps the game', async () => {
        const { page } = browser;
        await el(page, 'ProductionMaxBuy.GPU1Button').click();
        await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' });
        const cash = amount(await text(page, 'BaseSystem.Cash'));
        await afterSave(page);
        await page.reload();
        await el(page, 'BaseSystem.GPUNum1').waitFor();
        assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' }), '1', 'the save came back');
        assert.ok(Math.abs(amount(await text(page, 'BaseSystem.Cash')) - cash) < 1);
        assert.equal(
          await el(page, 'SceneManager.PermissionNew').isVisible(),
          false,
          'the preferences came back',
        );
      });

      test('once loaded it starts offline from its cache', async () => {
        const { page, context } = browser;
        await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
        await page.reload(); // now under the service worker
        await el(page, 'BaseSystem.Cash').waitFor();
        await goOffline(page);
        await page.reload();
        await el(page, 'BaseSystem.GPUNum1').waitFor();
        assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' }), '1');
        await el(page, 'OtherSceneM.noInternetWarning').waitFor({ state: 'visible' });
        await context.setOffline(false);
        await el(page, 'OtherSceneM.noInternetWarning').waitFor({ state: 'hidden', timeout: 5000 });
      });

      test('the service worker precaches the modules the page loads, and no module it does not', async () => {
        const { page } = browser;
        await page.reload();
        await el(page, 'BaseSystem.Cash').waitFor();
        // The chart's library comes with the first chart: a trade panel with a history draws one.
        const hour = 60 * 60 * 1000;
        const history = [1000, 1010].map((p, i) => ({
          priceUsd: String(p),
          time: Date.now() - (2 - i) * hour,
        }));
        const historyMatch = (url) => isHistoryRequest(url.href);
        await page.route(historyMatch, (route) =>
          route.fulfill({ contentType: 'application/json', body: JSON.stringify({ data: history }) }),
        );
        await closeWelcomeBack(page);
        await el(page, 'SceneManager.TradeOpen').click();
        await page.locator('.price-chart canvas').waitFor();
        await el(page, 'SceneManager.Trade.TradeClose').click();
        await page.unroute(historyMatch);
        const { precached, loaded } = await page.evaluate(async () => {
          const worker = await (await fetch('sw.js')).text();
          const list = /const files = \[([^\]]*)\]/.exec(worker)[1];
          const precached = [...list.matchAll(/'([^']+)'/g)].map(
            (m) => new URL(m[1], location.href).pathname,
          );
          const loaded = performance
            .getEntriesByType('resource')
            .map((e) => new URL(e.name))
            .filter(
              (u) =>
                u.origin === location.origin &&
                !u.pathname.startsWith('/v2/') &&
                !u.pathname.endsWith('/sw.js'),
            )
            .map((u) => u.pathname);
          return { precached, loaded };
        });
        for (const path of loaded) assert.ok(precached.includes(path), `${path} is loaded but not precached`);
        const modules = precached.filter((p) => p.endsWith('.js'));
        for (const path of modules)
          assert.ok(loaded.includes(path), `${path} is precached but the page never loads it`);
        assert.ok(precached.some((p) => p.endsWith('/tycoon.wasm')));
      });

      test('it can be installed: the manifest and its icons', async () => {
        const { page } = browser;
        const manifest = await page.evaluate(async () => {
          const link = document.querySelector('link[rel="manifest"]');
          const m = await (await fetch(link.href)).json();
          const icons = await Promise.all(
            m.icons.map(async (i) => (await fetch(new URL(i.src, link.href))).headers.get('content-type')),
          );
          return { ...m, iconTypes: icons };
        });
        assert.equal(manifest.display, 'standalone');
        // One name wherever a player sees it: the tab, the installed app, a screen reader.
        assert.equal(manifest.name, 'Hash Farms');
        assert.equal(manifest.short_name, 'Hash Farms');
        assert.equal(await page.title(), 'Hash Farms');
        assert.equal(await page.locator('main#game').getAttribute('aria-label'), 'Hash Farms');
        assert.ok(manifest.icons.length >= 1);
        assert.ok(
          manifest.iconTypes.every((t) => t.startsWith('image/svg+xml')),
          manifest.iconTypes.join(),
        );
        // Chromium's own verdict (the page is under its service worker since the offline test).
        const cdp = await browser.context.newCDPSession(page);
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        await cdp.detach();
      });

      test('nothing scrolls sideways, touch targets are big enough; screenshot', async () => {
        const { page } = browser;
        assert.deepEqual(await sidewaysFaults(page), []);
        const small = await page.evaluate(() =>
          [...document.querySelectorAll('button[data-address]')]
            .filter((b) => b.offsetParent !== null)
            .filter((b) => {
              const r = b.getBoundingClientRect();
              return r.width < 44 || r.height < 44;
            })
            .map((b) => b.dataset.address),
        );
        assert.deepEqual(small, [], 'every button is at least 44 px square');
        // The reloads before brought the welcome back up.
        if (await el(page, 'SceneManager.OfflineGain').isVisible()) {
          await el(page, 'SceneManager.OfflineGain.OfflineGainClose').click();
        }
        await el(page, 'SceneManager.StoreOpen').click();
        await el(page, 'SceneManager.Store').waitFor({ state: 'visible' });
        assert.deepEqual(await sidewaysFaults(page), [], 'with a sheet open');
        await el(page, 'SceneManager.Store.StoreClose').click();
        await page.screenshot({ path: path.join(artifacts, `${name}.png`), fullPage: true });
      });

      const markView = (page) =>
        page.evaluate(() => {
          document.querySelector('[data-address="BaseSystem.Cash"]').dataset.mark = 'old';
        });
      const viewIsOld = (page) =>
        page.evaluate(
          () => document.querySelector('[data-address="BaseSystem.Cash"]').dataset.mark === 'old',
        );

      test('a tab hidden briefly goes on as it was', async () => {
        const { page } = browser;
        await markView(page);
        await hideTabFor(page, 9);
        // A restart is built at once and drawn in the next animation frame.
        await afterFrames(page, 3);
        assert.equal(await viewIsOld(page), true);
      });

      test('a tab hidden for longer than the setting restarts the game screen', async () => {
        const { page } = browser;
        await markView(page);
        await hideTabFor(page, 11);
        await page.waitForFunction(
          () => document.querySelector('[data-address="BaseSystem.Cash"]')?.dataset.mark !== 'old',
        );
        assert.equal(
          await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' }),
          '1',
          'the restarted screen has the saved game',
        );
      });

      test('leaving from the exit panel ends the game; play again comes back', async () => {
        const { page } = browser;
        const offline = await el(page, 'SceneManager.OfflineGain').isVisible();
        if (offline) await el(page, 'SceneManager.OfflineGain.OfflineGainClose').click();
        await page.keyboard.press('Escape');
        await el(page, 'OtherSceneM.ConfirmExit').click();
        await page.locator('#status').waitFor({ state: 'visible' });
        assert.equal(await page.locator('#game').isVisible(), false);
        await page.locator('#status button').click();
        await el(page, 'BaseSystem.GPUNum1').waitFor();
        assert.equal(await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' }), '1');
      });
    });

    describe('a saved game from the native build', () => {
      // The page reads deployment settings from its JSON block.
      const browser = stack.useGame(viewport, { settings: fixture.settings, save: fixture.saveLine });

      // What the game last saved, read back by the native build.
      const savedRecord = async (page) => decodeSave(await storedSave(page));

      test('the native save loads: its production and balance show', async () => {
        const { page } = browser;
        const rate = amount(await waitForText(page, 'BaseSystem.BTCPerSecond', { not: '0.0000  /s' }));
        assert.ok(Math.abs(rate - Number(fixture.record.BTCPerSecond)) < 0.01, `rate ${rate}`);
        assert.ok(amount(await text(page, 'BaseSystem.BTC')) >= Number(fixture.record.BTC) - 0.01);
      });

      test('an unlock shows the row', async () => {
        const { page } = browser;
        assert.equal(await el(page, 'UnlockProduct.GPUP2').isVisible(), false);
        await el(page, 'UnlockProduct.UnlockGPUP2').click();
        await el(page, 'UnlockProduct.GPUP2').waitFor({ state: 'visible' });
        await el(page, 'UnlockProduct.UnlockGPUP2').waitFor({ state: 'hidden' });
      });

      test('the trade panel shows the price and selling pays', async () => {
        const { page } = browser;
        await el(page, 'SceneManager.TradeOpen').click();
        await waitForText(page, 'BitcoinUpdater.bitcoinText', { has: '1000' });
        // The Cash label's notation is the record's; the saved record says what was paid.
        await afterSave(page);
        const before = Number((await savedRecord(page)).Cash);
        const btc = amount(await text(page, 'BaseSystem.BTC'));
        assert.ok(btc > 1);
        await el(page, 'BaseSystem.SellBitcoin').click();
        await page.waitForFunction((before) => {
          const t = document.querySelector('[data-address="BaseSystem.BTC"]').dataset.text;
          return Number.parseFloat(t) < before / 2;
        }, btc);
        await el(page, 'SceneManager.Trade.TradeClose').click();
        await afterSave(page);
        const paid = Number((await savedRecord(page)).Cash) - before;
        // At 1000 a coin, less the exchange's commission.
        assert.ok(paid > btc * 1000 * 0.5, `selling ${btc} BTC paid ${paid}`);
      });

      test('offline shows the warning and stops the game clock; online resumes', async () => {
        const { page, context } = browser;
        await goOffline(page);
        await el(page, 'OtherSceneM.noInternetWarning').waitFor({ state: 'visible', timeout: 5000 });
        const stopped = await text(page, 'BaseSystem.BTC');
        // Half a second of frames at least, each of which would mine.
        await afterFrames(page, 30);
        assert.equal(await text(page, 'BaseSystem.BTC'), stopped, 'nothing mined while offline');
        assert.equal(await page.evaluate(() => globalThis.tycoonPage.timeScale()), 0);
        await context.setOffline(false);
        await el(page, 'OtherSceneM.noInternetWarning').waitFor({ state: 'hidden', timeout: 5000 });
        await waitForText(page, 'BaseSystem.BTC', { not: stopped }, 3000);
      });

      test("the save it writes is byte for byte the native build's", async () => {
        const { page } = browser;
        const line = await storedSave(page);
        assert.notEqual(line, fixture.saveLine, 'the game has saved since it loaded');
        const native = encodeRecord(decodeSave(line));
        let first = 0;
        while (first < line.length && line[first] === native[first]) first++;
        assert.ok(
          native === line,
          `the lines differ from character ${first} (web ${line.length}, native ${native.length}):\n${line}\n${native}`,
        );
      });
    });
  });
}
