// Help on demand: each "<element>.Help" label of the scene explains the element it names. The
// text shows in one tip beside that element on hover (after a short pause), on keyboard focus, or
// on a long press on a touch screen; the press that opened it does not also press a button. A tip
// goes at the next press anywhere, on scroll and after a few seconds, and is never drawn over the
// element it explains nor over the phone's tab bar.
import { cssId } from './render.js';

const hoverDelayMs = 400;
const longPressMs = 500;
const shownMs = 4000;
const gap = 8;

// Where the tip fits: beside the target (below it if there is room, else above), within the
// screen's `top`..`bottom` band, which ends at the tab bar when one is fixed to the bottom. Where
// neither side has room, the larger one, with the tip's height cut to it (it scrolls).
export function placeTip(target, size, screen) {
  const left = Math.min(
    Math.max(gap, target.left + target.width / 2 - size.width / 2),
    screen.width - size.width - gap,
  );
  const roomBelow = screen.bottom - gap - (target.bottom + gap);
  const roomAbove = target.top - gap - (screen.top + gap);
  if (size.height <= roomBelow || roomBelow >= roomAbove)
    return { left, top: target.bottom + gap, maxHeight: Math.max(0, roomBelow) };
  return { left, top: Math.max(screen.top + gap, target.top - gap - size.height), maxHeight: roomAbove };
}

export function createHelp(view) {
  const tip = Object.assign(document.createElement('div'), { className: 'help-tip', hidden: true });
  tip.setAttribute('role', 'tooltip');
  tip.id = 'help-tip';

  let source = null; // the help label shown
  let hoverTimer = 0;
  let pressTimer = 0;
  let swallowClick = false;
  let expiry = 0;

  const helpOf = (node) => {
    const target = node?.closest?.('[data-help]');
    return target ? { target, label: document.getElementById(target.dataset.help) } : null;
  };

  function show(target, label) {
    if (!label || !label.textContent) return;
    source = label;
    // Beside a target in an open dialog the tip goes into that dialog: anywhere else it would be
    // drawn beneath it.
    const layer = target.closest('dialog[open]') ?? view;
    if (tip.parentNode !== layer) layer.append(tip);
    tip.textContent = label.textContent;
    tip.hidden = false;
    tip.style.maxHeight = '';
    const screen = { top: 0, bottom: innerHeight, width: document.documentElement.clientWidth };
    const tabBar = view.querySelector('.r-tabbar');
    if (tabBar && getComputedStyle(tabBar).position === 'fixed')
      screen.bottom = tabBar.getBoundingClientRect().top;
    const place = placeTip(
      target.getBoundingClientRect(),
      { width: tip.offsetWidth, height: tip.offsetHeight },
      screen,
    );
    tip.style.left = `${place.left}px`;
    tip.style.top = `${place.top}px`;
    tip.style.maxHeight = `${place.maxHeight}px`;
    clearTimeout(expiry);
    expiry = setTimeout(hide, shownMs);
  }

  function hide() {
    clearTimeout(hoverTimer);
    clearTimeout(expiry);
    source = null;
    tip.hidden = true;
  }

  view.addEventListener('pointerover', (event) => {
    if (event.pointerType !== 'mouse') return;
    const found = helpOf(event.target);
    clearTimeout(hoverTimer);
    if (!found) return hide();
    if (source === found.label) return;
    hoverTimer = setTimeout(() => show(found.target, found.label), hoverDelayMs);
  });
  view.addEventListener('pointerleave', hide);
  view.addEventListener('focusin', (event) => {
    const found = helpOf(event.target);
    // A tap or a click focuses its button too; only the keys' focus asks for the tip.
    if (found && found.target === event.target && event.target.matches(':focus-visible'))
      show(found.target, found.label);
    else hide();
  });
  view.addEventListener('focusout', hide);

  // A long press on a touch screen opens the tip; lifting the finger leaves it up until the next
  // touch, and the press is not a click.
  // Any press, on the game or elsewhere on the page, closes the tip that is up.
  document.addEventListener('pointerdown', (event) => {
    if (!view.contains(event.target)) hide();
  });
  view.addEventListener('pointerdown', (event) => {
    // A new press is a click of its own again, whatever the last long press was.
    swallowClick = false;
    hide();
    if (event.pointerType === 'mouse') return;
    const found = helpOf(event.target);
    if (!found) return;
    pressTimer = setTimeout(() => {
      swallowClick = true;
      show(found.target, found.label);
    }, longPressMs);
  });
  const cancelPress = () => clearTimeout(pressTimer);
  view.addEventListener('pointerup', cancelPress);
  view.addEventListener('pointercancel', cancelPress);
  view.addEventListener('pointermove', (event) => {
    if (event.pointerType !== 'mouse' && (Math.abs(event.movementX) > 4 || Math.abs(event.movementY) > 4))
      cancelPress();
  });
  view.addEventListener('contextmenu', (event) => {
    if (helpOf(event.target)) event.preventDefault();
  });
  view.addEventListener(
    'click',
    (event) => {
      if (!swallowClick) return;
      swallowClick = false;
      event.stopPropagation();
      event.preventDefault();
    },
    true,
  );
  addEventListener('scroll', hide, { passive: true, capture: true });

  return {
    // Marks each explained element after the view was built: its address without ".Help".
    attach(renderer) {
      hide();
      // Inside the game's landmark (the view is rebuilt, so it goes back in each time).
      view.append(tip);
      for (const [address, node] of renderer.nodes) {
        if (!node.classList.contains('r-help')) continue;
        const target = renderer.nodes.get(address.slice(0, -'.Help'.length));
        if (!target) continue;
        target.dataset.help = cssId(address);
        const described = target.matches('button') ? [target] : [...target.querySelectorAll('button')];
        for (const button of described) button.setAttribute('aria-describedby', cssId(address));
        // A figure with no button of its own can take the focus, so keys reach its explanation.
        if (described.length === 0) {
          target.tabIndex = 0;
          target.setAttribute('aria-describedby', cssId(address));
        }
      }
    },
    // The shown tip follows its text (a GPU's payback time changes with the price).
    refresh() {
      if (source && tip.textContent !== source.textContent) tip.textContent = source.textContent;
    },
  };
}
