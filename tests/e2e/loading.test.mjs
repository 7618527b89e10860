// The page's copy of the loading screen's rule (used while the game's code downloads) gives the
// same bar and text as the game's LoadingScript: the cases of tests/LoadingScript_test.cpp. In the
// browser, both loading bars are drawn at the percent they show at every step of a slowed load.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { download, loadingView } from '../../web/loading.js';
import { artifacts, el, framesByHand, slowLine, useStack, viewports } from './harness.mjs';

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

// Each time a loading bar or its percent changes, the width the bar is drawn at beside the text
// shown, for the page's bar (the download) and the game's (the game screen's set-up).
function watchLoadingBars() {
  window.loadingSteps = [];
  const bars = [
    ['page', '.loading-bar', '.loading-percent'],
    ['game', '[data-address="LoadingScript.loadingSlider"]', '[data-address="LoadingScript.loadingPercent"]'],
  ];
  const sample = () => {
    for (const [which, barSelector, percentSelector] of bars) {
      const bar = document.querySelector(barSelector);
      const percent = document.querySelector(percentSelector);
      if (!bar?.checkVisibility() || !percent) continue;
      const drawn = (bar.querySelector('.fill').getBoundingClientRect().width / bar.clientWidth) * 100;
      const step = { which, text: percent.textContent, drawn };
      const last = window.loadingSteps.findLast((s) => s.which === which);
      if (last?.text !== step.text || last?.drawn !== step.drawn) window.loadingSteps.push(step);
    }
  };
  // From the page's first script on: what the parser inserts before the style sheet has come is
  // never drawn.
  document.addEventListener('DOMContentLoaded', () => {
    sample();
    new MutationObserver(sample).observe(document, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
      attributeFilter: ['style'],
    });
  });
}

describe('the loading bars in the browser', () => {
  const stack = useStack();

  for (const [name, viewport] of Object.entries(viewports)) {
    test(`${name}: each bar is drawn at the percent it shows, at every step of a slowed load`, async (t) => {
      const { page } = await stack.openBrowser(viewport, {
        test: t,
        context: { serviceWorkers: 'block' },
        init: [watchLoadingBars, framesByHand],
      });
      // A slow line, so the game's code comes in many pieces.
      await slowLine(page, { latency: 20, down: 100 * 1024, up: 1024 * 1024 });
      await page.goto(stack.url);
      // Once the code is in, the game's own loading screen runs a frame at a time.
      const gamePercent = el(page, 'LoadingScript.loadingPercent');
      await gamePercent.waitFor({ timeout: 30000 });
      await page.screenshot({ path: path.join(artifacts, `loading-game-start-${name}.png`) });
      let shotFull = false;
      for (let frame = 0; frame < 600 && !(await el(page, 'BaseSystem.Cash').count()); frame++) {
        await page.evaluate(() => window.driveFrames(1, 60));
        if (!shotFull && (await gamePercent.count()) && (await gamePercent.textContent()) === '100 %') {
          await page.screenshot({ path: path.join(artifacts, `loading-game-full-${name}.png`) });
          shotFull = true;
        }
      }
      await el(page, 'BaseSystem.Cash').waitFor();
      const steps = await page.evaluate(() => window.loadingSteps);
      const texts = (which) => new Set(steps.filter((s) => s.which === which).map((s) => s.text));
      assert.ok(texts('page').size >= 4, `the download shows its progress: ${[...texts('page')]}`);
      // It rises while the game screen is set up, a slice a frame, and fills once it is.
      const game = [...texts('game')];
      assert.deepEqual(
        [game[0], game.at(-1)],
        ['85 %', '100 %'],
        `the game's bar takes over and fills: ${game}`,
      );
      const percents = game.map((text) => parseFloat(text));
      assert.deepEqual(
        percents,
        [...percents].sort((a, b) => a - b),
        `the game's bar only rises: ${game}`,
      );
      const off = steps.filter((s) => Math.abs(s.drawn - parseFloat(s.text)) > 1);
      assert.deepEqual(off, [], 'every step draws the bar at its percent');
    });
  }
});
