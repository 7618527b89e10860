// Starts what the browser tests need: the fake price source, tycoon-server serving the web
// build, and headless Chromium with a fresh profile per context. A test file takes its stack with
// useStack() and its browsers from it (openGame, useGame), which fail on any console error.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, mkdirSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { startFakePrice } from './fakePrice.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The browser tests run the test build's site (its hooks, `tycoonPage`, are how they wait and
// look); the player's build is the one deployed, with none of them.
export const siteDir = process.env.TYCOON_SITE ?? path.join(repo, 'build/web/site-test');
export const playerSiteDir = process.env.TYCOON_PLAYER_SITE ?? path.join(repo, 'build/web/site');
export const nativeDir = process.env.TYCOON_NATIVE ?? path.join(repo, 'build/web-native');
export const artifacts = path.join(repo, 'test-artifacts');
// The shared save fixture (its settings and record) and where the browser keeps the main save.
export const saveFixture = JSON.parse(
  readFileSync(path.join(repo, 'tests/fixtures/save-fixture.json'), 'utf8'),
);
export const saveKey = 'tycoon:file:saves/CryptoPlayerdata.txt';

export const viewports = {
  phone: { width: 360, height: 740 },
  desktop: { width: 1280, height: 800 },
};

export const chromiumFlags = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// tycoon-server on a free port; resolves with its address once it says where it listens. Each
// stack keeps its price history in a folder of its own, so runs and parallel files never share one.
function startServer(priceUrl, historyDir, site) {
  const binary = path.join(nativeDir, 'tycoon-server');
  if (!existsSync(binary)) throw new Error(`${binary} is missing: build the native tycoon-server first`);
  if (!existsSync(path.join(site, 'tycoon.wasm'))) throw new Error(`${site} has no web build`);
  const child = spawn(
    binary,
    [
      '--port',
      '0',
      '--web',
      site,
      '--sources',
      'coinbase',
      '--source-url',
      `coinbase=${priceUrl}`,
      '--history',
      path.join(historyDir, 'price-history.sqlite'),
    ],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  return new Promise((resolve, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`tycoon-server did not start: ${output}`)), 10000);
    const read = (chunk) => {
      output += chunk;
      const match = /at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({
          url: match[1],
          // Ends the server, however it is doing: at once if it has already gone, and by SIGKILL
          // if it is still there five seconds after SIGTERM, so no test waits on it forever.
          stop: () =>
            new Promise((done) => {
              if (child.exitCode !== null || child.signalCode !== null) return done();
              const kill = setTimeout(() => child.kill('SIGKILL'), 5000);
              child.once('exit', () => {
                clearTimeout(kill);
                done();
              });
              child.kill('SIGTERM');
            }),
        });
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.once('exit', (code) => reject(new Error(`tycoon-server exited (${code}): ${output}`)));
  });
}

// `site` is the folder served: the test build's unless named.
export async function startStack({ site = siteDir } = {}) {
  const price = await startFakePrice('1000.00');
  const historyDir = mkdtempSync(path.join(tmpdir(), 'tycoon-history-'));
  const server = await startServer(price.url, historyDir, site);
  mkdirSync(artifacts, { recursive: true });
  const profiles = [];
  const contexts = new Set();
  return {
    url: server.url,
    price,
    // A browser with a fresh profile; console errors and page errors are collected in `errors`.
    async open(viewport, options = {}) {
      const profile = mkdtempSync(path.join(tmpdir(), 'tycoon-chromium-'));
      profiles.push(profile);
      const context = await chromium.launchPersistentContext(profile, {
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        args: chromiumFlags,
        viewport,
        ...options,
      });
      contexts.add(context);
      context.once('close', () => contexts.delete(context));
      const errors = [];
      const watch = (page) => {
        page.on('console', (message) => {
          // The browser's own report of a request the test cut by going offline is no fault of the
          // page, nor is its report of a price or a price history that did not come (the game keeps
          // its last price and says how old it is; the chart says so itself), nor of a sync answer
          // the game reads as news (a write refused as stale, a code the server does not know).
          if (message.type() !== 'error' || message.text().includes('net::ERR_INTERNET_DISCONNECTED')) return;
          const url = message.location().url;
          if (
            (isHistoryRequest(url) || isPriceRequest(url) || isSyncRequest(url)) &&
            message.text().startsWith('Failed to load resource')
          )
            return;
          errors.push(`console: ${message.text()}`);
        });
        page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
      };
      context.pages().forEach(watch);
      context.on('page', watch);
      const page = context.pages()[0] ?? (await context.newPage());
      return { context, page, errors };
    },
    // Also closes every browser a failed test left open: an open one keeps the test file's
    // process alive, and the run would wait on it for ever.
    async stop() {
      await Promise.allSettled([...contexts].map((context) => context.close()));
      await server.stop();
      await price.close();
      for (const p of [...profiles, historyDir]) rmSync(p, { recursive: true, force: true });
    },
  };
}

// --- the stack of a test file and the browsers on its game

// The stack of one test file (startStack's options), started before its tests and stopped after
// them (closing every browser a failed test left open). Answered at once, so describe blocks can
// take browsers from it; its url and price are there once the tests run.
export function useStack(options) {
  // Started by whichever asks first: a file's top-level before hooks all start at once.
  let starting = null;
  let running = null;
  const start = async () => {
    starting ??= startStack(options);
    running = await starting;
    return running;
  };
  before(start);
  after(async () => {
    // A stack that failed to start has failed its file already.
    await (await starting?.catch(() => null))?.stop();
  });
  return {
    get url() {
      return running.url;
    },
    get price() {
      return running.price;
    },
    openBrowser: async (viewport, options) => openBrowser(await start(), viewport, options),
    openGame: async (viewport, options) => openGame(await start(), viewport, options),
    // One browser for the tests of the describe block this is called in: opened before them,
    // closed (and its console checked) after them. The object answered is filled in by the time
    // they run. useGame's is on the game screen, useBrowser's not on the game yet.
    useBrowser: (viewport, options) => forTheBlock(async () => openBrowser(await start(), viewport, options)),
    useGame: (viewport, options) => forTheBlock(async () => openGame(await start(), viewport, options)),
  };
}

function forTheBlock(open) {
  const browser = {};
  before(async () => {
    Object.assign(browser, await open());
  });
  after(async () => {
    await browser.close?.();
  });
  return browser;
}

// The storage of a player coming back to a game saved as `line` (the first run already done).
const returningPlayer = (line) => ({ [saveKey]: line, 'tycoon:pref:BTCStart2': 'i:1' });

// A browser for the game, not loaded yet (its page is blank, or the origin's when storage was
// seeded). Options:
//   context      the browser context's own options (touch, permissions, serviceWorkers, ...)
//   settings     deployment settings served in the page; the service worker is then blocked
//                unless `context` says otherwise, since a page it serves has no settings
//   save         a save line found by the game, as a returning player's
//   storage      more localStorage entries found by the game (key to value)
//   init         an init script (or a list of them) run in each page before the game's own
//   allowErrors  a pattern of console errors the test brings about itself
//   beforeLoad   run with the browser once it is set up, before the game loads (routes, say)
//   test         the node:test context whose end closes the browser
// `close()` closes it and fails if the console or the page reported an error meanwhile.
async function openBrowser(running, viewport, options = {}) {
  const { context: contextOptions = {}, settings, save, storage = {}, init, allowErrors, test } = options;
  const browser = await running.open(viewport, {
    ...(settings ? { serviceWorkers: 'block' } : {}),
    ...contextOptions,
  });
  let closed = false;
  browser.close = async () => {
    if (closed) return;
    closed = true;
    await browser.context.close();
    const errors = allowErrors ? browser.errors.filter((e) => !allowErrors.test(e)) : browser.errors;
    assert.deepEqual(errors, [], 'no errors in the console');
  };
  test?.after(() => browser.close());
  for (const script of [init ?? []].flat()) await browser.context.addInitScript(script);
  if (settings) await serveSettings(browser.context, settings);
  const entries = { ...(save ? returningPlayer(save) : {}), ...storage };
  if (Object.keys(entries).length) await seedStorage(browser.page, running.url, entries);
  await options.beforeLoad?.(browser);
  return browser;
}

// A browser on the game screen: openBrowser's options, and
//   url              the address loaded (the stack's own by default)
//   passFirstRun     the first run's consent and guide passed
//   closeWelcomeBack the welcome back closed if it came up
async function openGame(running, viewport, options = {}) {
  const browser = await openBrowser(running, viewport, options);
  await browser.page.goto(options.url ?? running.url);
  await gameScreen(browser.page);
  if (options.passFirstRun) await passFirstRun(browser.page);
  else if (options.closeWelcomeBack) await closeWelcomeBack(browser.page);
  return browser;
}

// Waits for the game screen. The loading screen hands over to it in a frame: with frames driven
// by the test (framesByHand), each poll drives one.
export async function gameScreen(page) {
  await page.waitForFunction(
    () => {
      window.driveFrames?.(1, 60);
      return document.querySelector('[data-address="BaseSystem.Cash"]') !== null;
    },
    null,
    { polling: 50 },
  );
}

// The trade panel chart's request for the price history, the game's for the price, and the sync's.
export const isHistoryRequest = (url) => new URL(url, 'http://x/').pathname === '/v2/assets/bitcoin/history';
export const isPriceRequest = (url) => new URL(url, 'http://x/').pathname === '/v2/assets/bitcoin';
export const isSyncRequest = (url) => new URL(url, 'http://x/').pathname === '/v2/sync';

// --- reading the game through the page

export const el = (page, address) => page.locator(`[data-address="${address}"]`);
export const text = (page, address) => el(page, address).evaluate((n) => n.dataset.text ?? n.textContent);

// Waits until the label's text `is`, is `not`, or `has` the given text; answers the text. (The
// page's content policy allows no code from strings, so the test is data.)
export async function waitForText(page, address, condition, timeout = 8000) {
  await page.waitForFunction(
    ([a, c]) => {
      const node = document.querySelector(`[data-address="${a}"]`);
      if (!node) return false;
      const t = node.dataset.text ?? node.textContent;
      if ('is' in c) return t === c.is;
      if ('not' in c) return t !== c.not;
      return t.includes(c.has);
    },
    [address, condition],
    { timeout, polling: 50 },
  );
  return text(page, address);
}

// Whether screen readers are kept from the element: the browser's accessibility tree leaves it out
// (behind the topmost open dialog, inert or hidden), as it does for presses and the keys.
export async function hiddenFromReaders(page, address) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { result } = await cdp.send('Runtime.evaluate', {
      expression: `document.querySelector('[data-address="${address}"]')`,
    });
    if (!result.objectId) throw new Error(`no element ${address}`);
    const { nodes } = await cdp.send('Accessibility.getPartialAXTree', {
      objectId: result.objectId,
      fetchRelatives: false,
    });
    return nodes[0].ignored;
  } finally {
    await cdp.detach();
  }
}

// A label's number with K/M/B suffixes and currency signs read back ("$1.25K" -> 1250).
export function amount(label) {
  const m = /(-?[\d.,]+)\s*([KMBT]?)/i.exec(label.replace(/\s+/g, ' '));
  if (!m) return NaN;
  const scale = { '': 1, K: 1e3, M: 1e6, B: 1e9, T: 1e12 }[m[2].toUpperCase()];
  return Number(m[1].replace(/,/g, '')) * scale;
}

// Whether two boxes (as getBoundingClientRect gives them) share any area.
export const overlaps = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Every page of the context gets `settings` in the served index.html's settings block, as a
// deployment would write them.
export async function serveSettings(context, settings) {
  await context.route(
    (url) => url.pathname === '/' || url.pathname === '/index.html',
    async (route) => {
      const response = await route.fetch();
      const body = (await response.text()).replace(
        '<script type="application/json" id="tycoon-settings">{}</script>',
        `<script type="application/json" id="tycoon-settings">${JSON.stringify(settings)}</script>`,
      );
      await route.fulfill({ response, body });
    },
  );
}

// Stores `entries` (localStorage key to value) from a blank page of the game's origin, so the
// game finds them at its first load.
export async function seedStorage(page, url, entries) {
  await page.context().route(
    (u) => u.pathname === '/seed',
    (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>seed</title>' }),
  );
  await page.goto(new URL('/seed', url).href);
  await page.evaluate((pairs) => {
    for (const [key, value] of Object.entries(pairs)) localStorage.setItem(key, value);
  }, entries);
}

// Waits until the page has stepped the game in `count` more animation frames: long enough for
// anything a press or a timer sets off to reach the page, without guessing a time.
export async function afterFrames(page, count) {
  const start = await page.evaluate(() => globalThis.tycoonPage.steps());
  await page.waitForFunction((until) => globalThis.tycoonPage.steps() >= until, start + count, {
    polling: 'raf',
  });
}

// An init script: the page's animation frames come only when the test calls
// `window.driveFrames(count, hz)`, with the time stamps of a screen of that refresh rate.
export function framesByHand() {
  const waiting = [];
  let now = performance.now();
  window.requestAnimationFrame = (callback) => waiting.push(callback);
  window.driveFrames = (count, hz) => {
    for (let i = 0; i < count; i++) {
      now += 1000 / hz;
      for (const callback of waiting.splice(0)) callback(now);
    }
  };
}

// Waits until no animation that ends (a sheet rising, a toast fading in) is still running; the
// endless ones (the farm's motion, a blink) are left alone.
export async function afterAnimations(page) {
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getComputedTiming().endTime !== Infinity)
        .map((a) => a.finished.catch(() => {})),
    ),
  );
}

// A reload brings up the welcome back (the game was away, however briefly): closes it when it is
// up, and says whether it was.
export async function closeWelcomeBack(page) {
  // The welcome back opens with the game's first frames: asking before them would miss it, and the
  // test's next click would land on a page under an overlay.
  await afterFrames(page, 2);
  const panel = el(page, 'SceneManager.OfflineGain');
  if (!(await panel.isVisible())) return false;
  await el(page, 'SceneManager.OfflineGain.OfflineGainClose').click();
  await panel.waitFor({ state: 'hidden' });
  return true;
}

// What the game last stored as its main save (null before its first save).
export const storedSave = (page, key = saveKey) => page.evaluate((k) => localStorage.getItem(k), key);

// Resolves once the game has saved again (it saves twice a second while anything changes), so
// the stored record holds what happened before the call.
export async function afterSave(page, key = saveKey) {
  const before = await storedSave(page, key);
  await page.waitForFunction(([k, old]) => localStorage.getItem(k) !== old, [key, before], { polling: 50 });
}

// Resolves once the game has saved again, also when the record stayed the same (nothing mined):
// every save writes its time to the preference "OfflineTime".
export async function afterSaveTime(page) {
  await afterSave(page, 'tycoon:pref:OfflineTime');
}

// What a player would trip on in the current layout: anything drawn past the screen's edges, and
// any visible button too small to tap (44 px). Measured once the sheets have risen, since a panel
// on its way in is drawn smaller. Text clipped to nothing for screen readers alone (the page's
// heading) is drawn nowhere, wherever its box sits.
export async function layoutFaults(page) {
  await afterAnimations(page);
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const faults = [];
    const unseen = [];
    for (const node of document.querySelectorAll('body *')) {
      if (node.closest('[hidden]') || node.getClientRects().length === 0) continue;
      if (unseen.some((u) => u.contains(node))) continue;
      if (getComputedStyle(node).clip === 'rect(0px, 0px, 0px, 0px)') {
        unseen.push(node);
        continue;
      }
      const box = node.getBoundingClientRect();
      if (box.width > 0 && (box.right > width + 0.5 || box.left < -0.5))
        faults.push(`past the edge: ${node.dataset.address ?? node.className}`);
      if (node.matches('button[data-address]') && (box.width < 44 || box.height < 44))
        faults.push(`small: ${node.dataset.address} ${box.width}x${box.height}`);
    }
    return faults;
  });
}

// The first run's consent and guide; a welcome back over them (preferences lost, a save kept) first.
export async function passFirstRun(page) {
  await closeWelcomeBack(page);
  await el(page, 'SceneManager.PermissionNew.PermissionClose').click();
  await el(page, 'SceneManager.Guide.GuideClose').click();
  await noOverlay(page);
}

// Waits until no overlay is open over the game.
export const noOverlay = (page) =>
  page.waitForFunction(() => !document.body.classList.contains('overlay-open'));

// A screenshot into test-artifacts/ once the sheets have risen and the toasts faded in.
export async function screenshot(page, file, options = {}) {
  await afterAnimations(page);
  await page.screenshot({ path: path.join(artifacts, file), ...options });
}

// The live region every press's feedback is read out in.
export const liveRegion = 'ActionFeedback.message';

// Cuts the network between two requests of the game's, so none is cut halfway (the browser would
// report that one in the console).
export async function goOffline(page) {
  await page.waitForFunction(() => globalThis.tycoonPage.httpInFlight() === 0, null, { polling: 10 });
  await page.context().setOffline(true);
}

// Slows the page's line to `down` bytes a second (and `up`, the same unless given) with `latency`
// ms each way; answers a function that lifts the limit again.
export async function slowLine(page, { latency, down, up = down }) {
  const cdp = await page.context().newCDPSession(page);
  const emulate = (conditions) =>
    cdp.send('Network.emulateNetworkConditions', { offline: false, ...conditions });
  await cdp.send('Network.enable');
  await emulate({ latency, downloadThroughput: down, uploadThroughput: up });
  return () => emulate({ latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
}

// Hides the tab for `minutes` of the page's clock and shows it again.
export const hideTabFor = (page, minutes) =>
  page.evaluate((m) => {
    const realNow = Date.now.bind(Date);
    const setHidden = (hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    setHidden(true);
    Date.now = () => realNow() + m * 60 * 1000;
    setHidden(false);
    Date.now = realNow;
  }, minutes);

// Runs `work` with a scratch folder of its own, removed once it is done (once its promise settles,
// when it answers one); answers what it answers.
export function withScratch(work) {
  const dir = mkdtempSync(path.join(tmpdir(), 'tycoon-e2e-'));
  const remove = () => rmSync(dir, { recursive: true, force: true });
  let result;
  try {
    result = work(dir);
  } catch (error) {
    remove();
    throw error;
  }
  if (result instanceof Promise) return result.finally(remove);
  remove();
  return result;
}

// `tycoon save decode|encode` of the native build over `input` (a save line, or a record as
// JSON) with the given settings; answers what the tool prints.
export const saveTool = (verb, input, settings = saveFixture.settings) =>
  withScratch((dir) => {
    const settingsFile = path.join(dir, 'settings.json');
    const inputFile = path.join(dir, 'input.txt');
    writeFileSync(settingsFile, JSON.stringify(settings));
    writeFileSync(inputFile, input, 'latin1');
    const args = ['save', verb, '--settings', settingsFile, inputFile];
    return execFileSync(path.join(nativeDir, 'tycoon'), args, { encoding: 'latin1' });
  });

// A save line read by the native build, as its record (fields by their documented names).
export const decodeSave = (line, settings) => JSON.parse(saveTool('decode', line, settings));
// A record saved by the native build: the save line as it writes it.
export const encodeRecord = (record, settings) => saveTool('encode', JSON.stringify(record), settings);

// axe-core's findings on the page as it stands: one line per rule broken, with the nodes that
// break it (an empty list is a clean page). The engine is read from node_modules and evaluated in
// the page, since the page's content policy takes no injected script tags.
const axeSource = readFileSync(path.join(repo, 'node_modules/axe-core/axe.min.js'), 'utf8');
export async function axeViolations(page) {
  await afterAnimations(page);
  if (!(await page.evaluate(() => typeof globalThis.axe === 'object'))) await page.evaluate(axeSource);
  const result = await page.evaluate(() => globalThis.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map(
    (v) =>
      `${v.id}: ${v.nodes.map((n) => `${n.target.join(' ')} (${n.failureSummary?.split('\n')[1]?.trim()})`).join('; ')}`,
  );
}

// The save line of the fixture's record with `changes` (fields by their documented names, amounts
// as "1e7"), in the fixture's settings: a page must be served those (serveSettings) to load it.
// With other `settings` ({} for the defaults) it is the line a page with those settings loads.
export const fixtureSaveLine = (changes, settings = saveFixture.settings) =>
  encodeRecord({ ...saveFixture.record, ...changes }, settings).trim();
