// One game frame in the browser: the web build in headless Chromium, a game in progress on the
// main panel with area 1's GPU shop, the median time of one frame over a few thousand, with and
// without patching the page; beside it the native frame benchmark and the download sizes.
//   node bench/web_frame.mjs   (after script/test-web or the web and native builds it uses;
//                               TYCOON_BENCH_NATIVE names a built frame_bench to run beside it)
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { el, passFirstRun, repo, siteDir, startStack, viewports } from '../tests/e2e/harness.mjs';

const stack = await startStack();
try {
  const browser = await stack.open(viewports.desktop, { serviceWorkers: 'block' });
  const { page } = browser;
  await page.goto(stack.url);
  await el(page, 'BaseSystem.Cash').waitFor();
  await passFirstRun(page);
  // A few rigs, so production and the figures change every frame.
  for (let i = 0; i < 3; i++) await el(page, 'ProductionMaxBuy.GPU1Button').click();

  const results = {};
  for (const patch of [false, true]) {
    const runs = [];
    for (let r = 0; r < 3; r++)
      runs.push(
        await page.evaluate(
          (p) => globalThis.tycoonPage.benchFrames({ batches: 40, perBatch: 100, patch: p }),
          patch,
        ),
      );
    runs.sort((a, b) => a.medianMicros - b.medianMicros);
    results[patch ? 'frame + page patch' : 'frame alone'] = runs[1];
  }
  const agent = await page.evaluate(
    () => /(?:Headless)?Chrome\/[\d.]+/.exec(navigator.userAgent)?.[0] ?? navigator.userAgent,
  );
  await browser.context.close();

  console.log(`browser (${agent}):`);
  for (const [name, r] of Object.entries(results))
    console.log(
      `  ${name}: median ${r.medianMicros.toFixed(1)} us per frame over ${r.frames} frames (the game's step ${r.stepMicros.toFixed(1)} us)`,
    );

  const native = process.env.TYCOON_BENCH_NATIVE ?? path.join(repo, 'build/release/bench/frame_bench');
  if (existsSync(native)) {
    const out = JSON.parse(
      execFileSync(
        native,
        ['--benchmark_format=json', '--benchmark_repetitions=3', '--benchmark_report_aggregates_only=true'],
        { encoding: 'utf8' },
      ),
    );
    console.log('native (frame_bench):');
    for (const b of out.benchmarks.filter((x) => x.aggregate_name === 'median')) {
      console.log(
        `  ${b.run_name}: median ${(b.real_time / (b.time_unit === 'ns' ? 1000 : 1)).toFixed(1)} us per frame`,
      );
    }
  } else {
    console.log(
      `native: ${native} not built (cmake --preset release && cmake --build --preset release --target frame_bench)`,
    );
  }
  console.log('download sizes:');
  console.log(readFileSync(path.join(siteDir, 'sizes.txt'), 'utf8').replace(/^/gm, '  ').trimEnd());
} finally {
  await stack.stop();
}
