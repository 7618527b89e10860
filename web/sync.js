// The page's side of "Play on other devices": it copies the code, draws its QR code (a link to
// the game with the code after "#sync=", loaded only when the code is shown), takes the code of
// such a link when one opens the game, and tells the game when the page is hidden, closed or
// shown again, so the last play goes at once and the server's newer game is read on return.
const codeLabel = 'DeviceSync.code';
const qrImage = 'DeviceSync.qr';
const copyButton = 'GameScene.SyncCopy';
const fragment = /^#sync=([A-Za-z0-9-]{1,64})$/;

let library = null;
const loadQr = () => (library ??= import('./vendor/qrcode-generator/qrcode.mjs').then((m) => m.default));

// The code of a link that opened the game, taken out of the address so it is not kept in the
// history; null when there is none.
export function takeLinkedCode() {
  const match = fragment.exec(location.hash);
  if (!match) return null;
  history.replaceState(history.state, '', location.pathname + location.search);
  return match[1];
}

export function linkOf(code) {
  return `${location.origin}${location.pathname}#sync=${encodeURIComponent(code)}`;
}

// The QR code as SVG squares drawn from the library's modules (no markup from outside).
function qrSvg(qrcode, text) {
  const qr = qrcode(0, 'M');
  qr.addData(text);
  qr.make();
  const count = qr.getModuleCount();
  const margin = 4;
  const size = count + margin * 2;
  let path = '';
  for (let r = 0; r < count; r++) {
    for (let c = 0; c < count; c++) {
      if (qr.isDark(r, c)) path += `M${c + margin} ${r + margin}h1v1h-1z`;
    }
  }
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
  svg.setAttribute('shape-rendering', 'crispEdges');
  const back = document.createElementNS(ns, 'rect');
  Object.entries({ width: size, height: size, fill: '#fff' }).forEach(([k, v]) => back.setAttribute(k, v));
  const dots = document.createElementNS(ns, 'path');
  dots.setAttribute('d', path);
  dots.setAttribute('fill', '#000');
  svg.append(back, dots);
  return svg;
}

export function createSync({ view, renderer, api, patch }) {
  let drawn = null; // the link the QR code shows

  // After each patch: a code on screen whose QR code is not drawn yet gets it.
  function refresh() {
    const code = renderer.items.get(codeLabel)?.t ?? '';
    const node = renderer.nodes.get(qrImage);
    if (!node || !code || !renderer.onScreen(qrImage)) return;
    const link = linkOf(code);
    if (link === drawn) return;
    drawn = link;
    loadQr()
      .then((qrcode) => {
        if (drawn !== link) return;
        node.replaceChildren(qrSvg(qrcode, link));
        node.dataset.link = link;
      })
      .catch((e) => {
        drawn = null;
        console.warn('QR code not drawn:', e?.message);
      });
  }

  async function copy() {
    const code = renderer.items.get(codeLabel)?.t ?? '';
    if (!code) return;
    try {
      await navigator.clipboard.writeText(code);
      api.pageNote('SyncCodeCopied');
    } catch {
      // Without the clipboard the code is selected, so the player can copy it by hand.
      const label = renderer.nodes.get(codeLabel);
      if (label) getSelection()?.selectAllChildren(label);
      api.pageNote('SyncCopyRefused');
    }
    patch();
  }

  view.addEventListener('click', (event) => {
    if (event.target.closest('button[data-address]')?.dataset.address === copyButton) copy();
  });

  // Hidden covers a tab switched away, a phone locked and (first) a tab closed; pagehide the
  // rest of the ways a page goes. The game sends at most once for the same play.
  const hidden = () => {
    api.syncNote('hidden', '');
    patch();
  };
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) hidden();
    else {
      api.syncNote('shown', '');
      patch();
    }
  });
  addEventListener('pagehide', hidden);

  return { refresh };
}
