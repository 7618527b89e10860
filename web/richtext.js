// Label markup to HTML: <color=...> and <link=...> (and their closing tags) become spans and
// links; every other character is escaped, so no label can carry markup or script of its own.

const namedColors = {
  // Readable on the dark page; a label asks for the colour by name.
  black: '#1b1f24',
  blue: '#6cb6ff',
  cyan: '#5fe3f0',
  gray: '#a0a8b3',
  grey: '#a0a8b3',
  green: '#4fdc7c',
  lightblue: '#a8d8ff',
  magenta: '#f07cf0',
  orange: '#ffb347',
  purple: '#c79bff',
  red: '#ff6b6b',
  white: '#ffffff',
  yellow: '#ffe066',
};

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
export function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => escapes[c]);
}

// A CSS colour for a markup value, or null when it is not one we allow.
export function cssColor(value) {
  const v = value
    .trim()
    .replace(/^"(.*)"$/, '$1')
    .toLowerCase();
  if (Object.hasOwn(namedColors, v)) return namedColors[v];
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/.exec(v);
  return hex ? v : null;
}

const linkId = /^[A-Za-z0-9_.-]{1,64}$/;
const tag = /<(\/?)(color|link)(?:=([^<>]*))?>/gi;

// The HTML of a label's text. Links carry their id in data-link; the page asks the game what a
// selected link does.
export function richTextToHtml(text) {
  let html = '';
  const open = []; // 'color' | 'link', innermost last
  let last = 0;
  for (const match of text.matchAll(tag)) {
    const [whole, closing, nameRaw, value] = match;
    const name = nameRaw.toLowerCase();
    let piece = null;
    if (!closing && value !== undefined) {
      if (name === 'color') {
        const css = cssColor(value);
        if (css) piece = `<span class="rt-color" style="color:${css}">`;
      } else {
        const id = value.trim().replace(/^"(.*)"$/, '$1');
        if (linkId.test(id)) piece = `<a href="#" class="rt-link" data-link="${escapeHtml(id)}">`;
      }
      if (piece) open.push(name);
    } else if (closing && value === undefined && open.length && open[open.length - 1] === name) {
      open.pop();
      piece = name === 'color' ? '</span>' : '</a>';
    }
    if (piece === null) continue; // not markup we take: left in the text, escaped
    html += escapeHtml(text.slice(last, match.index)) + piece;
    last = match.index + whole.length;
  }
  html += escapeHtml(text.slice(last));
  while (open.length) html += open.pop() === 'color' ? '</span>' : '</a>';
  return html;
}

// Whether a text needs the markup path at all (most labels are plain numbers).
export function hasMarkup(text) {
  return text.includes('<');
}
