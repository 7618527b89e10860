// The page's byte texts: what the game stores in localStorage is one char per byte, whatever the
// byte, as the browser's own decoders (which read "latin1" as windows-1252) would not give alone.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startStack, viewports } from './harness.mjs';

let stack;
let browser;
before(async () => {
  stack = await startStack();
  browser = await stack.open(viewports.desktop, { serviceWorkers: 'block' });
  await browser.page.goto(stack.url);
});
after(async () => {
  await browser?.context.close();
  await stack?.stop();
});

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
  assert.deepEqual(browser.errors, [], 'no errors in the console');
});
