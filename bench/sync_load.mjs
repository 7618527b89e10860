// The synced games under load, on loopback: simulated players each saving every 30 s (a PUT
// over the version it last saw) and reading now and then (a GET a tenth as often), against one
// tycoon-server on SQLite, or two behind deploy/nginx.conf on one PostgreSQL. Prints the requests
// answered per second, the p50 and p99 of their latency and the errors. And the guessing attack:
// lookups of random codes from one address, none of which may find a game, with the server time
// of each refused lookup read from the server's own log, and the honest players' latency with and
// without the attack running. And the search for the most players a setup holds with p99 under
// 100 ms, bounded by a time budget.
//   node bench/sync_load.mjs sqlite [PLAYERS] [SECONDS]
//   script/with-postgres node bench/sync_load.mjs postgres [PLAYERS] [SECONDS]
//   node bench/sync_load.mjs guess [LOOKUPS] [PLAYERS]
//   node bench/sync_load.mjs search-sqlite [MINUTES] [SECONDS] [FROM]
//   script/with-postgres node bench/sync_load.mjs search-postgres [MINUTES] [SECONDS] [FROM]
// Needs the web-native build (build/web-native/tycoon-server); TYCOON_NATIVE names another.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, chmodSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const native = process.env.TYCOON_NATIVE ?? path.join(root, 'build/web-native');
const fixture = JSON.parse(readFileSync(path.join(root, 'tests/fixtures/save-fixture.json'), 'utf8'));
const [mode = 'sqlite', countText, secondsText, fromText] = process.argv.slice(2);
const work = mkdtempSync(path.join(tmpdir(), 'tycoon-sync-bench-'));
chmodSync(work, 0o755);
writeFileSync(path.join(work, 'settings.json'), JSON.stringify(fixture.settings));
mkdirSync(path.join(work, 'web'));
const children = [];

function startServer(port, extra) {
  const log = [];
  const child = spawn(
    path.join(native, 'tycoon-server'),
    [
      '--web',
      path.join(work, 'web'),
      '--port',
      String(port),
      '--history',
      path.join(work, 'history.sqlite'),
      '--settings',
      path.join(work, 'settings.json'),
      '--trusted-proxy',
      '127.0.0.1',
      '--max-per-client',
      '100000',
      '--max-connections',
      '100000',
      '--sync-writes',
      '1000000',
      '--sources',
      'coinbase',
      '--source-url',
      'coinbase=http://127.0.0.1:9',
      ...extra,
    ],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  children.push(child);
  let rest = '';
  child.stderr.on('data', (chunk) => {
    const lines = (rest + chunk).split('\n');
    rest = lines.pop();
    log.push(...lines);
  });
  return new Promise((resolve, reject) => {
    child.stdout.once('data', () => resolve({ child, log }));
    child.once('exit', (code) => reject(new Error(`tycoon-server exited with ${code}: ${log.join('\n')}`)));
  });
}

// deploy/nginx.conf as the front test runs it: only the deployment lines rewritten, and the
// front's own per-player limit lifted (every simulated player comes from 127.0.0.1 here).
async function startNginx(port, upstreams) {
  let config = readFileSync(path.join(root, 'deploy/nginx.conf'), 'utf8');
  for (const sub of ['temp', 'cache']) mkdirSync(path.join(work, sub), { recursive: true });
  const swaps = [
    ['user www-data;', process.getuid() === 0 ? 'user root;' : ''],
    ['/run/hash-farms-nginx.pid', path.join(work, 'nginx.pid')],
    ['/var/log/nginx/hash-farms-error.log', path.join(work, 'error.log')],
    ['/var/cache/nginx/hash-farms', path.join(work, 'cache')],
    ['/var/lib/nginx/hash-farms', path.join(work, 'temp')],
    ['server 127.0.0.1:8080', `server 127.0.0.1:${upstreams[0]}`],
    ['server 127.0.0.1:8081', `server 127.0.0.1:${upstreams[1]}`],
    ['listen 80;', `listen 127.0.0.1:${port};`],
    ['root /srv/hash-farms/site;', `root ${path.join(work, 'web')};`],
    ['limit_req zone=sync_per_client burst=20 nodelay;', ''],
    ['limit_conn per_client 64;', ''],
    ['worker_connections 4096;', 'worker_connections 16384;'],
  ];
  for (const [from, to] of swaps) config = config.split(from).join(to);
  writeFileSync(path.join(work, 'nginx.conf'), config);
  const child = spawn(
    '/usr/sbin/nginx',
    ['-p', work, '-c', path.join(work, 'nginx.conf'), '-g', 'daemon off;'],
    {
      stdio: 'inherit',
    },
  );
  children.push(child);
  for (let i = 0; i < 100; i++) {
    try {
      await request(port, 'GET', '/index.html');
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  throw new Error('nginx did not start');
}

const agent = new http.Agent({ keepAlive: true, maxSockets: 512 });

function request(port, method, target, headers = {}, body = undefined) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const req = http.request({ host: '127.0.0.1', port, method, path: target, headers, agent }, (res) => {
      let data = '';
      res.setEncoding('utf8');
      res.on('data', (c) => (data += c));
      res.on('end', () =>
        resolve({ status: res.statusCode, body: data, ms: Number(process.hrtime.bigint() - started) / 1e6 }),
      );
    });
    req.on('error', reject);
    if (body !== undefined) req.end(body);
    else req.end();
  });
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))] : NaN;
}

const headersOf = (i, more = {}) => ({
  'X-Forwarded-For': `10.${(i >> 16) & 255}.${(i >> 8) & 255}.${i & 255}`,
  ...more,
});

// Setting up and clearing players is not what is measured: a request the loaded machine drops
// is sent again, a few times.
async function requestAgain(...args) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await request(...args);
    } catch (error) {
      if (attempt === 5) throw error;
      await new Promise((r) => setTimeout(r, 200 * attempt));
    }
  }
}

// Each player's code and the version it last saw, made 200 at a time.
async function makePlayers(port, players) {
  const codes = new Array(players);
  for (let i = 0; i < players; i += 200) {
    await Promise.all(
      Array.from({ length: Math.min(200, players - i) }, async (_, k) => {
        const answer = await requestAgain(
          port,
          'POST',
          '/v2/sync',
          headersOf(i + k, { 'Content-Type': 'text/plain' }),
          fixture.saveLine,
        );
        if (answer.status !== 201) throw new Error(`create: ${answer.status} ${answer.body}`);
        codes[i + k] = { code: JSON.parse(answer.body).code, version: 1 };
      }),
    );
  }
  return codes;
}

// Forgets the players' codes again, so the next step of a search starts from an empty store.
async function forgetPlayers(port, codes) {
  for (let i = 0; i < codes.length; i += 200) {
    await Promise.all(
      codes
        .slice(i, i + 200)
        .map((player, k) =>
          requestAgain(port, 'DELETE', '/v2/sync', headersOf(i + k, { 'Sync-Code': player.code })),
        ),
    );
  }
}

async function drive(port, codes, seconds) {
  const players = codes.length;
  const save = fixture.saveLine;
  const latencies = [];
  const statuses = {};
  let inFlight = 0;
  const end = Date.now() + seconds * 1000;
  const timers = [];
  const tick = async (i, read) => {
    if (Date.now() >= end) return;
    inFlight++;
    const player = codes[i];
    try {
      const answer = read
        ? await request(port, 'GET', '/v2/sync', headersOf(i, { 'Sync-Code': player.code }))
        : await request(
            port,
            'PUT',
            '/v2/sync',
            headersOf(i, {
              'Sync-Code': player.code,
              'If-Match': String(player.version),
              'Content-Type': 'text/plain',
            }),
            save,
          );
      latencies.push(answer.ms);
      statuses[answer.status] = (statuses[answer.status] ?? 0) + 1;
      if (answer.status === 200 || answer.status === 409) player.version = JSON.parse(answer.body).version;
    } catch (error) {
      statuses[error.code ?? 'error'] = (statuses[error.code ?? 'error'] ?? 0) + 1;
    }
    inFlight--;
  };
  const started = Date.now();
  for (let i = 0; i < players; i++) {
    // Spread over the period: each player's phase is its own.
    const phase = (i / players) * 30000;
    timers.push(
      setTimeout(() => {
        tick(i, false);
        timers.push(setInterval(() => tick(i, false), 30000));
      }, phase),
    );
    timers.push(
      setTimeout(
        () => {
          tick(i, true);
          timers.push(setInterval(() => tick(i, true), 300000));
        },
        (phase * 7919) % 300000,
      ),
    );
  }
  await new Promise((r) => setTimeout(r, seconds * 1000));
  timers.forEach(clearTimeout);
  timers.forEach(clearInterval);
  while (inFlight > 0) await new Promise((r) => setTimeout(r, 20));
  const elapsed = (Date.now() - started) / 1000;
  latencies.sort((a, b) => a - b);
  return {
    players,
    seconds: Math.round(elapsed),
    answeredPerSecond: Math.round(latencies.length / elapsed),
    p50ms: +percentile(latencies, 0.5).toFixed(1),
    p99ms: +percentile(latencies, 0.99).toFixed(1),
    statuses,
  };
}

async function load(port, players, seconds) {
  return drive(port, await makePlayers(port, players), seconds);
}

// A step holds when p99 is under 100 ms and every answer was a 200.
const holds = (step) => step.p99ms < 100 && Object.keys(step.statuses).every((status) => status === '200');

// The most players held: from FROM (10,000) doubling until a step fails, then halving the gap between
// the last held and the first failed until it is under a tenth, or the budget runs out (a step
// is not started when the last one's time would overrun it). Each step starts on an empty store.
// At most 80,000 players: each keeps two 34 kB versions in the store during its step.
const mostPlayers = 80000;
async function search(port, minutes, seconds, from = 10000) {
  const deadline = Date.now() + minutes * 60000;
  const steps = [];
  let held = 0;
  let failed = Infinity;
  let players = from;
  let lastMs = 0;
  while (Date.now() + lastMs < deadline) {
    const started = Date.now();
    const codes = await makePlayers(port, players);
    const step = await drive(port, codes, seconds);
    await forgetPlayers(port, codes);
    lastMs = Date.now() - started;
    step.held = holds(step);
    steps.push(step);
    console.error(JSON.stringify(step));
    if (step.held) held = Math.max(held, players);
    else failed = Math.min(failed, players);
    if (failed === Infinity && players >= mostPlayers) break;
    if (failed === Infinity) players = Math.min(players * 2, mostPlayers);
    else if (failed - held <= Math.max(1000, held / 10)) break;
    else players = Math.round((held + failed) / 2 / 1000) * 1000;
  }
  return { largestHeld: held, smallestFailed: failed === Infinity ? null : failed, seconds, steps };
}

async function guess(port, lookups, serverLog) {
  const alphabet = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
  const randomCode = () => {
    let s = '';
    for (let i = 0; i < 28; i++) s += alphabet[Math.floor(Math.random() * 32)];
    return s.replace(/(.{4})(?=.)/g, '$1-');
  };
  const statuses = {};
  let next = 0;
  const started = Date.now();
  await Promise.all(
    Array.from({ length: 64 }, async () => {
      while (next < lookups) {
        next++;
        const answer = await request(port, 'GET', '/v2/sync', {
          'X-Forwarded-For': '192.0.2.66',
          'Sync-Code': randomCode(),
        });
        statuses[answer.status] = (statuses[answer.status] ?? 0) + 1;
      }
    }),
  );
  const elapsed = (Date.now() - started) / 1000;
  await new Promise((r) => setTimeout(r, 200));
  // The server's own time for each refused answer, from its log: "GET /v2/sync 429 0.1ms" (the
  // honest players' reads are 200s).
  const times = serverLog
    .filter((line) => line.startsWith('info: GET /v2/sync'))
    .map((line) => Number(line.match(/ (?:400|404|429) ([0-9.]+)ms$/)?.[1]))
    .filter((ms) => Number.isFinite(ms))
    .sort((a, b) => a - b);
  return {
    lookups,
    found: statuses[200] ?? 0,
    statuses,
    perSecond: Math.round(lookups / elapsed),
    serverMsMean: +(times.reduce((a, b) => a + b, 0) / times.length).toFixed(3),
    serverMsP99: percentile(times, 0.99),
    serverMsMax: times.at(-1),
  };
}

async function startPostgresPair() {
  const database = process.env.TYCOON_TEST_POSTGRES;
  if (!database) throw new Error('run it through script/with-postgres (TYCOON_TEST_POSTGRES)');
  await startServer(18181, ['--database', database]);
  await startServer(18182, ['--database', database]);
  await startNginx(18183, [18181, 18182]);
}

try {
  if (mode === 'sqlite') {
    await startServer(18180, ['--saves', path.join(work, 'saves.sqlite')]);
    console.log(JSON.stringify(await load(18180, Number(countText ?? 10000), Number(secondsText ?? 60))));
  } else if (mode === 'postgres') {
    await startPostgresPair();
    console.log(JSON.stringify(await load(18183, Number(countText ?? 10000), Number(secondsText ?? 60))));
  } else if (mode === 'guess') {
    // The honest players first alone, then again while the lookups run (the attack outlasts them).
    const { log } = await startServer(18180, ['--saves', path.join(work, 'saves.sqlite')]);
    const codes = await makePlayers(18180, Number(secondsText ?? 10000));
    const alone = await drive(18180, codes, 30);
    const attack = guess(18180, Number(countText ?? 1000000), log);
    const underAttack = await drive(18180, codes, 30);
    console.log(JSON.stringify({ ...(await attack), honestAlone: alone, honestUnderAttack: underAttack }));
  } else if (mode === 'search-sqlite') {
    await startServer(18180, ['--saves', path.join(work, 'saves.sqlite')]);
    console.log(
      JSON.stringify(
        await search(18180, Number(countText ?? 10), Number(secondsText ?? 30), Number(fromText ?? 10000)),
      ),
    );
  } else if (mode === 'search-postgres') {
    await startPostgresPair();
    console.log(
      JSON.stringify(
        await search(18183, Number(countText ?? 10), Number(secondsText ?? 30), Number(fromText ?? 10000)),
      ),
    );
  } else {
    throw new Error(`unknown mode ${mode}: sqlite, postgres, guess, search-sqlite or search-postgres`);
  }
} finally {
  for (const child of children) child.kill('SIGTERM');
  agent.destroy();
  await new Promise((r) => setTimeout(r, 300));
  rmSync(work, { recursive: true, force: true });
}
