// BigAmount (C++, bench/bigamount_bench) against break_infinity.js on the same data and loops, in
// one run: the operands are drawn here exactly as bench/BigAmountOperands.h draws them.
//   node bench/bigamount_vs_break_infinity.mjs   (after cmake --build --preset release --target bigamount_bench;
//                                                  TYCOON_BENCH_BIGAMOUNT names another build of it)
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import Decimal from 'break_infinity.js';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const count = 1 << 20;
const mask = count - 1;

// splitmix64 from seed 1, eight draws per value, as in BigAmountOperands.h.
let state = 1n;
const next = () => {
  state = BigInt.asUintN(64, state + 0x9e3779b97f4a7c15n);
  let r = state;
  r = BigInt.asUintN(64, (r ^ (r >> 30n)) * 0xbf58476d1ce4e5b9n);
  r = BigInt.asUintN(64, (r ^ (r >> 27n)) * 0x94d049bb133111ebn);
  return r ^ (r >> 31n);
};
const mantissa = () => 1 + 9 * (Number(next() >> 11n) * 2 ** -53);
const exponent = () => -300 + Number(next() % 601n);
const x = [],
  y = [],
  z = [],
  plain = new Float64Array(count);
for (let i = 0; i < count; i++) {
  for (const list of [x, y, z]) {
    const m = mantissa();
    list.push(Decimal.fromMantissaExponent(m, exponent()));
  }
  const m = mantissa();
  plain[i] = m * 2 ** (-60 + Number(next() % 101n));
}

// Nanoseconds per value of `body` over the whole data, the median of five rounds after a warm-up.
function time(body) {
  body();
  const rounds = [];
  for (let r = 0; r < 5; r++) {
    const start = process.hrtime.bigint();
    body();
    rounds.push(Number(process.hrtime.bigint() - start) / count);
  }
  rounds.sort((a, b) => a - b);
  return rounds[2];
}

let sink = 0;
const peer = {
  BM_FourOperations: time(() => {
    let n = 0;
    for (let i = 0; i < count; i++) if (x[i].add(z[i]).mul(y[i]).div(x[i]).gt(y[i])) n++;
    sink += n;
  }),
  BM_FourOperationsPlainDouble: time(() => {
    let n = 0;
    for (let i = 0; i < count; i++) {
      const a = plain[i],
        b = plain[(i + 1) & mask],
        c = plain[(i + 2) & mask];
      if (((a + c) * b) / a > b) n++;
    }
    sink += n;
  }),
  BM_ToDouble: time(() => {
    let s = 0;
    for (let i = 0; i < count; i++) s += x[i].toNumber();
    sink += s;
  }),
  BM_FromDouble: time(() => {
    let s = 0;
    for (let i = 0; i < count; i++) s += Decimal.fromNumber(plain[i]).exponent;
    sink += s;
  }),
};

const binary = process.env.TYCOON_BENCH_BIGAMOUNT ?? path.join(repo, 'build/release/bench/bigamount_bench');
if (!existsSync(binary)) {
  console.log(
    `${binary} not built (cmake --preset release && cmake --build --preset release --target bigamount_bench)`,
  );
  process.exit(1);
}
const out = JSON.parse(
  execFileSync(
    binary,
    ['--benchmark_format=json', '--benchmark_repetitions=3', '--benchmark_report_aggregates_only=true'],
    { encoding: 'utf8' },
  ),
);
const native = {};
for (const b of out.benchmarks.filter((r) => r.aggregate_name === 'median'))
  native[b.run_name] = b.real_time * (b.time_unit === 'ns' ? 1 : 1000);

console.log(
  `node ${process.version}, break_infinity.js 2.2.0; ${count} values (mantissa 1-10, exponent -300..300)`,
);
console.log('what | BigAmount (C++) | break_infinity.js | ratio');
for (const [name, ns] of Object.entries(peer)) {
  const own = native[name];
  console.log(`${name} | ${own.toFixed(1)} ns | ${ns.toFixed(1)} ns | ${(ns / own).toFixed(2)}x`);
}
console.log(`BM_FromInt | ${native.BM_FromInt.toFixed(1)} ns | - | -`);
if (sink === 0.5) console.log(sink); // keeps the loops' results alive
