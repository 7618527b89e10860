// Help on demand: each "<element>.Help" label of the scene explains the element it names. The
// text shows in one tip beside that element on hover (after a short pause), on keyboard focus, or
// on a long press on a touch screen; the press that opened it does not also press a button.
import { cssId } from './render.js';

const hoverDelayMs = 400;
const longPressMs = 500;

export function createHelp(view) {
  const tip = Object.assign(document.createElement('div'), { className: 'help-tip', hidden: true });
  tip.setAttribute('role', 'tooltip');
  tip.id = 'help-tip';
  document.body.append(tip);

  let source = null; // the help label shown
  let hoverTimer = 0;
  let pressTimer = 0;
  let swallowClick = false;

  const helpOf = (node) => {
    const target = node?.closest?.('[data-help]');
    return target ? { target, label: document.getElementById(target.dataset.help) } : null;
  };

  function show(target, label) {
    if (!label || !label.textContent) return;
    source = label;
    tip.textContent = label.textContent;
    tip.hidden = false;
    const box = target.getBoundingClientRect();
    const width = tip.offsetWidth;
    const height = tip.offsetHeight;
    const left = Math.min(Math.max(8, box.left + box.width / 2 - width / 2), innerWidth - width - 8);
    const below = box.bottom + 8 + height <= innerHeight;
    tip.style.left = `${left}px`;
    tip.style.top = `${below ? box.bottom + 8 : Math.max(8, box.top - height - 8)}px`;
  }

  function hide() {
    clearTimeout(hoverTimer);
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
    if (found && found.target === event.target) show(found.target, found.label);
    else hide();
  });
  view.addEventListener('focusout', hide);

  // A long press on a touch screen opens the tip; lifting the finger leaves it up until the next
  // touch, and the press is not a click.
  view.addEventListener('pointerdown', (event) => {
    // A new press is a click of its own again, whatever the last long press was.
    swallowClick = false;
    if (event.pointerType === 'mouse') return;
    hide();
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
  addEventListener('scroll', hide, { passive: true });

  return {
    // Marks each explained element after the view was built: its address without ".Help".
    attach(renderer) {
      hide();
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
