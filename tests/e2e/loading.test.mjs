// The page's copy of the loading screen's rule (used while the game's code downloads) gives the
// same bar and text as the game's LoadingScript: the cases of tests/LoadingScript_test.cpp.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { download, loadingView } from '../../web/loading.js';

test('the page shows a progress as the game does', () => {
  const cases = [
    [0, 0, '0 %'],
    [0.45, 0.5, '50 %'],
    [0.9, 1, '100 %'],
    [1, 1, '100 %'],
    [0.3, 0.3333333432674408, '33.33334 %'],
    [0.0009, 0.0010000000474974513, '0.1 %'],
    [-0.5, 0, '0 %'],
  ];
  for (const [progress, bar, text] of cases) {
    assert.deepEqual(loadingView(progress), { bar, text }, String(progress));
  }
});

// A body handed over in chunks, with the headers a server might send.
function answer(chunks, headers = {}, status = 200, cutAfter = Infinity) {
  let sent = 0;
  const body = new ReadableStream({
    pull(controller) {
      if (sent === cutAfter) return controller.error(new TypeError('network error'));
      if (sent === chunks.length) return controller.close();
      controller.enqueue(new Uint8Array(chunks[sent++]));
    },
  });
  return async () => new Response(body, { status, headers });
}

test('the download counts its bytes against the length and fails loudly', async () => {
  const seen = [];
  const bytes = await download(
    'x',
    (p) => seen.push(p),
    answer(
      [
        [1, 2],
        [3, 4, 5, 6],
        [7, 8],
      ],
      { 'Content-Length': '8' },
    ),
  );
  assert.deepEqual([...bytes], [1, 2, 3, 4, 5, 6, 7, 8]);
  assert.deepEqual(seen, [0.25, 0.75, 1, 1]);

  // A compressed answer's length says nothing of the stream's bytes: only the end is reported.
  const compressed = [];
  await download(
    'x',
    (p) => compressed.push(p),
    answer([[1], [2]], { 'Content-Length': '1', 'Content-Encoding': 'gzip' }),
  );
  assert.deepEqual(compressed, [1]);

  await assert.rejects(
    download('x', () => {}, answer([], {}, 503)),
    /503/,
  );
  await assert.rejects(
    download('x', () => {}, answer([[1, 2]], { 'Content-Length': '4' })),
    /cut short/,
  );
  await assert.rejects(
    download('x', () => {}, answer([[1, 2], [3]], { 'Content-Length': '3' }, 200, 1)),
    /network error/,
  );
});
