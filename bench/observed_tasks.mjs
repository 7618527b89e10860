// The page's main-thread tasks as Chromium ran them (unthrottled) in a Lighthouse trace, with the
// events that took most of each: Lighthouse's mobile mode counts each such task four times, so
// one over 12.5 ms here is a long task there.

// The renderer's main thread that ran most: the page's (about:blank and helpers run little).
function pageThread(events) {
  const busy = new Map();
  const mains = new Set(
    events
      .filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
      .map((e) => `${e.pid}:${e.tid}`),
  );
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (e.name === 'RunTask' && e.ph === 'X' && mains.has(key)) busy.set(key, (busy.get(key) ?? 0) + e.dur);
  }
  return [...busy].sort((a, b) => b[1] - a[1])[0]?.[0];
}

// What an event was: its name and, where the trace says, the function, the timer or the event.
function describe(e) {
  const data = e.args?.data ?? {};
  const detail = data.functionName || data.type || data.url?.split('/').pop() || '';
  return detail ? `${e.name} ${detail}` : e.name;
}

// Each task of at least `minMs` on the page's main thread: when it began (ms after the first
// navigation), how long it took, and its `children` longest events inside it.
export function observedTasks(trace, { minMs = 9, children = 4 } = {}) {
  const events = trace.traceEvents;
  const thread = pageThread(events);
  const onThread = events
    .filter((e) => e.ph === 'X' && `${e.pid}:${e.tid}` === thread && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const navigation = events.find((e) => e.name === 'navigationStart' && `${e.pid}:${e.tid}` === thread);
  const origin = navigation?.ts ?? onThread[0]?.ts ?? 0;
  const tasks = [];
  for (const [i, task] of onThread.entries()) {
    if (task.name !== 'RunTask' || task.dur < minMs * 1000) continue;
    const inside = [];
    for (let j = i + 1; j < onThread.length && onThread[j].ts < task.ts + task.dur; j++)
      if (onThread[j].name !== 'RunTask') inside.push(onThread[j]);
    inside.sort((a, b) => b.dur - a.dur);
    tasks.push({
      atMs: (task.ts - origin) / 1000,
      ms: task.dur / 1000,
      children: inside.slice(0, children).map((e) => ({ name: describe(e), ms: e.dur / 1000 })),
    });
  }
  return tasks;
}

export function printObservedTasks(label, tasks) {
  console.error(`  ${label}: ${tasks.length} observed task(s) of 9 ms or more`);
  for (const t of tasks) {
    const inside = t.children.map((c) => `${c.name} ${c.ms.toFixed(1)}`).join(', ');
    console.error(`    at ${t.atMs.toFixed(0)} ms: ${t.ms.toFixed(1)} ms (${inside})`);
  }
}
