// The price chart's pure helpers, under node alone (no browser): the history's address, reading
// its answer, the day's change and the price read back from the trade panel's label.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dayMs,
  formatChange,
  historyUrl,
  parseHistory,
  percentChange,
  priceFromLabel,
} from '../../web/pricehistory.js';

describe('historyUrl', () => {
  const now = 1766534400000;
  for (const [name, priceUrl, page, path] of [
    [
      'a same-origin path',
      '/v2/assets/bitcoin',
      'http://127.0.0.1:8080/',
      'http://127.0.0.1:8080/v2/assets/bitcoin/history',
    ],
    [
      'a path beside a page in a folder',
      'v2/assets/bitcoin',
      'https://a.example/game/index.html',
      'https://a.example/game/v2/assets/bitcoin/history',
    ],
    [
      'a full address with a slash and a query',
      'https://prices.example/v2/assets/bitcoin/?x=1',
      'http://127.0.0.1/',
      'https://prices.example/v2/assets/bitcoin/history',
    ],
  ]) {
    test(name, () => {
      const url = new URL(historyUrl(priceUrl, page, now));
      assert.equal(`${url.origin}${url.pathname}`, path);
      assert.deepEqual(Object.fromEntries(url.searchParams), {
        interval: 'm15',
        start: String(now - dayMs),
        end: String(now),
      });
    });
  }

  // Every moment of one minute asks the same day, ending on that minute's start.
  for (const [name, asked, end] of [
    ['on the minute', 1766534400000, 1766534400000],
    ['a millisecond in', 1766534400001, 1766534400000],
    ['the last millisecond of the minute', 1766534459999, 1766534400000],
    ['the next minute', 1766534460000, 1766534460000],
  ]) {
    test(`a day ending on the whole minute: ${name}`, () => {
      const url = new URL(historyUrl('/v2/assets/bitcoin', 'http://127.0.0.1/', asked));
      assert.equal(url.searchParams.get('end'), String(end));
      assert.equal(url.searchParams.get('start'), String(end - 86400000));
    });
  }
});

describe('parseHistory', () => {
  test('keeps the good rows, oldest first, in seconds and dollars', () => {
    const body = JSON.stringify({
      data: [
        { priceUsd: '63012.51', time: 1766535300000 },
        { priceUsd: '62000', time: 1766534400000 },
      ],
    });
    assert.deepEqual(parseHistory(body), { times: [1766534400, 1766535300], prices: [62000, 63012.51] });
  });

  test('drops each kind of bad row and keeps the rest', () => {
    const good = { priceUsd: '1.5', time: 1000 };
    for (const bad of [
      { priceUsd: '', time: 2000 },
      { priceUsd: ' ', time: 2000 },
      { priceUsd: '0x10', time: 2000 },
      { priceUsd: '1e3', time: 2000 },
      { priceUsd: '-5', time: 2000 },
      { priceUsd: '0', time: 2000 },
      { priceUsd: 12, time: 2000 },
      { priceUsd: '12', time: '2000' },
      { priceUsd: '12' },
      null,
      'row',
    ]) {
      assert.deepEqual(
        parseHistory(JSON.stringify({ data: [good, bad] })),
        { times: [1], prices: [1.5] },
        JSON.stringify(bad),
      );
    }
  });

  test('an answer of another shape has no points', () => {
    for (const body of [
      '',
      'not json',
      'null',
      '[]',
      '{"data":{}}',
      '{"data":null}',
      '{"error":"bad interval"}',
      '{"data":[]}',
    ]) {
      assert.deepEqual(parseHistory(body), { times: [], prices: [] }, body);
    }
  });
});

describe('the day change', () => {
  for (const [prices, text] of [
    [[950, 1000, 1000], '+5.26%'],
    [[1000, 1100, 990], '-1.00%'],
    [[63000, 63000.001], '0.00%'],
    [[50000, 25000], '-50.00%'],
  ]) {
    test(`${prices.join(' -> ')} is ${text}`, () => {
      assert.equal(formatChange(percentChange(prices)), text);
    });
  }

  test('needs two prices', () => {
    assert.equal(percentChange([]), null);
    assert.equal(percentChange([1000]), null);
  });
});

test('priceFromLabel reads the label, and nothing while it waits', () => {
  for (const [label, price] of [
    ['1 BTC =  $63012.51 Cash', 63012.51],
    ['1 BTC =  $1000.00 Cash', 1000],
    ['1 BTC =  $0.00 Cash', null],
    ['Waiting for the price...', null],
    [undefined, null],
  ]) {
    assert.equal(priceFromLabel(label), price, String(label));
  }
});
