// Every press reaches storage at once, on a phone and a desktop screen: a purchase, a daily claim,
// a store purchase and a rebirth, each followed by a reload straight after the click (a player's
// comes 30 ms or more later), by the tab hidden and then its process killed, or by the process
// killed as soon as the press shows on screen. The game that comes back holds the press.
import { describe, test } from 'node:test';
import {
  afterAnimations,
  amount,
  closeWelcomeBack,
  el,
  fixtureSaveLine,
  gameScreen,
  saveFixture,
  screenshot,
  text,
  useStack,
  viewports,
  waitForText,
} from './harness.mjs';

const stack = useStack();

// A game with the Cash for a rebirth, 100 Diamonds, no GPU, nothing claimed, amounts in the suffix
// notation and no time away to credit.
const startingGame = {
  Cash: '2e7',
  Rebirthprice: '1e7',
  RebirthIncome: '1e0',
  RebirthNum: 0,
  Diamond: '1e2',
  BTC: '0e0',
  GPU1Num: 0,
  mining2x: 1,
  cryptonotationType: 0,
  offlineProgressCheck: false,
  gameTimeBottomAd: false,
};

const openStore = async (page) => {
  await el(page, 'SceneManager.StoreOpen').click();
  await el(page, 'SceneManager.Store').waitFor({ state: 'visible' });
};

// Each press: the way to its button, the press itself, and what shows that the game holds it
// (on the page it was made on, and again on the page that comes back).
const presses = [
  {
    name: 'a purchase',
    async open() {},
    async press(page) {
      await el(page, 'ProductionMaxBuy.GPU1Button').click();
    },
    async holds(page) {
      await waitForText(page, 'BaseSystem.GPUNum1', { is: '1' });
    },
  },
  {
    name: 'a daily claim',
    async open(page) {
      await openStore(page);
      await el(page, 'GameScene.Store.DailyRewardsOpen').click();
      await el(page, 'SceneManager.DailyRewards').waitFor({ state: 'visible' });
    },
    async press(page) {
      await el(page, 'DailyRewards.claimBtn').click();
    },
    async holds(page) {
      await waitForText(page, 'BaseSystem.Diamond', { is: '150' });
      // The countdown on the store's button: the claim time was kept too.
      await waitForText(page, 'DailyRewards.statustime', { has: ':' });
    },
  },
  {
    name: 'a store purchase',
    async open(page) {
      this.diamonds = amount(await text(page, 'BaseSystem.Diamond'));
      await openStore(page);
      await el(page, 'GameScene.Store.2xMiningPotionsOpen').click();
      await el(page, 'SceneManager.Potions2xMining').waitFor({ state: 'visible' });
    },
    async press(page) {
      await el(page, 'SceneManager.Potions2xMining.2xMiningStore').click();
    },
    async holds(page) {
      await waitForText(page, 'BaseSystem.Diamond', { is: String(this.diamonds - 50) });
    },
  },
  {
    name: 'a rebirth',
    async open(page) {
      await el(page, 'SceneManager.RebirthOpen').click();
      await el(page, 'SceneManager.Rebirth').waitFor({ state: 'visible' });
      // With the Cash for it, the rebirth asks first; its answer is the press.
      await el(page, 'RebirthSystem.RebirthButtonFalse').click();
      await el(page, 'SceneManager.RebirthConfirm').waitFor({ state: 'visible' });
    },
    async press(page) {
      await el(page, 'RebirthSystem.ConfirmRebirth').click();
    },
    async holds(page) {
      // A rebirth starts the farm again from $500.
      await waitForText(page, 'BaseSystem.Cash', { is: '500' });
    },
  },
];

// Ends the page's process as a crash or the system would: no pagehide, no unload. The game opens
// again in a new tab of the same browser.
async function killAndReopen(browser) {
  const { context, page } = browser;
  const cdp = await context.newCDPSession(page);
  const crashed = page.waitForEvent('crash');
  cdp.send('Page.crash').catch(() => {}); // never answered: the page is gone
  await crashed;
  await page.close();
  browser.page = await context.newPage();
  await browser.page.goto(stack.url);
  await gameScreen(browser.page);
}

// How each press's page ends, and whether the game's frames are held from just before the press
// (so only what the page saves on its way out can keep it): reloaded straight after the press;
// hidden (the tab put in the background), then killed; or killed once a frame has shown the press.
const ends = {
  'reloaded at once': {
    holdFrames: true,
    async end(browser) {
      await browser.page.reload();
      await gameScreen(browser.page);
    },
  },
  'hidden, then killed': {
    holdFrames: true,
    async end(browser) {
      // What a switch to another tab or app tells the page; the headless browser never hides it.
      await browser.page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await killAndReopen(browser);
    },
  },
  'killed once it shows': {
    holdFrames: false,
    async end(browser, press) {
      await press.holds(browser.page);
      await killAndReopen(browser);
    },
  },
};

for (const [name, viewport] of Object.entries(viewports)) {
  for (const [end, { holdFrames, end: endPage }] of Object.entries(ends)) {
    describe(`presses kept, ${end}, ${name} (${viewport.width}x${viewport.height})`, () => {
      const browser = stack.useGame(viewport, {
        settings: saveFixture.settings,
        save: fixtureSaveLine(startingGame),
        closeWelcomeBack: true,
      });

      for (const press of presses) {
        test(`${press.name} is there after the page is ${end}`, async () => {
          await press.open(browser.page);
          if (holdFrames) {
            await afterAnimations(browser.page); // the button's sheet has risen: it takes the click
            await browser.page.evaluate(() => globalThis.tycoonPage.holdFrames());
          }
          await press.press(browser.page);
          await endPage(browser, press);
          await closeWelcomeBack(browser.page);
          await press.holds(browser.page);
          await screenshot(browser.page, `presses-${press.name}-${end}-${name}.png`.replace(/[ ,]+/g, '-'));
        });
      }
    });
  }
}
