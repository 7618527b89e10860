// Draws the game's element tree as DOM, generically: by kind, role hint, parent, shown flag and
// texts. Every node drawn for an element carries data-address; patches touch only what changed.
import { hasMarkup, richTextToHtml } from './richtext.js';
import { DialogStack } from './dialogs.js';

const white = '#FFFFFFFF';

// "#RRGGBBAA" -> a CSS colour.
function css(hex) {
  if (!/^#[0-9A-Fa-f]{8}$/.test(hex)) return '';
  const a = parseInt(hex.slice(7, 9), 16) / 255;
  return `rgba(${parseInt(hex.slice(1, 3), 16)}, ${parseInt(hex.slice(3, 5), 16)}, ${parseInt(hex.slice(5, 7), 16)}, ${a.toFixed(3)})`;
}

// Panels that float above the game and take every press while open, as the game marks them
// (its one list of overlay roles): the runner's presses follow the same mark. Each is drawn as a
// <dialog>, opened modal while it is on screen.
export const isModal = (item) => item.k === 'panel' && item.m === true;

// What is read out by itself (a press's feedback, a notice): outside the topmost dialog it would
// be inert, so it is carried into that dialog while one is open.
const readOutRoles = new Set(['toast', 'live']);

const decorativeImage = (role) => /^icon-|-icon$|background$/.test(role ?? '');
// The farm's pictures: drawn by the style sheet from their fill, their counts read as text.
const drawingImage = (role) => /^farm-(room|rack|source)$/.test(role ?? '');

function makeNode(item, parentItem) {
  let node;
  switch (item.k) {
    case 'button':
      node = document.createElement('button');
      node.type = 'button';
      break;
    case 'label':
      // A button's caption is the button's text; a title heads its panel.
      if (item.r === 'title') node = document.createElement('h2');
      else node = document.createElement(parentItem?.k === 'button' ? 'span' : 'p');
      break;
    case 'image':
      node = document.createElement('div');
      // Icons and backgrounds are decoration, and so is a mark inside a button (its caption says
      // what it does); a tip is a picture; every other image is a bar.
      if (decorativeImage(item.r) || parentItem?.k === 'button') {
        node.setAttribute('aria-hidden', 'true');
        node.append(Object.assign(document.createElement('div'), { className: 'fill' }));
        break;
      }
      if (/^tip/.test(item.r)) break;
      // The sync code's QR code, drawn by the page into this node.
      if (item.r === 'sync-qr') {
        node.setAttribute('role', 'img');
        node.setAttribute('aria-label', 'QR code of your sync code');
        break;
      }
      if (drawingImage(item.r)) {
        node.append(Object.assign(document.createElement('div'), { className: 'fill' }));
        break;
      }
      node.setAttribute('role', 'progressbar');
      node.setAttribute('aria-valuemin', '0');
      node.setAttribute('aria-valuemax', '100');
      node.append(Object.assign(document.createElement('div'), { className: 'fill' }));
      break;
    case 'slider':
      // A progress bar the player cannot move (the loading screen's).
      if (item.r === 'progress') {
        node = document.createElement('div');
        node.setAttribute('role', 'progressbar');
        node.setAttribute('aria-valuemin', '0');
        node.setAttribute('aria-valuemax', '100');
        node.append(Object.assign(document.createElement('div'), { className: 'fill' }));
        break;
      }
      node = document.createElement('input');
      node.type = 'range';
      Object.assign(node, { min: '0', max: '1', step: '0.01' });
      break;
    case 'input':
      // A field for a long text (a save to copy or paste) keeps its line breaks; a file field
      // opens the device's file chooser.
      if (/file/.test(item.r)) {
        node = document.createElement('input');
        node.type = 'file';
        node.accept = '.txt,text/plain';
      } else if (/text/.test(item.r)) {
        node = document.createElement('textarea');
        node.rows = 3;
      } else {
        node = document.createElement('input');
        node.type = 'text';
        node.autocomplete = 'off';
      }
      node.spellcheck = false;
      break;
    default:
      node = document.createElement(isModal(item) ? 'dialog' : 'div');
  }
  node.dataset.address = item.a;
  node.dataset.kind = item.k;
  node.className = `el k-${item.k}` + (item.r ? ` r-${item.r}` : '');
  // A dialog with nothing to focus takes the focus itself.
  if (isModal(item)) node.tabIndex = -1;
  if (item.k === 'input' || (item.k === 'slider' && node.tagName === 'INPUT'))
    node.setAttribute('aria-label', item.a.split('.').pop());
  // A notice that comes and goes by itself is read out without taking the focus.
  if (readOutRoles.has(item.r)) node.setAttribute('role', 'status');
  // A notice that stays until it is dealt with (saves failing) is read out at once.
  if (item.r === 'save-notice') node.setAttribute('role', 'alert');
  return node;
}

// The most elements styled in one piece of the warm-up (those inside a hidden one do not count):
// few, as the first of a kind may cost a millisecond or more (an icon's picture, a font).
const warmPieceWeight = 4;

// The subtrees of `node` that are warmed up one piece each: a subtree light enough is one piece;
// a heavier one is split into its children (itself warmed up as their ancestor's copy). A hidden
// one is not styled, so there is nothing to warm up, and its insides weigh nothing. One walk of
// the view, weighing each subtree once: a phone's view has thousands of elements.
function warmPieces(node) {
  const pieces = [];
  const weigh = (parent) => {
    let weight = 1;
    for (const child of parent.children) {
      if (child.hidden) {
        weight += 1;
        continue;
      }
      const inside = pieces.length;
      const childWeight = weigh(child);
      if (childWeight <= warmPieceWeight) {
        pieces.length = inside;
        pieces.push(child);
      }
      weight += childWeight;
    }
    return weight;
  };
  weigh(node);
  return pieces;
}

// A new view's first style and layout cost several times any later one (the browser's style
// cache, the fonts, the icons' pictures): they are paid beforehand in short tasks, each piece
// laid out out of sight under copies of its ancestors (an overlay's copy open, as it will be),
// then put back where it was. The swap then restyles a view the browser has seen.
async function warmUp(view, width, pace) {
  const holder = document.createElement('div');
  holder.className = 'warm-up';
  holder.inert = true;
  holder.setAttribute('aria-hidden', 'true');
  holder.style.width = `${width}px`;
  document.body.append(holder);
  for (const piece of warmPieces(view)) {
    let place = holder;
    const chain = [];
    for (let up = piece.parentElement; up; up = up.parentElement) chain.unshift(up);
    for (const up of chain) {
      place = place.appendChild(up.cloneNode(false));
      if (place.tagName === 'DIALOG') place.setAttribute('open', '');
    }
    const marker = document.createComment('');
    piece.replaceWith(marker);
    place.append(piece);
    void holder.offsetHeight;
    marker.replaceWith(piece);
    holder.replaceChildren();
    await pace();
  }
  holder.remove();
}

// Names a bar by the labels of its parent. A label made before the bar gets its id now, one made
// after it when it is made.
function nameBar(node, item, labels, nodes, barLabels) {
  if (labels.length === 0) {
    node.setAttribute('aria-label', item.a.split('.').pop());
    return;
  }
  for (const label of labels) {
    barLabels.add(label.a);
    const made = nodes.get(label.a);
    if (made) made.id = cssId(label.a);
  }
  node.setAttribute('aria-labelledby', labels.map((t) => cssId(t.a)).join(' '));
}

export class Renderer {
  constructor(rootNode, { onShownChange = () => {} } = {}) {
    this.rootNode = rootNode;
    this.nodes = new Map(); // address -> node
    this.items = new Map(); // address -> last state
    this.onShownChange = onShownChange;
    this.dialogs = new DialogStack();
    this.readOut = []; // addresses of what is read out by itself
    this.warmed = new Set(); // the views laid out out of sight before
  }

  // Builds the whole view from the tree's description (parents come before children), off the
  // page and in pieces: `pace` is awaited between them and yields to the browser once the task
  // has run long enough, so a slow phone's start is many short tasks, not one long one. The new
  // view is laid out out of sight (warmUp), then replaces the old one whole; `swapped` runs right
  // after, before its overlays open (the caller's continuation after the await runs in the same
  // task, so no frame shows the view half set up).
  async build(tree, pace = async () => {}, swapped = () => {}) {
    const view = document.createDocumentFragment();
    const nodes = new Map(); // address -> node
    const items = new Map(); // address -> last state
    const barLabels = new Set(); // labels that name a bar
    const children = new Map(); // address -> the items made inside it
    const readOut = []; // addresses of what is read out by itself
    for (const item of tree) {
      if (!children.has(item.p)) children.set(item.p, []);
      children.get(item.p).push(item);
    }
    for (const [i, item] of tree.entries()) {
      if (i % 2 === 0) await pace();
      const parentItem = items.get(item.p);
      const node = makeNode(item, parentItem);
      items.set(item.a, { ...item });
      nodes.set(item.a, node);
      const parentNode = item.p ? nodes.get(item.p) : null;
      (parentNode ?? view).append(node);
      if (isModal(item)) {
        const title = children.get(item.a)?.find((t) => t.r === 'title');
        if (title) node.setAttribute('aria-labelledby', cssId(title.a));
      }
      if (item.r === 'title' || item.r === 'help' || barLabels.has(item.a)) node.id = cssId(item.a);
      // A bar is named by the labels beside it ("Power", "lvl 3", "Cash / rebirth price").
      if (node.getAttribute('role') === 'progressbar') {
        const labels = item.p ? children.get(item.p).filter((t) => t.k === 'label') : [];
        nameBar(node, item, labels, nodes, barLabels);
      }
      // A field is named by its caption, when the scene gives it one.
      const caption = item.k === 'input' ? nodes.get(`${item.a}.Caption`) : null;
      if (caption) {
        caption.id = cssId(`${item.a}.Caption`);
        node.setAttribute('aria-labelledby', caption.id);
      }
      if (readOutRoles.has(item.r)) readOut.push(item.a);
      this.apply(node, item, true);
    }
    // A view the page has drawn before (a restarted screen) has nothing left to warm up, and its
    // nodes out of sight would stand beside the old view's of the same addresses. Every screen's
    // root is "Screen": a view is told by what its root holds.
    const kind = (children.get(tree[0]?.a) ?? []).map((item) => item.a).join(' ');
    if (!this.warmed.has(kind)) {
      this.warmed.add(kind);
      await warmUp(view, this.rootNode.clientWidth, pace);
    }
    this.nodes = nodes;
    this.items = items;
    this.readOut = readOut;
    this.dialogs = new DialogStack();
    this.rootNode.replaceChildren(view);
    swapped();
    this.syncOverlays();
  }

  // Applies changed elements' states.
  patch(changes) {
    let shownChanged = false;
    for (const change of changes) {
      const node = this.nodes.get(change.a);
      const item = this.items.get(change.a);
      if (!node || !item) continue;
      if (change.s !== item.s) shownChanged = true;
      Object.assign(item, change);
      this.apply(node, item, false);
    }
    if (shownChanged) this.onShownChange(this.syncOverlays());
  }

  apply(node, item, first) {
    if (node.hidden !== !item.s) node.hidden = !item.s;
    switch (item.k) {
      case 'label': {
        if (node.dataset.text !== item.t || first) {
          node.dataset.text = item.t;
          if (hasMarkup(item.t)) node.innerHTML = richTextToHtml(item.t);
          else node.textContent = item.t;
        }
        node.style.color = item.c && item.c !== white ? css(item.c) : '';
        break;
      }
      case 'image': {
        if (!node.firstChild?.classList?.contains('fill')) break;
        const percent = Math.round(Math.max(0, Math.min(1, item.f)) * 1000) / 10;
        node.firstChild.style.width = `${percent}%`;
        if (node.getAttribute('role') === 'progressbar') node.setAttribute('aria-valuenow', String(percent));
        node.style.setProperty('--tint', item.c && item.c !== white ? css(item.c) : '');
        // The fill as a number for the style sheet (the farm's drawings), and whether it is none.
        node.style.setProperty('--fill', String(Math.max(0, Math.min(1, item.f))));
        node.toggleAttribute('data-still', !(item.f > 0));
        break;
      }
      case 'button':
        node.disabled = !item.e;
        // Looks unavailable yet takes the press, which the game answers with why.
        if (item.u) node.setAttribute('aria-disabled', 'true');
        else node.removeAttribute('aria-disabled');
        break;
      case 'slider':
        if (node.tagName !== 'INPUT') {
          const percent = Math.round(Math.max(0, Math.min(1, item.v)) * 1000) / 10;
          node.firstChild.style.width = `${percent}%`;
          node.setAttribute('aria-valuenow', String(percent));
        } else if (document.activeElement !== node) {
          node.value = String(item.v);
        }
        break;
      case 'input':
        if (node.type === 'file') break;
        if (document.activeElement !== node && node.value !== item.t) node.value = item.t;
        break;
      case 'group':
        node.style.opacity = String(item.v);
        node.inert = !item.i;
        break;
      default:
        break;
    }
  }

  // The element's own shown flag and every ancestor's.
  onScreen(address) {
    for (let item = this.items.get(address); item; item = this.items.get(item.p)) {
      if (!item.s) return false;
    }
    return true;
  }

  // Overlays on screen, the last made (the topmost) last.
  openOverlays() {
    const open = [];
    for (const [address, item] of this.items) {
      if (isModal(item) && this.onScreen(address)) open.push(this.nodes.get(address));
    }
    return open;
  }

  // Opens the overlays on screen as modal dialogs in the game's order, the topmost last, as the
  // game takes presses; closes the others. Answers whether one was opened.
  syncOverlays() {
    const opened = this.dialogs.show(this.openOverlays());
    const top = this.dialogs.top();
    for (const address of this.readOut) {
      const node = this.nodes.get(address);
      const parent = this.items.get(address).p;
      const home = this.nodes.get(parent) ?? this.rootNode;
      // Carried only while its own place is on screen, so it shows no more than it did there.
      const place = top && (!parent || this.onScreen(parent)) ? top : home;
      if (node.parentNode !== place) place.append(node);
    }
    return opened;
  }
}

export function cssId(address) {
  return `el-${address.replace(/[^A-Za-z0-9_-]/g, '_')}`;
}
