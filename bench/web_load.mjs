// Time to the first interactive frame of the web build in headless Chromium on loopback, on the
// phone's screen: from the start of the navigation to the first animation frame after the game
// screen is drawn and takes input. Cold is a fresh profile (nothing cached), warm is the same
// profile's next visit (HTTP cache and service worker). Each without throttling and with a 4x
// CPU throttle on a 1.6 Mbit/s, 150 ms network. The median of a few runs each.
//   node bench/web_load.mjs   (after script/test-web or the web and web-native builds;
//                              it loads the player's build, TYCOON_PLAYER_SITE names another
//                              site folder, TYCOON_LOAD_RUNS the runs)
import { playerSiteDir, startStack, viewports } from '../tests/e2e/harness.mjs';

const runs = Number(process.env.TYCOON_LOAD_RUNS ?? 5);

const conditions = [
  { name: 'loopback', network: null, cpu: 1 },
  {
    name: '1.6 Mbit/s, 150 ms, 4x CPU',
    network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
    cpu: 4,
  },
];

// Noted by the page itself: the time of the first animation frame drawn after the body turns
// "ready" (looked at once per frame, so within one frame of it).
function watchFirstFrame() {
  const look = () => {
    if (document.body?.classList.contains('ready')) {
      requestAnimationFrame(() => {
        globalThis.firstInteractiveFrame = performance.now();
      });
    } else {
      requestAnimationFrame(look);
    }
  };
  requestAnimationFrame(look);
}

async function visit(page, url) {
  await page.goto(url);
  const handle = await page.waitForFunction(() => globalThis.firstInteractiveFrame, null, { timeout: 60000 });
  return handle.jsonValue();
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const stack = await startStack({ site: playerSiteDir });
try {
  const results = [];
  for (const condition of conditions) {
    const cold = [];
    const warm = [];
    for (let r = 0; r < runs; r++) {
      const browser = await stack.open(viewports.phone);
      const { context, page } = browser;
      await context.addInitScript(watchFirstFrame);
      const cdp = await context.newCDPSession(page);
      if (condition.network) {
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', condition.network);
      }
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: condition.cpu });
      cold.push(await visit(page, stack.url));
      await page.evaluate(() => navigator.serviceWorker?.ready);
      warm.push(await visit(page, stack.url));
      await context.close();
    }
    results.push({ condition: condition.name, cold: median(cold), warm: median(warm) });
  }
  console.log(`site: ${playerSiteDir}; median of ${runs} runs, ms to the first interactive frame:`);
  for (const r of results)
    console.log(`  ${r.condition}: cold ${r.cold.toFixed(0)} ms, warm ${r.warm.toFixed(0)} ms`);
} finally {
  await stack.stop();
}
