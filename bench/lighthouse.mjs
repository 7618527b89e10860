// The phone's and the desktop's first load as Lighthouse scores it: the web build served by
// tycoon-server on loopback (as script/server serves it, with a fake price source), Lighthouse's
// performance category in its mobile mode (simulated slow 4G and a 4x CPU slow-down) and its
// desktop mode, run against Debian's Chromium (Lighthouse downloads nothing). Prints the score,
// FCP, LCP, TBT, the long tasks and their lengths, the script evaluation, the DOM size and the
// scripts loaded; the median run of each mode by score.
//   node bench/lighthouse.mjs   (after the web and web-native builds; TYCOON_SITE names the site,
//                                the player's build/web/site by default; TYCOON_LIGHTHOUSE_RUNS the
//                                runs of each mode, 3 by default; TYCOON_LIGHTHOUSE_TASKS=1 prints
//                                each run's observed main-thread tasks of 9 ms or more)
// With TYCOON_BASELINE_SITE naming another site folder (an earlier build), both are measured, one
// after the other, and printed side by side with their ratio.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import lighthouse, { desktopConfig } from 'lighthouse';
import { chromiumFlags, playerSiteDir, startStack } from '../tests/e2e/harness.mjs';
import { observedTasks, printObservedTasks } from './observed_tasks.mjs';

// The site a player is served, without the test build's hooks.
const siteDir = process.env.TYCOON_SITE ?? playerSiteDir;
const runs = Number(process.env.TYCOON_LIGHTHOUSE_RUNS ?? 3);
const modes = { mobile: undefined, desktop: desktopConfig };
const showTasks = Boolean(process.env.TYCOON_LIGHTHOUSE_TASKS);

// Chromium with its DevTools port open on loopback, in a profile of its own, for Lighthouse to
// drive; resolves with the port once Chromium says where it listens.
function startChromium() {
  const profile = mkdtempSync(`${tmpdir()}/tycoon-lighthouse-`);
  // Chromium refuses its sandbox to root (as playwright-core's launch does, it runs without one).
  const sandbox = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  const child = spawn(
    process.env.CHROMIUM ?? '/usr/bin/chromium',
    [
      ...chromiumFlags,
      ...sandbox,
      '--remote-debugging-address=127.0.0.1',
      '--remote-debugging-port=0',
      `--user-data-dir=${profile}`,
      'about:blank',
    ],
    // A process group of its own: Chromium and its helper processes are ended together.
    { stdio: ['ignore', 'ignore', 'pipe'], detached: true },
  );
  const groupAlive = () => {
    try {
      process.kill(-child.pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  const stop = async () => {
    if (groupAlive()) process.kill(-child.pid, 'SIGTERM');
    // The helpers write their last files as they go: the profile is removed once all are gone.
    for (let i = 0; i < 100 && groupAlive(); i++) await new Promise((done) => setTimeout(done, 50));
    if (groupAlive()) process.kill(-child.pid, 'SIGKILL');
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  return new Promise((resolve, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`Chromium did not start: ${output}`)), 20000);
    child.stderr.on('data', (chunk) => {
      output += chunk;
      const match = /DevTools listening on ws:\/\/127\.0\.0\.1:(\d+)\//.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({ port: Number(match[1]), stop });
      }
    });
    child.once('exit', (code) => reject(new Error(`Chromium exited (${code}): ${output}`)));
  });
}

// What one Lighthouse report says about the load.
function summary(lhr) {
  const audit = (id) => lhr.audits[id];
  const items = (id) => audit(id)?.details?.items ?? [];
  const shortUrl = (url) => (URL.canParse(url) ? new URL(url).pathname : url);
  const opportunities = Object.values(lhr.audits)
    .filter((a) => a.details?.type === 'opportunity' && a.score !== null && a.score < 1)
    .map((a) => a.id);
  return {
    score: Math.round(lhr.categories.performance.score * 100),
    fcp: audit('first-contentful-paint').numericValue,
    lcp: audit('largest-contentful-paint').numericValue,
    lcpElement: items('largest-contentful-paint-element')[0]?.items?.[0]?.node?.snippet ?? '',
    tbt: audit('total-blocking-time').numericValue,
    cls: audit('cumulative-layout-shift').numericValue,
    shifts: items('layout-shifts').map((i) => i.node?.snippet ?? ''),
    longTasks: items('long-tasks').map((t) => ({ url: shortUrl(t.url), ms: t.duration })),
    scriptEvaluation:
      items('mainthread-work-breakdown').find((i) => i.group === 'scriptEvaluation')?.duration ?? 0,
    domElements: audit('dom-size').numericValue,
    scripts: items('network-requests').filter((r) => r.resourceType === 'Script').length,
    opportunities,
  };
}

async function measure() {
  const stack = await startStack({ site: siteDir });
  const results = {};
  try {
    for (const [mode, config] of Object.entries(modes)) {
      const reports = [];
      for (let r = 0; r < runs; r++) {
        // A fresh profile each run: a cold first load, nothing cached, no service worker.
        const chromium = await startChromium();
        try {
          const result = await lighthouse(
            stack.url,
            { port: chromium.port, output: 'json', logLevel: 'error', onlyCategories: ['performance'] },
            config,
          );
          if (result.lhr.runtimeError) throw new Error(`Lighthouse: ${result.lhr.runtimeError.message}`);
          reports.push(summary(result.lhr));
          if (showTasks) {
            const longest = Math.round(Math.max(0, ...reports.at(-1).longTasks.map((t) => t.ms)));
            printObservedTasks(
              `${mode} run ${r + 1} (longest task ${longest} ms)`,
              observedTasks(result.artifacts.Trace),
            );
          }
        } finally {
          await chromium.stop();
        }
      }
      reports.sort((a, b) => a.score - b.score || b.tbt - a.tbt);
      results[mode] = {
        ...reports[Math.floor(reports.length / 2)],
        scores: reports.map((r) => r.score),
        // Each run's longest task, in the order of the scores: a goal of none over 50 ms is one
        // that every run meets, not only the median one.
        longestOfRuns: reports.map((r) => Math.round(Math.max(0, ...r.longTasks.map((t) => t.ms)))),
      };
    }
  } finally {
    await stack.stop();
  }
  return results;
}

const ms = (v) => `${Math.round(v)} ms`;
const rows = [
  ['score', (r) => String(r.score), (r) => r.score],
  ['scores of the runs', (r) => r.scores.join(' '), null],
  ['longest task of each run (ms)', (r) => r.longestOfRuns.join(' '), null],
  ['FCP', (r) => ms(r.fcp), (r) => r.fcp],
  ['LCP', (r) => ms(r.lcp), (r) => r.lcp],
  ['LCP element', (r) => r.lcpElement, null],
  ['TBT', (r) => ms(r.tbt), (r) => r.tbt],
  ['CLS', (r) => r.cls.toFixed(3), null],
  ['long tasks', (r) => String(r.longTasks.length), null],
  [
    'longest task',
    (r) => ms(Math.max(0, ...r.longTasks.map((t) => t.ms))),
    (r) => Math.max(0, ...r.longTasks.map((t) => t.ms)),
  ],
  ['script evaluation', (r) => ms(r.scriptEvaluation), (r) => r.scriptEvaluation],
  ['DOM elements', (r) => String(r.domElements), (r) => r.domElements],
  ['scripts', (r) => String(r.scripts), (r) => r.scripts],
  ['opportunities flagged', (r) => r.opportunities.join(', ') || 'none', null],
];

function print(label, now, before) {
  console.log(`\n${label}${before ? ' (before | now | now/before)' : ''}`);
  for (const [name, show, value] of rows) {
    if (!before) {
      console.log(`  ${name}: ${show(now)}`);
      continue;
    }
    const ratio = value && value(before) ? ` | ${(value(now) / value(before)).toFixed(2)}` : '';
    console.log(`  ${name}: ${show(before)} | ${show(now)}${ratio}`);
  }
  for (const t of now.longTasks) console.log(`    long task ${ms(t.ms)} ${t.url}`);
  for (const shift of now.shifts) console.log(`    layout shift of ${shift}`);
}

if (process.env.TYCOON_LIGHTHOUSE_CHILD) {
  // One side of a comparison: its figures for the parent, as JSON.
  console.log(JSON.stringify(await measure()));
} else {
  let before = null;
  if (process.env.TYCOON_BASELINE_SITE) {
    const out = execFileSync(process.execPath, [fileURLToPath(import.meta.url)], {
      env: { ...process.env, TYCOON_SITE: process.env.TYCOON_BASELINE_SITE, TYCOON_LIGHTHOUSE_CHILD: '1' },
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
      maxBuffer: 1 << 24,
    });
    before = JSON.parse(out.trim().split('\n').pop());
  }
  const now = await measure();
  console.log(
    `site: ${siteDir}${before ? `; before: ${process.env.TYCOON_BASELINE_SITE}` : ''}; median of ${runs} runs by score`,
  );
  for (const mode of Object.keys(modes)) print(`Lighthouse ${mode}`, now[mode], before?.[mode]);
}
