// The test build's hooks for the browser tests and the frame benchmark, as `tycoonPage`; the
// player's build has a pagehooks.js of its own that installs nothing.
export function installPageHooks({ api, host, renderer, steps, holdFrames }) {
  globalThis.tycoonPage = {
    timeScale: () => api.timeScale(),
    // Animation frames the page has stepped the game in; tests wait for frames by it.
    steps,
    httpInFlight: () => host.httpInFlight(),
    audio: () => host.audio.stats(),
    // Shows a panel by its address (the tests reach every overlay this way) and patches the page.
    showPanel(address) {
      const shown = api.showPanel(address) === 1;
      renderer.patch(JSON.parse(api.dirty()));
      return shown;
    },
    // No game frame runs after this: what a press did is kept only by what the press itself saves
    // and by the page's save on leaving.
    holdFrames,
    // Runs `batches` batches of `perBatch` frames of 1/60 s each, twice: the game's step alone,
    // then each step with the changed elements read (and the DOM patched when `patch`); answers
    // the median time of one frame of each in microseconds. Whole batches are timed, since the
    // browser's clock is coarse.
    benchFrames({ batches = 40, perBatch = 100, patch = true } = {}) {
      const totals = [];
      const stepTimes = [];
      const microsPerFrame = (start) => ((performance.now() - start) * 1000) / perBatch;
      for (let b = 0; b < batches; b++) {
        let start = performance.now();
        for (let i = 0; i < perBatch; i++) {
          host.beginFrame();
          api.frame(1 / 60);
        }
        stepTimes.push(microsPerFrame(start));
        renderer.patch(JSON.parse(api.dirty()));
        start = performance.now();
        for (let i = 0; i < perBatch; i++) {
          host.beginFrame();
          api.frame(1 / 60);
          const changes = JSON.parse(api.dirty());
          if (patch) renderer.patch(changes);
        }
        totals.push(microsPerFrame(start));
      }
      const median = (list) => list.sort((x, y) => x - y)[Math.floor(list.length / 2)];
      return { frames: 2 * batches * perBatch, medianMicros: median(totals), stepMicros: median(stepTimes) };
    },
  };
}
