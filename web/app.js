// The page: downloads and starts the game module, draws its element tree, steps the game at its
// fixed 60 Hz on each animation frame and patches what changed; turns the browser's keys, history
// and visibility into the game's back key and restarts.
import createTycoon from './tycoon.js';
import { createHost } from './host.js';
import { downloadGame, downloadShare } from './loading.js';
import { Renderer } from './render.js';
import { createHelp } from './help.js';
import { createSaveFile } from './savefile.js';
import { createSync, takeLinkedCode } from './sync.js';
import { claimTheGame } from './onetab.js';
import { createPriceChart } from './chart.js';
import { bindExports } from './exports.js';
import { installPageHooks } from './pagehooks.js';

const view = document.getElementById('game');
// A sync link's code, out of the address before anything keeps it in the history; taken once the
// game screen is up.
let linkedCode = takeLinkedCode();
const status = document.getElementById('status');
// A game that stopped here leaves no dialog open: the page's notice above would be inert.
function closeOverlays() {
  for (const dialog of view.querySelectorAll('dialog[open]')) dialog.close();
  document.body.classList.remove('overlay-open');
}

// Writes the game to storage at once; set once the game runs.
let saveGame = () => {};

// Only one tab runs the game; this one waits here unless it is that tab.
let lostToAnotherTab = false;
await claimTheGame({
  notice: document.getElementById('elsewhere'),
  onLost: () => {
    // The last of this tab's play goes to storage before the other tab loads it.
    saveGame();
    lostToAnotherTab = true;
    view.hidden = true;
    closeOverlays();
  },
});

const host = createHost();
globalThis.tycoonHost = host;

// The game's code, downloaded with its progress on the loading screen.
const wasmBinary = await downloadGame(new URL('./tycoon.wasm', import.meta.url).href);
const module = await createTycoon({
  wasmBinary,
  locateFile: (path) => new URL(path, import.meta.url).href,
  print: (text) => console.info(text),
  printErr: (text) => console.warn(text),
});
// The game module's functions by name, as the build made them from its exports.
const api = bindExports(module);
host.attach(module, api);

// A deployment may override settings in the page's JSON block (see index.html).
function deploymentSettings() {
  const text = document.getElementById('tycoon-settings')?.textContent.trim() ?? '';
  return text === '{}' ? '' : text;
}

const settingsError = api.create(deploymentSettings(), downloadShare);
if (settingsError) console.warn('settings not taken:', settingsError);

// The trade panel's price chart asks beside the game's price address.
const chart = createPriceChart({ priceUrl: JSON.parse(api.setting('priceUrl')) });
const renderer = new Renderer(view, {
  onShownChange: (opened) => {
    overlaysChanged(opened);
    markTabs();
    chart.shownChanged();
  },
});
let shownScreens = -1;
// The advert module says when its card comes and goes.
document.addEventListener('tycoon:modal', () => overlaysChanged(false));
const help = createHelp(view);

// The page's start is cut into short tasks, so a phone several times slower than a desktop
// answers a touch within a frame or two: the game's element tree is read in pieces of this many
// elements, and each longer step yields to the browser once its task has run pieceMs.
const treePiece = 128;
const pieceMs = 4;
const pause = () =>
  globalThis.scheduler?.yield ? globalThis.scheduler.yield() : new Promise((resolve) => setTimeout(resolve));
// Awaited between the pieces of one long step: yields once the task has run pieceMs since it began
// (the call that made it is a task's start) or since the last yield.
function pacer() {
  let start = performance.now();
  return async () => {
    if (performance.now() - start < pieceMs) return;
    await pause();
    start = performance.now();
  };
}

async function readTree(pace) {
  const tree = [];
  for (;;) {
    const piece = JSON.parse(api.tree(tree.length, treePiece));
    for (const item of piece) tree.push(item);
    if (piece.length < treePiece) return tree;
    await pace();
  }
}

// Draws the screen the game shows now. No game frame runs until it is done (the caller waits), and
// no press reaches the game meanwhile, so the tree read in pieces is the state of one moment.
async function rebuild() {
  shownScreens = api.screenCount();
  // The view on the page is the old screen's until the new one is in: no press reaches it
  // meanwhile (a restarted screen has the same addresses).
  view.inert = true;
  // A task of its own: the caller may have run a frame already.
  await pause();
  const pace = pacer();
  const tree = await readTree(pace);
  api.dropDirty(); // the tree just read holds every change so far: none is written out again
  // The new view takes presses again before its overlays open. What changes the look follows the
  // await, which runs in the same task as the swap, so no frame shows the new view half set up
  // (without its overlay's backdrop, or beside the page's own loading screen).
  await renderer.build(tree, pace, () => {
    view.inert = false;
  });
  overlaysChanged(true);
  markTabs();
  document.body.classList.add('ready');
  // These only mark nodes (and the chart goes into its hidden panel): a task each.
  await pause();
  help.attach(renderer);
  await pause();
  chart.attach(renderer);
  chart.shownChanged();
  // A link from another device's QR code: its code is taken (the game opens the settings panel,
  // where the answer shows).
  if (linkedCode && api.syncNote('link', linkedCode)) {
    linkedCode = null;
    renderer.patch(JSON.parse(api.dirty()));
  }
}

// A tab shows as pressed while its shop is the one on screen (by the tab's id: "GameGPU" and
// "GameEnergy" name the shop kinds).
function markTabs() {
  const energyOpen = view.querySelector('.r-shop-energy:not([hidden])') !== null;
  for (const tab of view.querySelectorAll('.r-tabs > button')) {
    const energyTab = /energy/i.test(tab.dataset.address);
    tab.setAttribute('aria-pressed', String(energyTab === energyOpen));
  }
}

// A card the page puts over the whole game (the demo advert) is a dialog of the page's own: it
// stays above any overlay the game opens while it is up.
const pageCards = () => [...document.querySelectorAll('body > dialog[open]')];

function overlaysChanged(opened) {
  if (opened) {
    for (const card of pageCards()) {
      card.close();
      card.showModal();
    }
  }
  document.body.classList.toggle('overlay-open', renderer.dialogs.top() !== null || pageCards().length > 0);
}
// A dialog the browser closed by itself (a close request it would not let the page refuse) opens
// again while the game still shows it; the back key it stood for is on its way.
view.addEventListener(
  'close',
  () => {
    if (!stopped && !lostToAnotherTab) overlaysChanged(renderer.syncOverlays());
  },
  true,
);

// --- input
let pressedUnlock = null; // the unlock button pressed since the last patch
view.addEventListener('click', (event) => {
  const link = event.target.closest('a[data-link]');
  if (link) {
    event.preventDefault();
    const label = link.closest('[data-kind="label"]');
    if (label) api.selectLink(label.dataset.address, link.dataset.link);
    return;
  }
  const button = event.target.closest('button[data-address]');
  if (!button) return;
  const refusal = api.click(button.dataset.address);
  if (refusal) console.debug('not pressed:', button.dataset.address, refusal);
  else if (button.classList.contains('r-unlock')) pressedUnlock = button.dataset.address;
});
// After the press above: Copy and Download act on the text the press put in the export field.
createSaveFile({ view, renderer, api, patch: () => renderer.patch(JSON.parse(api.dirty())) });
const sync = createSync({ view, renderer, api, patch: () => renderer.patch(JSON.parse(api.dirty())) });

// An unlock takes its button away; one still there after the next patch was refused (too little
// Cash), which the game answers with no words: its button gets a brief cue instead.
function cueRefusedUnlock() {
  const address = pressedUnlock;
  pressedUnlock = null;
  if (!address || !renderer.onScreen(address)) return;
  const node = renderer.nodes.get(address);
  node.classList.remove('refused');
  void node.offsetWidth; // restarts the cue of a press that is still showing one
  node.classList.add('refused');
  setTimeout(() => node.classList.remove('refused'), 600);
}
// The game sees every change to a text field as it is typed or pasted.
view.addEventListener('input', (event) => {
  const input = event.target;
  if (!input.matches('input[data-address], textarea[data-address]')) return;
  if (input.type === 'range') api.setSlider(input.dataset.address, Number(input.value));
  else api.setInput(input.dataset.address, input.value);
});

// Escape is the back key. It is taken before an open dialog's own cancel, which would close the
// dialog behind the game's back: the game decides what closes (every panel) and what opens (the
// exit panel). A held key is one press.
document.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape') return;
  event.preventDefault();
  if (!event.repeat) api.back();
});
// A close request without a key (a phone's back gesture while a dialog is open) is the back key
// too. The demo advert's card, outside the view, answers its own.
view.addEventListener(
  'cancel',
  (event) => {
    event.preventDefault();
    api.back();
  },
  true,
);

// The phone's back gesture walks the history: keep one entry of our own to catch it.
history.replaceState({ tycoon: 'base' }, '');
history.pushState({ tycoon: 'game' }, '');
addEventListener('popstate', () => {
  api.back();
  history.pushState({ tycoon: 'game' }, '');
});

// A tab hidden, closed or reloaded keeps everything played until then: localStorage writes are
// synchronous, so the save is stored before the handler returns. A tab that stopped playing (left,
// or another tab took over) saves nothing more: the game may be playing elsewhere by now.
saveGame = () => {
  if (!stopped && !lostToAnotherTab) api.save();
};
addEventListener('pagehide', () => saveGame());

// A tab hidden for long comes back to a fresh game screen (the save and the offline gain bring
// the player's progress back with it).
const hiddenRestartMs = Number(JSON.parse(api.setting('hiddenRestartMinutes'))) * 60 * 1000;
let hiddenAt = null;
document.addEventListener('visibilitychange', () => {
  if (document.hidden) {
    saveGame();
    hiddenAt = Date.now();
  } else if (hiddenAt !== null) {
    if (Date.now() - hiddenAt >= hiddenRestartMs) api.restart();
    hiddenAt = null;
    lastFrame = null;
  }
});

// --- the frame loop: the game runs the frames due at its fixed rate (none, one or a few, however
// fast the screen refreshes), then the page is patched once (a click's changes too).
let lastFrame = null;
let stopped = false;
let framesHeld = false; // a test's: the game is stepped no more, the page stays as it is

// Animation frames the page has stepped the game in; tests wait for frames by it.
let steps = 0;

// The count of the screen shown last, while the page waits for its first frame.
let firstFrameOf = null;

function step(now) {
  if (stopped || lostToAnotherTab || framesHeld) return;
  steps++;
  const seconds = lastFrame === null ? 0 : (now - lastFrame) / 1000;
  lastFrame = now;
  host.beginFrame();
  const ran = api.advance(seconds);
  if (api.screenCount() !== shownScreens) {
    // Its view is drawn as its first frame leaves it (the frame that shows a screen runs none of
    // it), so nothing that frame sets, a bar or an overlay, is first drawn another way. The old
    // view takes no press meanwhile.
    const firstCall = firstFrameOf !== api.screenCount();
    if (firstCall || ran === 0) {
      firstFrameOf = api.screenCount();
      view.inert = true;
      requestAnimationFrame(step);
      return;
    }
    firstFrameOf = null;
    // The next frame comes once the new screen is drawn.
    rebuild().then(() => requestAnimationFrame(step));
    return;
  }
  renderer.patch(JSON.parse(api.dirty()));
  help.refresh();
  sync.refresh();
  cueRefusedUnlock();
  if (api.quitRequested()) {
    leave();
    return;
  }
  requestAnimationFrame(step);
}

function leave() {
  saveGame();
  stopped = true;
  view.hidden = true;
  closeOverlays();
  status.hidden = false;
  status.querySelector('button')?.focus();
  window.close(); // only works for a tab the page opened itself; the notice stays otherwise
}
status.querySelector('button')?.addEventListener('click', () => location.reload());

await rebuild();
requestAnimationFrame(step);

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker
    .register('./sw.js')
    .catch((e) => console.warn('offline cache not installed:', e?.message));
}

// The test build's hooks for the browser tests and the frame benchmark; the player's build has
// none (its pagehooks.js installs nothing).
installPageHooks({
  api,
  host,
  renderer,
  steps: () => steps,
  holdFrames: () => {
    framesHeld = true;
  },
});
