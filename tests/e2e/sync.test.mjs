// One game on two devices through a real tycoon-server: sync turned on on a phone, its code taken
// on a desktop (a second browser with its own storage), both playing; the device whose write comes
// second is asked which game to play, and the game it does not choose is kept aside.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  afterAnimations,
  artifacts,
  el,
  passFirstRun,
  serveSettings,
  startStack,
  text,
  viewports,
  waitForText,
} from './harness.mjs';

let stack;
before(async () => {
  stack = await startStack();
});
after(async () => {
  await stack?.stop();
});

// A send a second after each play, so the test waits for seconds, not half minutes.
const settings = { syncSendSeconds: 1 };
const pref = (page, key) => page.evaluate((k) => localStorage.getItem(`tycoon:pref:${k}`), key);
const waitForPref = (page, key, value) =>
  page.waitForFunction(([k, v]) => localStorage.getItem(`tycoon:pref:${k}`) === v, [key, value], {
    polling: 100,
  });

async function openDevice(viewport) {
  const device = await stack.open(viewport);
  await serveSettings(device.context, settings);
  await device.page.goto(stack.url);
  await el(device.page, 'BaseSystem.Cash').waitFor();
  await passFirstRun(device.page);
  return device;
}

async function openSettings(page) {
  await el(page, 'SceneManager.SettingsOpen').click();
  await el(page, 'GameScene.Sync').waitFor();
}
async function closeSettings(page) {
  await el(page, 'SceneManager.Settings.SettingsClose').click();
  await page.waitForFunction(() => !document.body.classList.contains('overlay-open'));
}
async function buyGpu(page) {
  await el(page, 'ProductionMaxBuy.GPU1Button').click();
}

test('a phone and a desktop play one game, and a conflict keeps both games', async () => {
  const phone = await openDevice(viewports.phone);
  const desktop = await openDevice(viewports.desktop);
  const { page: p } = phone;
  const { page: d } = desktop;

  // The phone turns sync on: the code as text and as a QR code of a link with it after "#".
  await openSettings(p);
  await el(p, 'DeviceSync.TurnOn').click();
  await waitForText(p, 'DeviceSync.status', { is: 'Synced just now' });
  const code = await text(p, 'DeviceSync.code');
  assert.match(code, /^[0-9A-Z]{4}(-[0-9A-Z]{4}){6}$/);
  const qr = el(p, 'DeviceSync.qr');
  await qr.locator('svg').waitFor();
  assert.equal(
    await qr.getAttribute('data-link'),
    `${stack.url.replace(/\/$/, '')}/#sync=${encodeURIComponent(code)}`,
  );
  await afterAnimations(p);
  await p.screenshot({ path: path.join(artifacts, 'sync-code-phone.png') });
  await closeSettings(p);

  // The desktop takes it, sees both games and plays the phone's; its own is kept aside.
  await openSettings(d);
  await el(d, 'DeviceSync.codeInput').fill(code);
  await el(d, 'DeviceSync.TakeCode').click();
  await el(d, 'SceneManager.SyncConfirm').waitFor();
  assert.equal(await text(d, 'DeviceSync.syncOtherLevel'), await text(d, 'DeviceSync.syncNowLevel'));
  await afterAnimations(d);
  await d.screenshot({ path: path.join(artifacts, 'sync-question-desktop.png') });
  await el(d, 'DeviceSync.PlayOther').click();
  await waitForText(d, 'DeviceSync.status', { is: 'Synced just now' });
  assert.equal(await pref(d, 'syncCode'), `s:${code}`);
  await waitForText(d, 'KeptGames.detail1', { has: 'replaced by a game from another device' });
  await closeSettings(d);

  // The phone plays and its play reaches the server as version 2.
  await buyGpu(p);
  await waitForPref(p, 'syncVersion', 'i:2');

  // The desktop plays on version 1: its write comes second, is refused as stale, and it asks.
  // Its two purchases go in one task: pressed a second apart, the first one's send would be
  // refused and the question would cover the button before the second press.
  await d.evaluate(() => {
    const button = document.querySelector('[data-address="ProductionMaxBuy.GPU1Button"]');
    button.click();
    button.click();
  });
  await el(d, 'SceneManager.SyncConfirm').waitFor();
  assert.equal(await text(d, 'DeviceSync.status'), 'Not synced: choose which game to play');
  await el(d, 'DeviceSync.PlayThis').click();
  await waitForPref(d, 'syncVersion', 'i:3');
  await openSettings(d);
  await waitForText(d, 'KeptGames.detail1', { has: "another device's game, not chosen" });
  await afterAnimations(d);
  await d.screenshot({ path: path.join(artifacts, 'sync-kept-desktop.png') });

  // The phone comes back to the foreground with nothing unsent: the desktop's game is taken
  // quietly, and the phone's copy kept aside.
  await p.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await waitForPref(p, 'syncVersion', 'i:3');
  assert.equal(await el(p, 'SceneManager.SyncConfirm').isVisible(), false);
  await openSettings(p);
  await waitForText(p, 'KeptGames.detail1', { has: 'replaced by a game from another device' });
  assert.equal(await text(p, 'BaseSystem.GPUNum1'), '2', 'the desktop game: two GPUs bought there');

  assert.deepEqual(phone.errors, []);
  assert.deepEqual(desktop.errors, []);
  await phone.context.close();
  await desktop.context.close();
});

test('a link with the code opens the game ready to take it', async () => {
  const phone = await openDevice(viewports.phone);
  await openSettings(phone.page);
  await el(phone.page, 'DeviceSync.TurnOn').click();
  await waitForText(phone.page, 'DeviceSync.status', { is: 'Synced just now' });
  const link = await el(phone.page, 'DeviceSync.qr').getAttribute('data-link');

  const desktop = await stack.open(viewports.desktop);
  await serveSettings(desktop.context, settings);
  await desktop.page.goto(link);
  await el(desktop.page, 'BaseSystem.Cash').waitFor();
  await el(desktop.page, 'SceneManager.SyncConfirm').waitFor();
  assert.equal(new URL(desktop.page.url()).hash, '', 'the code leaves the address');
  await afterAnimations(desktop.page);
  await desktop.page.screenshot({ path: path.join(artifacts, 'sync-link-question-desktop.png') });
  await el(desktop.page, 'DeviceSync.PlayOther').click();
  await waitForText(desktop.page, 'DeviceSync.code', {
    is: decodeURIComponent(link.split('#sync=')[1] ?? ''),
  });
  assert.deepEqual(desktop.errors, []);
  await phone.context.close();
  await desktop.context.close();
});
