// The loading screen's first part, before the game's code has arrived: the page downloads it
// with a streamed fetch that counts its bytes and shows the progress on its own bar, by the same
// rule as the game's loading screen (LoadingScript), which takes over for the game screen's
// set-up. A failed download says so and offers to try again; the bar never just stops.

// How much of the load's progress the download is (85 % of the bar); the set-up is the rest.
export const downloadShare = 0.765;

// LoadingScript's rule, in the float arithmetic the game uses: the bar is the progress over 0.9,
// limited to 0..1; the text its percentage with at most seven significant digits.
export function loadingView(progress) {
  const bar = Math.min(1, Math.max(0, Math.fround(Math.fround(progress) / Math.fround(0.9))));
  const percent = Math.fround(bar * 100);
  return { bar, text: `${percent <= 0 ? 0 : Number(percent.toPrecision(7))} %` };
}

// The bytes at `url`, reporting the share received (0..1) as they come. Throws on a failed
// request, an answer that is not 200, or a body cut short.
export async function download(url, onProgress, fetchImpl = globalThis.fetch.bind(globalThis)) {
  const response = await fetchImpl(url);
  if (!response.ok) throw new Error(`the server answered ${response.status}`);
  // A compressed answer's length is not the length of what the stream yields; tycoon-server
  // names the unpacked length beside it.
  const encoded = (response.headers.get('Content-Encoding') ?? 'identity') !== 'identity';
  const total = Number(response.headers.get(encoded ? 'X-Uncompressed-Length' : 'Content-Length')) || 0;
  if (!response.body) {
    const bytes = new Uint8Array(await response.arrayBuffer());
    onProgress(1);
    return bytes;
  }
  const reader = response.body.getReader();
  const chunks = [];
  let received = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    received += value.length;
    if (total) onProgress(Math.min(1, received / total));
  }
  if (total && received < total) throw new Error('the download was cut short');
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  onProgress(1);
  return bytes;
}

// Downloads the game's code into the page's loading screen (#loading), trying again each time
// the player asks after a failure. Resolves with the bytes.
export async function downloadGame(url, root = document.getElementById('loading')) {
  const fill = root.querySelector('.loading-bar .fill');
  const bar = root.querySelector('.loading-bar');
  const percent = root.querySelector('.loading-percent');
  const failed = root.querySelector('.loading-failed');
  const retry = failed.querySelector('button');
  const show = (share) => {
    const view = loadingView(share * downloadShare);
    fill.style.width = `${view.bar * 100}%`;
    bar.setAttribute('aria-valuenow', String(Math.round(view.bar * 100)));
    percent.textContent = view.text;
  };
  for (;;) {
    failed.hidden = true;
    bar.hidden = percent.hidden = false;
    show(0);
    try {
      return await download(url, show);
    } catch (error) {
      console.warn('the game could not be downloaded:', error?.message ?? error);
      bar.hidden = percent.hidden = true;
      failed.hidden = false;
      retry.focus();
      await new Promise((resolve) => retry.addEventListener('click', resolve, { once: true }));
    }
  }
}
