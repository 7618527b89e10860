// What the page and the game module agree on, checked at both ends: the element patch keys the
// page's scripts read are the table's (src/host/ElementPatch.h), each site's bindings are its
// module's exports, and the player's build carries none of the test and benchmark hooks yet plays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { el, playerSiteDir, repo, siteDir, useStack, viewports } from './harness.mjs';

const player = useStack({ site: playerSiteDir });

// The hooks only the browser tests and the benchmarks use: the module's, and the page's object
// that holds the rest (audio(), holdFrames(), showPanel(), steps(), ...).
const hookExports = ['tycoon_frame', 'tycoon_time_scale', 'tycoon_show_panel'];
const hookNames = ['tycoonPage', 'benchFrames'];

const tableKeys = () => {
  const header = readFileSync(path.join(repo, 'src/host/ElementPatch.h'), 'utf8');
  return new Set([...header.matchAll(/^ *\{PatchKey::\w+, +"([a-z])",/gm)].map((m) => m[1]));
};

const scripts = (dir) =>
  readdirSync(dir)
    .filter((f) => f.endsWith('.js'))
    .map((f) => ({ name: f, text: readFileSync(path.join(dir, f), 'utf8') }));

const moduleExports = (dir) => {
  const wasm = new WebAssembly.Module(readFileSync(path.join(dir, 'tycoon.wasm')));
  return WebAssembly.Module.exports(wasm)
    .map((e) => e.name)
    .filter((name) => name.startsWith('tycoon_'))
    .sort();
};

// The bindings the page ships: the generated exports.js, bundled into the served app.js.
const boundExports = (dir) => {
  const text = readFileSync(path.join(dir, 'app.js'), 'utf8');
  return [...new Set([...text.matchAll(/cwrap\(["'](tycoon_\w+)["']/g)].map((m) => m[1]))].sort();
};

test("the page reads only the table's keys of an element", () => {
  const keys = tableKeys();
  assert.ok(keys.has('a') && keys.has('m'), 'the table is read');
  // An element's entry is read as item.X, change.X, t.X (a tree entry) or items.get(...)?.X.
  const read = /\b(?:item|change|t|parentItem)\??\.([a-z])\b(?!\()|items\.get\([^)]*\)\?\.([a-z])\b/g;
  let reads = 0;
  for (const { name, text } of scripts(path.join(repo, 'web'))) {
    for (const m of text.matchAll(read)) {
      reads++;
      assert.ok(keys.has(m[1] ?? m[2]), `web/${name} reads "${m[0]}", a key the table does not have`);
    }
  }
  assert.ok(reads > 0, "the page's reads were found");
});

test("each site binds exactly its module's exports, and only the test site has the hooks", () => {
  for (const dir of [siteDir, playerSiteDir]) assert.deepEqual(boundExports(dir), moduleExports(dir), dir);
  const player = moduleExports(playerSiteDir);
  const testSite = moduleExports(siteDir);
  for (const hook of hookExports) {
    assert.ok(!player.includes(hook), `the player's module exports ${hook}`);
    assert.ok(testSite.includes(hook), `the test module lacks ${hook}`);
  }
  assert.deepEqual(
    player,
    testSite.filter((name) => !hookExports.includes(name)),
    'the player has every other export',
  );
  for (const { name, text } of scripts(playerSiteDir)) {
    for (const hook of hookNames) assert.ok(!text.includes(hook), `the player's ${name} has ${hook}`);
  }
  const testScripts = scripts(siteDir)
    .map((s) => s.text)
    .join('\n');
  for (const hook of hookNames) assert.ok(testScripts.includes(hook), `the test site lacks ${hook}`);
});

test("the player's build plays without the hooks", async (t) => {
  const { page } = await player.openGame(viewports.phone, { test: t, context: { serviceWorkers: 'block' } });
  // A new game shows its welcome; the press closes it, so the page's bindings reach the game.
  const close = el(page, 'SceneManager.PermissionNew.PermissionClose');
  await close.waitFor({ state: 'visible' });
  await close.click();
  await el(page, 'SceneManager.PermissionNew').waitFor({ state: 'hidden' });
  assert.equal(await page.evaluate(() => typeof globalThis.tycoonPage), 'undefined');
});
