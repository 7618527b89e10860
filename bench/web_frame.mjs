// One game frame in the browser beside the native one, on the same games: the web build in
// headless Chromium starts from the save of each frame benchmark's game (the line frame_state_save
// prints, seeded into the page's storage), with the main panel and area 1's GPU shop shown, and the
// page runs a few thousand frames; the median time of one, with and without patching the page.
// Then the native frame_bench on the same saves, the ratio of each, and the download sizes.
//   node bench/web_frame.mjs [--profile DIR]
// (after script/test-web and the release build of frame_bench and frame_state_save; it runs the
// web build's test site, build/web/site-test, whose page has the frame hook `benchFrames`;
// TYCOON_BENCH_NATIVE names another built frame_bench, frame_state_save beside it). --profile
// writes Chromium's CPU profile of each game's step to DIR/<game>.cpuprofile and prints the
// functions that took the most of it (names need the profiling build, TYCOON_WEB_PROFILING).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  closeWelcomeBack,
  el,
  repo,
  saveKey,
  playerSiteDir,
  seedStorage,
  startStack,
  viewports,
} from '../tests/e2e/harness.mjs';

// Each game: its name for frame_state_save and the native benchmark that runs it.
const games = [
  { state: 'main', native: 'BM_FrameMainPanelAndGpuShop' },
  { state: 'late', native: 'BM_FrameLateGame' },
];

const profileAt = process.argv.indexOf('--profile');
const profileDir = profileAt > 0 ? process.argv[profileAt + 1] : null;

const native = process.env.TYCOON_BENCH_NATIVE ?? path.join(repo, 'build/release/bench/frame_bench');
const generator = path.join(path.dirname(native), 'frame_state_save');
for (const binary of [native, generator]) {
  if (!existsSync(binary))
    throw new Error(
      `${binary} is missing: cmake --preset release && cmake --build --preset release --target frame_bench frame_state_save`,
    );
}
for (const game of games) game.save = execFileSync(generator, [game.state], { encoding: 'latin1' }).trim();

const median = (list) => [...list].sort((x, y) => x - y)[Math.floor(list.length / 2)];

// The middle of five runs of `batches` x `perBatch` frames (see benchFrames in web/app.js).
async function timeFrames(page, patch) {
  const runs = [];
  for (let r = 0; r < 5; r++)
    runs.push(
      await page.evaluate(
        (p) => globalThis.tycoonPage.benchFrames({ batches: 40, perBatch: 300, patch: p }),
        patch,
      ),
    );
  runs.sort((a, b) => a.stepMicros - b.stepMicros);
  return runs[2];
}

// The self time of each function in a CPU profile, the largest first, as shares of the whole.
function topFunctions(profile, count) {
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const gaps = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const { functionName, url, lineNumber } = byId.get(id).callFrame;
    const name = `${functionName || '(anonymous)'} ${path.basename(url)}${url ? `:${lineNumber + 1}` : ''}`;
    self.set(name, (self.get(name) ?? 0) + (gaps[i + 1] ?? 0));
  });
  const total = [...self.values()].reduce((a, b) => a + b, 0);
  return [...self.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([name, t]) => `${((100 * t) / total).toFixed(1).padStart(5)} %  ${name}`);
}

const stack = await startStack();
let agent = '';
try {
  for (const game of games) {
    const browser = await stack.open(viewports.desktop, { serviceWorkers: 'block' });
    const { page, context } = browser;
    await seedStorage(page, stack.url, { [saveKey]: game.save, 'tycoon:pref:BTCStart2': 'i:1' });
    await page.goto(stack.url);
    await el(page, 'BaseSystem.Cash').waitFor();
    await closeWelcomeBack(page);
    // The game came from the seeded save, not a new one: area 1's tenth GPU row is stocked.
    const owned = await el(page, 'BaseSystem.GPUNum10').evaluate((n) => n.dataset.text ?? n.textContent);
    if (!/[1-9]/.test(owned))
      throw new Error(`the ${game.state} game did not load from its save (GPU10: ${owned})`);
    // The panels the native benchmark shows: the main panel with area 1's GPU shop.
    if (!(await el(page, 'BaseSystem.GPUNum1').isVisible()))
      throw new Error(`the ${game.state} game does not show area 1's GPU shop`);

    game.step = await timeFrames(page, false);
    game.patched = await timeFrames(page, true);
    if (profileDir) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 50 });
      await cdp.send('Profiler.start');
      await page.evaluate(() =>
        globalThis.tycoonPage.benchFrames({ batches: 40, perBatch: 300, patch: false }),
      );
      const { profile } = await cdp.send('Profiler.stop');
      mkdirSync(profileDir, { recursive: true });
      writeFileSync(path.join(profileDir, `${game.state}.cpuprofile`), JSON.stringify(profile));
      game.profile = topFunctions(profile, 25);
    }
    if (browser.errors.length) throw new Error(`the page reported errors: ${browser.errors.join('; ')}`);
    agent = await page.evaluate(
      () => /(?:Headless)?Chrome\/[\d.]+/.exec(navigator.userAgent)?.[0] ?? navigator.userAgent,
    );
    await context.close();
  }
} finally {
  await stack.stop();
}

const nativeOut = JSON.parse(
  execFileSync(
    native,
    [
      '--benchmark_format=json',
      '--benchmark_repetitions=3',
      '--benchmark_report_aggregates_only=true',
      `--benchmark_filter=^(${games.map((g) => g.native).join('|')})$`,
    ],
    { encoding: 'utf8' },
  ),
);
const nativeMicros = (name) => {
  const b = nativeOut.benchmarks.find((x) => x.run_name === name && x.aggregate_name === 'median');
  return b.real_time / { ns: 1000, us: 1, ms: 0.001 }[b.time_unit];
};

console.log(`browser (${agent}) beside native frame_bench, median per frame:`);
for (const game of games) {
  const nativeTime = nativeMicros(game.native);
  console.log(`  ${game.state} (${game.native}):`);
  console.log(
    `    browser step ${game.step.stepMicros.toFixed(1)} us, native ${nativeTime.toFixed(1)} us: ` +
      `${(game.step.stepMicros / nativeTime).toFixed(2)}x`,
  );
  console.log(
    `    browser step + changed elements as JSON ${game.step.medianMicros.toFixed(1)} us, ` +
      `+ page patch ${game.patched.medianMicros.toFixed(1)} us`,
  );
}
for (const game of games.filter((g) => g.profile)) {
  console.log(`profile of the ${game.state} game's step (self time), in ${profileDir}:`);
  for (const line of game.profile) console.log(`  ${line}`);
}
console.log("download sizes (the player's build):");
console.log(readFileSync(path.join(playerSiteDir, 'sizes.txt'), 'utf8').replace(/^/gm, '  ').trimEnd());
