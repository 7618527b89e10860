// The page's byte texts: what the game stores in localStorage is one char per byte, whatever the
// byte, as the browser's own decoders (which read "latin1" as windows-1252) would not give alone.
// And its HTTP calls: the method, headers and body go to fetch; the answer's headers come back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useStack, viewports } from './harness.mjs';

const stack = useStack();
const browser = stack.useGame(viewports.desktop, { context: { serviceWorkers: 'block' } });

test('every byte becomes the char of its own code, in short and long texts', async () => {
  const cases = {
    'all 256 bytes': Array.from({ length: 256 }, (_, i) => i),
    // Plain Base64 text, as a save is, longer than one chunk of the slow path.
    'a save-like text': Array.from({ length: 9000 }, (_, i) => 65 + (i % 26)),
    // A byte that windows-1252 reads as a wide char, far into a long text: the whole text is
    // made again, across several chunks.
    'one 0x80 after 9000 plain bytes': [...Array.from({ length: 9000 }, (_, i) => 97 + (i % 26)), 0x80, 0x41],
    nothing: [],
  };
  const results = await browser.page.evaluate(async (all) => {
    const { bytesToBinary } = await import('./host.js');
    const out = {};
    for (const [name, bytes] of Object.entries(all)) {
      const text = bytesToBinary(new Uint8Array(bytes));
      out[name] = Array.from(text, (c) => c.charCodeAt(0));
    }
    return out;
  }, cases);
  for (const [name, bytes] of Object.entries(cases)) assert.deepEqual(results[name], bytes, name);
});

test("a call's method, headers and body reach fetch, and the answer's headers come back", async () => {
  const seen = await browser.page.evaluate(async () => {
    const { createHost } = await import('./host.js');
    const asked = [];
    const fetchImpl = async (url, init) => {
      asked.push({
        url,
        method: init.method,
        token: init.headers.get('X-Token'),
        body: init.body ? Array.from(init.body) : null,
      });
      return new Response(new Uint8Array([0x6f, 0x6b, 0xff]), {
        status: 201,
        headers: { Date: 'Sun, 01 Mar 2026 12:00:00 GMT', 'X-Kind': 'saved' },
      });
    };
    const host = createHost({ fetchImpl });
    const put = host.httpStart('/sync', 5, { method: 'PUT', headers: 'X-Token: a b\n', body: 'a\x00\xff' });
    const get = host.httpStart('/price', 5);
    const before = host.httpStatus(put);
    // An answer shows at the start of a frame after it arrived.
    while (host.httpStatus(put) < 0 || host.httpStatus(get) < 0) {
      await new Promise((r) => setTimeout(r, 0));
      host.beginFrame();
    }
    return {
      asked,
      before,
      status: host.httpStatus(put),
      body: Array.from(host.httpBody(put), (c) => c.charCodeAt(0)),
      headers: host.httpHeaders(put),
      getStatus: host.httpStatus(get),
    };
  });
  assert.deepEqual(seen.asked, [
    { url: '/sync', method: 'PUT', token: 'a b', body: [0x61, 0, 0xff] },
    { url: '/price', method: 'GET', token: null, body: null },
  ]);
  assert.equal(seen.before, -1, 'in flight at first');
  assert.equal(seen.status, 201);
  assert.deepEqual(seen.body, [0x6f, 0x6b, 0xff]);
  assert.match(seen.headers, /^date: Sun, 01 Mar 2026 12:00:00 GMT$/m);
  assert.match(seen.headers, /^x-kind: saved$/m);
  assert.equal(seen.getStatus, 201);
});
