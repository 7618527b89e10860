// The simulator's report in a browser: a short greedy run of the native `tycoon simulate` writes
// report.svg, and Chromium opens it on a desktop and a phone screen. Each chart has its line, inside
// its frame; the milestones are marked; no two labels overlap; the picture is not blank.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { artifacts, chromiumFlags, nativeDir, viewports } from './harness.mjs';

const series = ['BTC', 'Cash', 'Diamond', 'BTCPerSecond', 'BTCPerSecondPeak', 'Level', 'RebirthNum'];

let outDir;
let browser;
before(async () => {
  const binary = path.join(nativeDir, 'tycoon');
  if (!existsSync(binary)) throw new Error(`${binary} is missing: build the native tycoon first`);
  outDir = mkdtempSync(path.join(tmpdir(), 'tycoon-report-'));
  // A price high enough that an hour has rebirths, areas opened and levels to mark.
  execFileSync(binary, ['simulate', '--hours', '1', '--price', '10000000', '--quiet', '--out', outDir]);
  mkdirSync(artifacts, { recursive: true });
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumFlags,
  });
});
after(async () => {
  await browser?.close();
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

// What the page shows of each chart, in screen pixels: its title, its frame, the points of its
// lines and its marks by kind.
function readCharts() {
  return [...document.querySelectorAll('svg > g')].map((g) => {
    const frame = g.querySelector('rect').getBoundingClientRect();
    const points = [...g.querySelectorAll('polyline')].flatMap((line) => {
      const matrix = line.getScreenCTM();
      return [...line.points].map((p) => {
        const s = new DOMPoint(p.x, p.y).matrixTransform(matrix);
        return { x: s.x, y: s.y };
      });
    });
    const marks = {};
    for (const title of g.querySelectorAll('line > title')) {
      const kind = title.textContent.split(' ')[0];
      marks[kind] = (marks[kind] ?? 0) + 1;
    }
    const empty = [...g.querySelectorAll('text')].find((t) => t.textContent === 'zero throughout');
    return {
      title: g.querySelector('text').textContent,
      empty: empty?.textContent,
      frame: { left: frame.left, right: frame.right, top: frame.top, bottom: frame.bottom },
      points,
      marks,
    };
  });
}

// Pairs of labels whose boxes cross, by their texts.
function overlappingLabels() {
  const boxes = [...document.querySelectorAll('text')].map((t) => ({
    text: t.textContent,
    box: t.getBoundingClientRect(),
  }));
  const crossing = [];
  for (let i = 0; i < boxes.length; ++i) {
    for (let j = i + 1; j < boxes.length; ++j) {
      const a = boxes[i].box;
      const b = boxes[j].box;
      const overlap = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const height = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      if (overlap > 0.5 && height > 0.5) crossing.push(`${boxes[i].text} / ${boxes[j].text}`);
    }
  }
  return crossing;
}

// The share of a PNG's pixels that are not white, and of those that are dark (the lines, the
// texts), read back through a canvas.
async function inkOf(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElementNS('http://www.w3.org/1999/xhtml', 'canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    let inked = 0;
    let dark = 0;
    for (let i = 0; i < data.length; i += 4) {
      const light = Math.min(data[i], data[i + 1], data[i + 2]);
      if (light < 250) ++inked;
      if (light < 80) ++dark;
    }
    const pixels = data.length / 4;
    return { inked: inked / pixels, dark: dark / pixels };
  }, png.toString('base64'));
}

for (const [name, viewport] of Object.entries(viewports)) {
  describe(`the report on a ${name} screen`, () => {
    let page;
    before(async () => {
      page = await browser.newPage({ viewport });
      await page.goto(pathToFileURL(path.join(outDir, 'report.svg')).href);
    });
    after(async () => {
      await page?.close();
    });

    test('each series has its chart, its line inside the frame, and the milestones marked', async () => {
      const charts = await page.evaluate(readCharts);
      assert.deepEqual(
        charts.map((c) => c.title),
        series,
      );
      for (const chart of charts) {
        // The greedy player sells every BTC each second, so no sampled minute holds any: that chart
        // says so instead of drawing a line.
        if (chart.title === 'BTC') {
          assert.equal(chart.points.length, 0);
          assert.equal(chart.empty, 'zero throughout');
        } else {
          assert.ok(chart.points.length > 30, `${chart.title}: ${chart.points.length} points`);
        }
        const outside = chart.points.filter(
          (p) =>
            p.x < chart.frame.left - 0.5 ||
            p.x > chart.frame.right + 0.5 ||
            p.y < chart.frame.top - 0.5 ||
            p.y > chart.frame.bottom + 0.5,
        );
        assert.deepEqual(outside, [], `${chart.title}: points off the chart`);
        for (const kind of ['rebirth', 'area', 'level']) {
          assert.ok(chart.marks[kind] > 0, `${chart.title}: no ${kind} marks`);
        }
      }
    });

    test('no two labels overlap', async () => {
      assert.deepEqual(await page.evaluate(overlappingLabels), []);
    });

    test('the picture is drawn; screenshot', async () => {
      const png = await page.screenshot({ path: path.join(artifacts, `report-${name}.png`), fullPage: true });
      const ink = await inkOf(page, png);
      // Frames, marks and labels tint a good part of the page; lines and texts are dark.
      assert.ok(ink.inked > 0.02, `inked ${ink.inked}`);
      assert.ok(ink.dark > 0.002, `dark ${ink.dark}`);
    });
  });
}
