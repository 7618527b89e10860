// tycoon-server alone against nginx running deploy/nginx.conf, side by side in one run, on loopback:
// wrk (4 threads) on index.html, tycoon.wasm as brotli and the price, at 50 and at 500 connections,
// each target on tycoon-server and then on nginx. Prints requests per second, the 99th percentile and
// the CPU time per answer (user and system, nginx's workers summed) of each, and tycoon-server's
// share of nginx's figure, with the load average before and after.
//   node bench/server_vs_nginx.mjs   (after the web and web-native builds)
// TYCOON_SERVER names another tycoon-server (e.g. an older build), TYCOON_SITE another site folder,
// TYCOON_BENCH_SECONDS the length of each wrk run (10).
// nginx gets 4 workers to match wrk's and the server's 4 threads. Every connection comes from
// 127.0.0.1, so both per-client caps are raised for the run: tycoon-server's --max-per-client and
// nginx's limit_conn (64 each as shipped) to 1000.
import { spawn } from 'node:child_process';
import {
  mkdtempSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  writeFileSync,
  rmSync,
  chmodSync,
  existsSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const serverProgram = process.env.TYCOON_SERVER ?? join(repo, 'build/web-native/tycoon-server');
const site = resolve(process.env.TYCOON_SITE ?? join(repo, 'build/web/site'));
const seconds = Number(process.env.TYCOON_BENCH_SECONDS ?? 10);
const perClientCap = 1000;
const connectionCounts = [50, 500];
const browserEncodings = 'Accept-Encoding: gzip, deflate, br';

const targets = [
  { name: 'index.html', path: '/index.html' },
  { name: 'tycoon.wasm (brotli)', path: '/tycoon.wasm' },
  { name: 'the price', path: '/v2/assets/bitcoin' },
];

for (const needed of [serverProgram, '/usr/sbin/nginx', '/usr/bin/wrk', join(site, 'tycoon.wasm.br')]) {
  if (!existsSync(needed)) {
    console.error(`missing ${needed}: run script/bootstrap and build the web and web-native presets`);
    process.exit(1);
  }
}

const folder = mkdtempSync(join(tmpdir(), 'tycoon-bench-'));
const children = [];

function stopAll() {
  for (const child of children) {
    if (child.exitCode === null) child.kill('SIGTERM');
  }
}
process.on('exit', () => {
  stopAll();
  rmSync(folder, { recursive: true, force: true });
});
// Stopped by hand: the servers and the folder go too.
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));

function listen(server) {
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server.address().port)));
}

// A price source that always answers at once, so the rounds cost the same on both sides.
const upstream = createServer((request, response) => {
  response.writeHead(200, { 'Content-Type': 'application/json' });
  response.end('{"data":{"amount":"67012.50","base":"BTC","currency":"USD"}}');
});
const upstreamPort = await listen(upstream);

async function freePort() {
  const probe = createServer();
  const port = await listen(probe);
  await new Promise((done) => probe.close(done));
  return port;
}

// The start-up line names the port the server took.
function startServer() {
  const child = spawn(
    serverProgram,
    [
      '--web',
      site,
      '--port',
      '0',
      '--sources',
      'coinbase',
      '--source-url',
      `coinbase=http://127.0.0.1:${upstreamPort}`,
      '--history',
      join(folder, 'history.sqlite'),
      '--max-per-client',
      String(perClientCap),
    ],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  children.push(child);
  return new Promise((done, fail) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/at http:\/\/127\.0\.0\.1:(\d+)\//);
      if (found) done({ port: Number(found[1]), pid: child.pid });
    });
    child.on('exit', (code) => fail(new Error(`tycoon-server ended with ${code}`)));
  });
}

// deploy/nginx.conf with its deployment lines pointed at this run's folders and server.
function nginxConfig(port, serverPort) {
  let config = readFileSync(join(repo, 'deploy/nginx.conf'), 'utf8');
  const account = process.getuid() === 0 ? 'user root;' : '';
  const rewrites = [
    ['user www-data;', account],
    ['worker_processes auto;', 'worker_processes 4;'],
    ['/run/hash-farms-nginx.pid', join(folder, 'nginx.pid')],
    ['/var/log/nginx/hash-farms-error.log', join(folder, 'error.log')],
    ['/var/cache/nginx/hash-farms', join(folder, 'cache')],
    ['server 127.0.0.1:8080', `server 127.0.0.1:${serverPort}`],
    [/\n\s*server 127\.0\.0\.1:8081[^\n]*/, ''],
    ['listen 80;', `listen 127.0.0.1:${port};`],
    ['root /srv/hash-farms/site;', `root ${site};`],
    ['limit_conn per_client 64;', `limit_conn per_client ${perClientCap};`],
  ];
  for (const [from, to] of rewrites) {
    const before = config;
    config = config.replace(from, to);
    if (config === before) throw new Error(`deploy/nginx.conf no longer holds ${from}`);
  }
  return config.replaceAll('/var/lib/nginx/hash-farms', join(folder, 'temp'));
}

async function startNginx(serverPort) {
  for (const sub of ['temp/body', 'temp/proxy', 'temp/fastcgi', 'temp/uwsgi', 'temp/scgi', 'cache']) {
    mkdirSync(join(folder, sub), { recursive: true });
  }
  chmodSync(folder, 0o777);
  const port = await freePort();
  writeFileSync(join(folder, 'nginx.conf'), nginxConfig(port, serverPort));
  const child = spawn(
    '/usr/sbin/nginx',
    ['-p', folder, '-c', join(folder, 'nginx.conf'), '-e', join(folder, 'startup.log'), '-g', 'daemon off;'],
    { stdio: 'ignore' },
  );
  children.push(child);
  const giveUp = Date.now() + 10000;
  while (Date.now() < giveUp) {
    try {
      const answer = await fetch(`http://127.0.0.1:${port}/index.html`);
      if (answer.ok) return { port, pid: child.pid };
    } catch {
      // not listening yet
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`nginx did not start: ${readFileSync(join(folder, 'error.log'), 'utf8')}`);
}

// User and system time of a process so far, in clock ticks (1/100 s on Linux).
const tickMicroseconds = 10000;
function cpuTicks(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

// nginx answers from the master's worker processes (its cache loader ends on its own meanwhile).
function workersOf(master) {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        const parent = Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
        return parent === master && readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('worker process');
      } catch {
        return false; // ended meanwhile
      }
    });
}

function ticksOf(pids) {
  return pids.reduce((sum, pid) => sum + cpuTicks(pid), 0);
}

// wrk's "Requests/sec" and the 99 % line of its latency distribution, in milliseconds. Run without
// blocking: the price source above answers from this process meanwhile.
async function runWrk(url, connections, pids) {
  const ticksBefore = ticksOf(pids);
  const wrk = spawn(
    '/usr/bin/wrk',
    ['-t4', `-c${connections}`, `-d${seconds}s`, '--latency', '-H', browserEncodings, url],
    {
      stdio: ['ignore', 'pipe', 'inherit'],
      timeout: (seconds + 30) * 1000,
    },
  );
  let output = '';
  wrk.stdout.on('data', (chunk) => (output += chunk));
  const code = await new Promise((done) => wrk.on('close', done));
  if (code !== 0) throw new Error(`wrk ended with ${code}: ${output}`);
  const rate = Number(output.match(/Requests\/sec:\s+([\d.]+)/)[1]);
  const [, amount, unit] = output.match(/\n\s+99%\s+([\d.]+)(us|ms|s)\b/);
  const p99 = Number(amount) * { us: 0.001, ms: 1, s: 1000 }[unit];
  const errors = output.match(/Non-2xx or 3xx responses: (\d+)|Socket errors: [^\n]+/g) ?? [];
  const answers = Number(output.match(/(\d+) requests in/)[1]);
  const cpu = ((ticksOf(pids) - ticksBefore) * tickMicroseconds) / answers;
  return { rate, p99, cpu, errors };
}

const load = () =>
  loadavg()
    .map((figure) => figure.toFixed(1))
    .join(' ');
const server = await startServer();
const nginx = await startNginx(server.port);
const nginxWorkers = workersOf(nginx.pid);
if (nginxWorkers.length !== 4) throw new Error(`nginx runs ${nginxWorkers.length} workers, not 4`);
console.log(`tycoon-server ${serverProgram}, nginx 4 workers, wrk 4 threads, ${seconds} s each, ${site}`);
console.log(`${new Date().toISOString()}, load average ${load()}`);
console.log(
  '| target | connections | tycoon-server req/s | nginx req/s | ratio | tycoon-server p99 | nginx p99 | ' +
    'CPU per answer: tycoon-server / nginx |',
);
console.log('| --- | --- | --- | --- | --- | --- | --- | --- |');
for (const target of targets) {
  for (const connections of connectionCounts) {
    const ours = await runWrk(`http://127.0.0.1:${server.port}${target.path}`, connections, [server.pid]);
    const theirs = await runWrk(`http://127.0.0.1:${nginx.port}${target.path}`, connections, nginxWorkers);
    const ratio = (ours.rate / theirs.rate).toFixed(2);
    const rate = (r) => `${(r.rate / 1000).toFixed(1)}k`;
    const p99 = (r) => `${r.p99.toFixed(1)} ms`;
    const cpu = `${ours.cpu.toFixed(1)} / ${theirs.cpu.toFixed(1)} us`;
    console.log(
      `| ${target.name} | ${connections} | ${rate(ours)} | ${rate(theirs)} | ${ratio}x | ${p99(ours)} | ${p99(theirs)} | ${cpu} |`,
    );
    for (const [side, result] of [
      ['tycoon-server', ours],
      ['nginx', theirs],
    ]) {
      for (const error of result.errors) console.log(`  ${side}: ${error}`);
    }
  }
}
console.log(`${new Date().toISOString()}, load average ${load()}`);
upstream.close();
stopAll();
