// The trade panel's chart of the last 24 hours of the price, beside the game's own elements: the
// history is asked for while the panel is on screen (again only after a few minutes), the current
// price is marked as the panel's price label changes, and the plot follows the panel's width.
import {
  dayMs,
  formatChange,
  historyUrl,
  parseHistory,
  percentChange,
  priceFromLabel,
} from './pricehistory.js';

const panelAddress = 'SceneManager.Trade';
const priceAddress = 'BitcoinUpdater.bitcoinText';
const refetchMs = 5 * 60 * 1000; // the history moves in 15-minute buckets
const retryMs = 60 * 1000; // after no answer
const timeoutMs = 10 * 1000;

const words = {
  caption: 'Last 24 hours',
  loading: 'Loading the price history…',
  none: 'No price history yet',
};

const axisFont = '12px system-ui, sans-serif';
// Half the tag's height and half a label's, in pixels: closer than this, the two overlap.
const tagClearance = 17;
// Made when the chart is first drawn, not as the page starts: the page's first Intl formatter
// alone costs its start several milliseconds on a phone.
let tools = null;
const chartTools = () =>
  (tools ??= {
    hourFormat: new Intl.DateTimeFormat(undefined, { hour: 'numeric' }),
    priceFormats: [0, 1, 2].map(
      (digits) =>
        new Intl.NumberFormat('en-US', { minimumFractionDigits: digits, maximumFractionDigits: digits }),
    ),
    measure: document.createElement('canvas').getContext('2d'),
  });
// The marker's text: whole dollars once cents no longer matter on the chart's scale.
const markerText = (price) => chartTools().priceFormats[price >= 1000 ? 0 : 2].format(price);

function textWidth(text) {
  const { measure } = chartTools();
  measure.font = axisFont;
  return measure.measureText(text).width;
}

function make(tag, className, text = '') {
  return Object.assign(document.createElement(tag), { className, textContent: text });
}

// The charting library comes with the first chart, so the game's start never waits for it (the
// offline cache holds it all the same).
let uPlot = null;
let library = null;
function loadLibrary(then) {
  library ??= import('./vendor/uplot/uPlot.esm.js').then((m) => {
    uPlot = m.default;
  });
  library.then(
    () => then(null),
    (error) => {
      library = null; // asked for again at the next draw
      then(error);
    },
  );
}

export function createPriceChart({
  priceUrl,
  fetchImpl = globalThis.fetch.bind(globalThis),
  now = Date.now,
}) {
  let renderer = null;
  let box = null; // the chart's own nodes inside the trade panel
  let plot = null;
  let labelWatch = null;
  let sizeWatch = null;

  let history = { times: [], prices: [] };
  let answered = false; // an answer (or its failure) has come since the page loaded
  let current = null; // the price the panel shows
  let windowEnd = now() / 1000; // seconds; the plot's right edge, where the current price sits
  let nextFetch = 0;
  let inFlight = false;
  let shown = false;
  let timer = 0;

  async function load() {
    inFlight = true;
    const asked = now();
    let answer = null;
    try {
      const response = await fetchImpl(historyUrl(priceUrl, location.href, asked), {
        signal: AbortSignal.timeout(timeoutMs),
      });
      if (response.ok) answer = parseHistory(await response.text());
    } catch {
      answer = null; // unreachable or timed out: said like an error answer
    }
    inFlight = false;
    answered = true;
    nextFetch = asked + (answer ? refetchMs : retryMs);
    // A failure keeps a history already drawn; an answer, even an empty one, replaces it.
    if (answer) history = answer;
    draw();
  }

  function fetchIfDue() {
    if (shown && !document.hidden && !inFlight && now() >= nextFetch) load();
  }

  // The plot's columns: the history's buckets, then the current price at the right edge (never
  // left of the last bucket, should this device's clock be behind the server's).
  function columns() {
    windowEnd = Math.max(now() / 1000, history.times.at(-1));
    const times = [...history.times, windowEnd];
    const line = [...history.prices, null];
    const marker = history.prices.map(() => null);
    marker.push(current);
    return [times, line, marker];
  }

  function priceRange() {
    let low = Math.min(...history.prices);
    let high = Math.max(...history.prices);
    if (current !== null) {
      low = Math.min(low, current);
      high = Math.max(high, current);
    }
    const pad = high > low ? (high - low) * 0.08 : Math.max(high * 0.01, 0.01);
    return [Math.max(0, low - pad), high + pad];
  }

  // A label the current price's tag would lie over is left out: the tag names that height itself.
  function priceLabels(u, splits, axisIndex, space, increment) {
    const digits = increment >= 1 ? 0 : Math.min(2, Math.ceil(-Math.log10(increment)));
    const tagAt = current === null ? null : u.valToPos(current, 'y');
    const underTag = (v) => tagAt !== null && Math.abs(u.valToPos(v, 'y') - tagAt) < tagClearance;
    return splits.map((v) => (underTag(v) ? '' : chartTools().priceFormats[digits].format(v)));
  }

  // The price axis is as wide as its longest label or the marker, whichever is wider.
  function priceAxisWidth(u, values) {
    const texts = [...(values ?? []), current === null ? '' : markerText(current)];
    return Math.ceil(Math.max(...texts.map(textWidth))) + 18;
  }

  // The marker's tag rides on the price axis at the current price's height.
  function placeTag(u) {
    const tag = box?.tag;
    if (!tag) return;
    tag.hidden = current === null;
    if (current === null) return;
    tag.textContent = markerText(current);
    const y = u.valToPos(current, 'y');
    tag.style.left = `${u.over.offsetLeft + u.over.offsetWidth + 2}px`;
    tag.style.top = `${u.over.offsetTop + y}px`;
  }

  function options(width, height) {
    const style = getComputedStyle(document.documentElement);
    const color = (name) => style.getPropertyValue(name).trim();
    const axis = { stroke: color('--muted'), font: axisFont, ticks: { show: false }, gap: 4 };
    return {
      width,
      height,
      legend: { show: false },
      cursor: { show: false },
      select: { show: false },
      padding: [10, 0, 0, 4],
      scales: {
        x: { time: true, range: () => [windowEnd - dayMs / 1000, windowEnd] },
        y: { range: priceRange },
      },
      axes: [
        {
          ...axis,
          size: 24,
          space: 56,
          grid: { show: false },
          values: (u, splits) => splits.map((s) => chartTools().hourFormat.format(new Date(s * 1000))),
        },
        {
          ...axis,
          side: 1,
          space: 30,
          grid: { stroke: color('--line'), width: 1 },
          values: priceLabels,
          size: priceAxisWidth,
        },
      ],
      series: [
        {},
        { stroke: color('--accent'), width: 2, fill: 'rgba(255, 176, 32, 0.12)', points: { show: false } },
        {
          stroke: color('--accent'),
          paths: () => null,
          points: { show: true, size: 10, width: 2, stroke: color('--text'), fill: color('--accent') },
        },
      ],
      hooks: { draw: [placeTag] },
    };
  }

  // The room's one line, in place of a plot.
  function showNote(text) {
    box.note.textContent = text;
    box.note.hidden = false;
    box.tag.hidden = true;
    plot?.destroy();
    plot = null;
  }

  function draw() {
    if (!box) return;
    const enough = history.times.length >= 2;
    const change = enough ? percentChange(history.prices) : 0;
    box.change.textContent = enough ? formatChange(change) : '';
    box.change.classList.toggle('up', change > 0);
    box.change.classList.toggle('down', change < 0);
    box.plotArea.setAttribute(
      'aria-label',
      enough ? `${words.caption}: ${formatChange(change)}` : answered ? words.none : words.loading,
    );
    if (!enough) return showNote(answered ? words.none : words.loading);
    if (!uPlot) {
      showNote(words.loading);
      // Without the library there is nothing to draw, which reads the same as no history.
      return loadLibrary((error) => {
        if (box) error ? showNote(words.none) : draw();
      });
    }
    box.note.hidden = true;
    const width = box.plotArea.clientWidth;
    if (width === 0) return; // drawn when the panel is laid out
    const data = columns();
    if (plot) plot.setData(data);
    else plot = new uPlot(options(width, box.plotArea.clientHeight), data, box.plotArea);
  }

  function resized() {
    if (!plot || !box) return draw();
    const width = box.plotArea.clientWidth;
    const height = box.plotArea.clientHeight;
    if (width > 0 && (width !== plot.width || height !== plot.height)) plot.setSize({ width, height });
  }

  function priceChanged() {
    const price = priceFromLabel(renderer.nodes.get(priceAddress)?.dataset.text);
    if (price === current) return;
    current = price;
    if (shown) draw();
  }

  return {
    // Puts the chart under the price label of a freshly built view.
    attach(nextRenderer) {
      clearInterval(timer);
      labelWatch?.disconnect();
      sizeWatch?.disconnect();
      plot?.destroy();
      plot = null;
      box = null;
      renderer = nextRenderer;
      const priceNode = renderer.nodes.get(priceAddress);
      if (!renderer.nodes.get(panelAddress) || !priceNode) return;
      box = {
        root: make('div', 'price-chart'),
        head: make('div', 'price-chart-head'),
        change: make('span', 'price-chart-change'),
        plotArea: make('div', 'price-chart-plot'),
        note: make('p', 'price-chart-note'),
        tag: make('span', 'price-chart-now'),
      };
      box.head.append(make('span', 'price-chart-caption', words.caption), box.change);
      box.plotArea.setAttribute('role', 'img');
      box.tag.hidden = true;
      box.plotArea.append(box.note, box.tag);
      box.root.append(box.head, box.plotArea);
      priceNode.after(box.root);
      labelWatch = new MutationObserver(priceChanged);
      labelWatch.observe(priceNode, { attributes: true, attributeFilter: ['data-text'] });
      sizeWatch = new ResizeObserver(resized);
      sizeWatch.observe(box.plotArea);
      current = priceFromLabel(priceNode.dataset.text);
      shown = false;
      draw();
    },

    // Called when any element's shown flag changed: the history is wanted only with the panel up.
    shownChanged() {
      const on = box !== null && renderer.onScreen(panelAddress);
      if (on === shown) return;
      shown = on;
      clearInterval(timer);
      if (!on) return;
      timer = setInterval(fetchIfDue, retryMs);
      priceChanged();
      draw();
      fetchIfDue();
    },
  };
}
