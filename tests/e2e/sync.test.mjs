// One game on two devices through a real tycoon-server: sync turned on on a phone, its code taken
// on a desktop (a second browser with its own storage), both playing; the device whose write comes
// second is asked which game to play, and the game it does not choose is kept aside.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { el, noOverlay, screenshot, text, useStack, viewports, waitForText } from './harness.mjs';

const stack = useStack();

// A send a second after each play, so the test waits for seconds, not half minutes.
const settings = { syncSendSeconds: 1 };
const pref = (page, key) => page.evaluate((k) => localStorage.getItem(`tycoon:pref:${k}`), key);
const waitForPref = (page, key, value) =>
  page.waitForFunction(([k, v]) => localStorage.getItem(`tycoon:pref:${k}`) === v, [key, value], {
    polling: 100,
  });

// A device (a browser with its own storage) on the game, closed at the end of `t`.
const openDevice = (t, viewport, options = {}) =>
  stack.openGame(viewport, { test: t, settings, passFirstRun: true, ...options });

async function openSettings(page) {
  await el(page, 'SceneManager.SettingsOpen').click();
  await el(page, 'GameScene.Sync').waitFor();
}
async function closeSettings(page) {
  await el(page, 'SceneManager.Settings.SettingsClose').click();
  await noOverlay(page);
}
async function buyGpu(page) {
  await el(page, 'ProductionMaxBuy.GPU1Button').click();
}

test('a phone and a desktop play one game, and a conflict keeps both games', async (t) => {
  const phone = await openDevice(t, viewports.phone);
  const desktop = await openDevice(t, viewports.desktop);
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
  await screenshot(p, 'sync-code-phone.png');
  await closeSettings(p);

  // The desktop takes it, sees both games and plays the phone's; its own is kept aside.
  await openSettings(d);
  await el(d, 'DeviceSync.codeInput').fill(code);
  await el(d, 'DeviceSync.TakeCode').click();
  await el(d, 'SceneManager.SyncConfirm').waitFor();
  assert.equal(await text(d, 'DeviceSync.syncOtherLevel'), await text(d, 'DeviceSync.syncNowLevel'));
  await screenshot(d, 'sync-question-desktop.png');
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
  await screenshot(d, 'sync-kept-desktop.png');

  // The phone comes back to the foreground with nothing unsent: the desktop's game is taken
  // quietly, and the phone's copy kept aside.
  await p.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await waitForPref(p, 'syncVersion', 'i:3');
  assert.equal(await el(p, 'SceneManager.SyncConfirm').isVisible(), false);
  await openSettings(p);
  await waitForText(p, 'KeptGames.detail1', { has: 'replaced by a game from another device' });
  assert.equal(await text(p, 'BaseSystem.GPUNum1'), '2', 'the desktop game: two GPUs bought there');
});

test('a link with the code opens the game ready to take it', async (t) => {
  const phone = await openDevice(t, viewports.phone);
  await openSettings(phone.page);
  await el(phone.page, 'DeviceSync.TurnOn').click();
  await waitForText(phone.page, 'DeviceSync.status', { is: 'Synced just now' });
  const link = await el(phone.page, 'DeviceSync.qr').getAttribute('data-link');

  const desktop = await openDevice(t, viewports.desktop, { url: link, passFirstRun: false });
  await el(desktop.page, 'SceneManager.SyncConfirm').waitFor();
  assert.equal(new URL(desktop.page.url()).hash, '', 'the code leaves the address');
  await screenshot(desktop.page, 'sync-link-question-desktop.png');
  await el(desktop.page, 'DeviceSync.PlayOther').click();
  await waitForText(desktop.page, 'DeviceSync.code', {
    is: decodeURIComponent(link.split('#sync=')[1] ?? ''),
  });
});
