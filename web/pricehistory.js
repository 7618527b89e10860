// The price history's pure parts: where to ask for it, what its answer holds, the day's change
// and the price the trade panel's label shows. No DOM here, so node tests them as they are.
export const dayMs = 24 * 60 * 60 * 1000;

const minuteMs = 60 * 1000;

// The history lives beside the price: ".../v2/assets/bitcoin" -> ".../v2/assets/bitcoin/history",
// resolved against the page so a same-origin path and a full address both work. The day ends on
// the last whole minute, so every player within a minute asks the same address and a cache in
// front answers them all with one answer.
export function historyUrl(priceUrl, pageUrl, now, interval = 'm15') {
  const url = new URL(priceUrl, pageUrl);
  url.pathname = `${url.pathname.replace(/\/+$/, '')}/history`;
  url.search = '';
  url.hash = '';
  const end = Math.floor(now / minuteMs) * minuteMs;
  url.searchParams.set('interval', interval);
  url.searchParams.set('start', String(end - dayMs));
  url.searchParams.set('end', String(end));
  return url.href;
}

// A decimal text as the server writes it; Number() alone would take "", " " or "0x10".
const decimal = /^\d+(\.\d+)?$/;

// The answer's points, oldest first, as two columns (seconds and dollars); rows that are not a
// positive price at a time are dropped, and an answer that is not the expected shape has none.
export function parseHistory(body) {
  let answer;
  try {
    answer = JSON.parse(body);
  } catch {
    return { times: [], prices: [] };
  }
  const rows = Array.isArray(answer?.data) ? answer.data : [];
  const points = [];
  for (const row of rows) {
    const time = row?.time;
    const text = row?.priceUsd;
    if (!Number.isFinite(time) || typeof text !== 'string' || !decimal.test(text)) continue;
    const price = Number(text);
    if (price > 0 && Number.isFinite(price)) points.push([time / 1000, price]);
  }
  points.sort((a, b) => a[0] - b[0]);
  return { times: points.map((p) => p[0]), prices: points.map((p) => p[1]) };
}

// The change from the first price to the last, in percent.
export function percentChange(prices) {
  if (prices.length < 2) return null;
  return ((prices[prices.length - 1] - prices[0]) / prices[0]) * 100;
}

// Made when first needed, not as the page starts (a first Intl formatter costs milliseconds).
let changeFormat = null;

// "+5.26%", "-1.20%", and "0.00%" for a change too small to show a sign.
export function formatChange(percent) {
  changeFormat ??= new Intl.NumberFormat('en-US', {
    signDisplay: 'exceptZero',
    minimumFractionDigits: 2,
    maximumFractionDigits: 2,
  });
  return `${changeFormat.format(percent)}%`;
}

// The price in the trade panel's label ("1 BTC =  $63012.51 Cash"); null while it waits for one.
export function priceFromLabel(text) {
  const match = /\$\s*(\d+(?:\.\d+)?)/.exec(text ?? '');
  if (!match) return null;
  const price = Number(match[1]);
  return price > 0 ? price : null;
}
