// The browser services the game's C++ side calls (see src/host/web/): localStorage, fetch,
// reachability, new tabs, sound, the log, rewarded adverts and the noble crypto libraries.
// Installed as globalThis.tycoonHost before the module starts, so the module's imports find it.
import { cbc } from './vendor/noble-ciphers/aes.js';
import { sha1 } from './vendor/noble-hashes/legacy.js';
import { createAudio } from './audio.js';
import { createAds } from './ads.js';

// Bytes <-> "binary strings" (one char per byte), the form localStorage keeps. A decoder makes
// the text in one call; browsers decode "latin1" as windows-1252, which differs from one char per
// byte only in 0x80-0x9f (as chars past 0xff), so such a text is made again by hand, in chunks
// small enough for the engine's argument lists.
const latin1 = new TextDecoder('latin1');
const pastLatin1 = /[^\x00-\xff]/;
export const bytesToBinary = (bytes) => {
  const decoded = latin1.decode(bytes);
  if (!pastLatin1.test(decoded)) return decoded;
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x1000)
    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x1000));
  return s;
};
const binaryToBytes = (s) => {
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i) & 0xff;
  return out;
};

export function createHost({
  storage = globalThis.localStorage,
  fetchImpl = globalThis.fetch?.bind(globalThis),
  audio = createAudio(),
} = {}) {
  let module = null;
  let api = null; // the module's bindings
  const requests = new Map(); // id -> { status: -1 | n, body, error, headers, controller, timer }
  const arrived = []; // finished since the frame began; handed over at the next one
  let nextId = 1;
  let handOversAt = 0; // the module's counter of answers handed over, by its heap address
  let storageGeneration = 0;
  globalThis.addEventListener?.('storage', () => {
    storageGeneration++;
  });

  const host = {
    // The module and its bindings (exports.js), once it is loaded.
    attach(m, bindings) {
      module = m;
      api = bindings;
    },

    // --- passing values to and from the module
    bytesText(ptr, length) {
      return bytesToBinary(module.HEAPU8.subarray(ptr, ptr + length));
    },
    utf8Text(ptr, length) {
      return new TextDecoder().decode(module.HEAPU8.subarray(ptr, ptr + length));
    },
    // A heap block: 4-byte little-endian length, then the bytes; 0 for null.
    toBlockBytes(bytes) {
      if (bytes === null || bytes === undefined) return 0;
      const block = module._malloc(4 + bytes.length);
      new DataView(module.HEAPU8.buffer).setUint32(block, bytes.length, true);
      module.HEAPU8.set(bytes, block + 4);
      return block;
    },
    toBlock(binary) {
      return binary === null || binary === undefined ? 0 : host.toBlockBytes(binaryToBytes(binary));
    },

    // --- localStorage; another tab of the game changing it bumps the generation
    storageGeneration() {
      return storageGeneration;
    },
    storageGet(key) {
      try {
        return storage.getItem(key);
      } catch {
        return null;
      }
    },
    storageSet(key, value) {
      try {
        storage.setItem(key, value);
        return true;
      } catch (e) {
        console.warn('storage refused', key, e?.name);
        return false;
      }
    },
    storageRemove(key) {
      try {
        storage.removeItem(key);
      } catch {
        /* nothing to keep */
      }
    },
    storageKeys(prefix) {
      const keys = [];
      for (let i = 0; i < storage.length; i++) {
        const k = storage.key(i);
        if (k !== null && k.startsWith(prefix)) keys.push(k.slice(prefix.length));
      }
      return keys;
    },

    // --- reachability and outside pages
    online() {
      return globalThis.navigator?.onLine !== false;
    },
    // An address beside the page ("privacy.html") opens as one of its own.
    openUrl(url) {
      let resolved;
      try {
        resolved = new URL(url, globalThis.location?.href);
      } catch {
        return;
      }
      if (!/^https?:$/i.test(resolved.protocol)) return;
      globalThis.open?.(resolved.href, '_blank', 'noopener,noreferrer');
    },
    audio,
    log(isError, text) {
      (isError ? console.warn : console.info)('[game]', text);
    },

    // --- HTTP
    // `call`: { method, headers ("Name: value" lines), body (a byte text or null), keepalive };
    // GET without one.
    httpStart(url, timeoutSeconds, call = {}) {
      const id = nextId++;
      const request = {
        status: -1,
        body: null,
        error: null,
        headers: '',
        controller: new AbortController(),
        timer: 0,
      };
      requests.set(id, request);
      const finish = (status, body, error, headers = '') => {
        clearTimeout(request.timer);
        if (!requests.has(id)) return;
        Object.assign(request, { pending: { status, body, error, headers } });
        arrived.push(request);
      };
      if (!host.online()) {
        // Asking while offline only fills the console with the browser's own errors.
        queueMicrotask(() => finish(0, null, 'offline'));
        return id;
      }
      const headers = new Headers();
      for (const line of (call.headers ?? '').split('\n')) {
        const colon = line.indexOf(': ');
        if (colon > 0) headers.append(line.slice(0, colon), line.slice(colon + 2));
      }
      const init = {
        method: call.method ?? 'GET',
        headers,
        signal: request.controller.signal,
        cache: 'no-store',
      };
      // A request that must outlive the page (the sync's last save when the page is hidden or
      // closed): the browser sends it on after the page is gone, for bodies up to 64 KiB.
      if (call.keepalive) init.keepalive = true;
      if (call.body !== null && call.body !== undefined) init.body = binaryToBytes(call.body);
      request.timer = setTimeout(() => request.controller.abort(), timeoutSeconds * 1000);
      fetchImpl(url, init)
        .then(async (response) => {
          const body = bytesToBinary(new Uint8Array(await response.arrayBuffer()));
          let lines = '';
          for (const [name, value] of response.headers) lines += `${name}: ${value}\n`;
          finish(response.status, body, null, lines);
        })
        .catch((e) =>
          finish(0, null, e?.name === 'AbortError' ? 'timed out' : `no connection (${e?.message ?? e})`),
        );
      return id;
    },
    // Called by the page before each frame: what arrived since the last one becomes visible, and
    // the adverts' news reaches the game.
    beginFrame() {
      if (arrived.length) {
        for (const request of arrived) {
          Object.assign(request, request.pending);
          delete request.pending;
        }
        arrived.length = 0;
        if (handOversAt) module.HEAP32[handOversAt >> 2]++;
      }
      for (const e of host.ads.takeEvents()) {
        api.adEvent(e.kind, e.id, e.value, e.text);
      }
    },
    // Where the module counts the answers handed over: a request in flight asks for its status
    // only once that has moved.
    httpHandOversAt(counter) {
      handOversAt = counter;
    },

    // --- rewarded adverts (ads.js)
    ads: createAds(),
    httpStatus(id) {
      return requests.get(id)?.status ?? 0;
    },
    httpBody(id) {
      return requests.get(id)?.body ?? '';
    },
    httpError(id) {
      return requests.get(id)?.error ?? 'request dropped';
    },
    httpHeaders(id) {
      return requests.get(id)?.headers ?? '';
    },
    httpDrop(id) {
      const request = requests.get(id);
      if (!request) return;
      requests.delete(id);
      if (request.status < 0 && !request.pending) {
        clearTimeout(request.timer);
        request.controller.abort();
      }
    },
    httpInFlight() {
      return requests.size;
    },

    // --- crypto
    // SHA-1 applied `times` times: the save's key derivation makes its rounds in one call.
    sha1(bytes, times = 1) {
      let digest = sha1(bytes);
      for (let round = 1; round < times; round++) digest = sha1(digest);
      return digest;
    },
    // Whole blocks of `data` encrypted or decrypted into `out`, as long; false when the library failed.
    aesCbc(encrypt, key, iv, data, out) {
      try {
        const cipher = cbc(key, iv, { disablePadding: true });
        if (encrypt) cipher.encrypt(data, out);
        else cipher.decrypt(data, out);
        return true;
      } catch (e) {
        console.warn('cipher failed', e?.message);
        return false;
      }
    },
  };
  return host;
}
