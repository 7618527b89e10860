// The game's sound in the browser, through Web Audio. The game's audio sources (music, effects)
// are channels here, each with its own gain for its mute. Nothing is downloaded: the music loop
// and the click are synthesized when the player first touches the page, because browsers start
// no sound before a gesture. While the tab is hidden the sound is suspended.

const sampleRate = 22050;

// The music: four soft chords of four seconds each, with a slow plucked arpeggio over them; quiet
// and unhurried, so it does not tire on a loop. Frequencies in Hz.
const chords = [
  [130.81, 196.0, 246.94, 329.63], // C major 7
  [110.0, 164.81, 261.63, 329.63], // A minor 7
  [87.31, 174.61, 220.0, 329.63], // F major 7
  [98.0, 196.0, 246.94, 293.66], // G
];
const chordSeconds = 4;
const arpeggio = [0, 2, 3, 1, 3, 2, 1, 2]; // chord tones, two an octave up, one every half second

function makeMusic() {
  const length = chords.length * chordSeconds * sampleRate;
  const samples = new Float32Array(length);
  // Adds a note; what rings past the loop's end wraps to its start, so the loop has no seam.
  const addNote = (startSeconds, seconds, frequency, gain, shape) => {
    const start = Math.round(startSeconds * sampleRate);
    const count = Math.round(seconds * sampleRate);
    for (let i = 0; i < count; i++) {
      const t = i / sampleRate;
      const phase = 2 * Math.PI * frequency * t;
      samples[(start + i) % length] +=
        gain * shape(t, seconds) * (Math.sin(phase) + 0.18 * Math.sin(2 * phase));
    }
  };
  const pad = (t, seconds) => Math.min(1, t / 1.2) * Math.min(1, (seconds - t) / 1.2);
  const pluck = (t) => Math.min(1, t / 0.01) * Math.exp(-t / 0.35);
  chords.forEach((chord, c) => {
    const start = c * chordSeconds;
    for (const f of chord) addNote(start, chordSeconds + 1.2, f, 0.06, pad);
    arpeggio.forEach((tone, n) => addNote(start + n * 0.5, 1.2, chord[tone] * 2, 0.05, pluck));
  });
  return samples;
}

// The click: a short falling blip, soft at the edges.
function makeClick() {
  const count = Math.round(0.06 * sampleRate);
  const samples = new Float32Array(count);
  let phase = 0;
  for (let i = 0; i < count; i++) {
    const t = i / sampleRate;
    phase += (2 * Math.PI * (1400 - 9000 * t)) / sampleRate;
    samples[i] = 0.45 * Math.min(1, t / 0.002) * Math.exp(-t / 0.012) * Math.sin(phase);
  }
  return samples;
}

export function createAudio({ win = globalThis } = {}) {
  const AudioContextClass = win.AudioContext ?? win.webkitAudioContext;
  let context = null;
  const buffers = new Map(); // clip -> AudioBuffer
  const channels = new Map(); // id -> { name, muted, gain, loopClip, loopNode }
  let nextId = 1;
  const played = { audible: 0, muted: 0, beforeGesture: 0 };

  const toBuffer = (samples) => {
    const buffer = context.createBuffer(1, samples.length, sampleRate);
    buffer.copyToChannel(samples, 0);
    return buffer;
  };

  const connect = (channel) => {
    channel.gain = context.createGain();
    channel.gain.gain.value = channel.muted ? 0 : 1;
    channel.gain.connect(context.destination);
    if (channel.loopClip) startLoop(channel);
  };

  function startLoop(channel) {
    channel.loopNode?.stop();
    const buffer = buffers.get(channel.loopClip);
    if (!buffer) return;
    const node = context.createBufferSource();
    node.buffer = buffer;
    node.loop = true;
    node.connect(channel.gain);
    node.start();
    channel.loopNode = node;
  }

  // The first gesture: make the context and the click at once (the press that is this gesture is
  // heard), then the music, which takes longer to make, just after this event.
  function start() {
    if (context || !AudioContextClass) return;
    context = new AudioContextClass();
    buffers.set('click', toBuffer(makeClick()));
    for (const channel of channels.values()) connect(channel);
    setTimeout(() => {
      buffers.set('music', toBuffer(makeMusic()));
      for (const channel of channels.values()) if (channel.loopClip === 'music') startLoop(channel);
    }, 0);
  }
  for (const type of ['pointerdown', 'keydown', 'touchend']) {
    win.addEventListener?.(type, start, { capture: true, passive: true });
  }
  win.document?.addEventListener('visibilitychange', () => {
    if (!context) return;
    if (win.document.hidden) context.suspend();
    else context.resume();
  });

  return {
    source(name) {
      const id = nextId++;
      const channel = { name, muted: false, gain: null, loopClip: null, loopNode: null };
      channels.set(id, channel);
      if (context) connect(channel);
      return id;
    },
    mute(id, muted) {
      const channel = channels.get(id);
      if (!channel) return;
      channel.muted = muted;
      channel.gain?.gain.setValueAtTime(muted ? 0 : 1, context.currentTime);
    },
    play(id, clip, loop) {
      const channel = channels.get(id);
      if (!channel) return;
      if (loop) {
        channel.loopClip = clip;
        if (context) startLoop(channel);
        return;
      }
      // Before the first gesture there is no sound to play; a press is a gesture, so its own
      // click is heard.
      if (!context || !buffers.has(clip)) {
        played.beforeGesture++;
        return;
      }
      const node = context.createBufferSource();
      node.buffer = buffers.get(clip);
      node.connect(channel.gain);
      node.start();
      played[channel.muted ? 'muted' : 'audible']++;
    },
    release(id) {
      const channel = channels.get(id);
      if (!channel) return;
      channel.loopNode?.stop();
      channel.gain?.disconnect();
      channels.delete(id);
    },
    // What the browser tests look at.
    stats() {
      const byName = (name) => [...channels.values()].find((c) => c.name === name);
      const music = byName('music');
      const effects = byName('effects');
      return {
        context: context ? context.state : 'none',
        musicLooping: Boolean(music?.loopNode),
        musicMuted: music?.muted ?? null,
        effectsMuted: effects?.muted ?? null,
        clicks: played.audible,
        mutedClicks: played.muted,
        beforeGesture: played.beforeGesture,
      };
    },
  };
}
