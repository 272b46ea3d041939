// Small audio files for the browser tests and the fixture script: signals rendered into per-channel
// sample arrays and written as RIFF/WAVE (integer PCM of 8, 16, 24 or 32 bits, or 32-bit float), or
// as FLAC through the `flac` tool.
import { execFileSync } from "node:child_process";
import { closeSync, ftruncateSync, mkdirSync, openSync, rmSync, writeFileSync, writeSync } from "node:fs";
import path from "node:path";

/**
 * Renders `seconds` of audio: `generator(timeSeconds, channel, frame)` gives each sample (-1..1).
 * Answers one Float64Array per channel.
 */
export function renderChannels({ sampleRate, seconds, channels = 2, generator }) {
  const frames = Math.max(0, Math.round(seconds * sampleRate));
  const out = [];
  for (let channel = 0; channel < channels; channel += 1) {
    const data = new Float64Array(frames);
    for (let frame = 0; frame < frames; frame += 1) {
      data[frame] = generator(frame / sampleRate, channel, frame);
    }
    out.push(data);
  }
  return out;
}

/** A sine of `frequency` Hz at linear `amplitude`, optionally phase-shifted per channel (radians). */
export function sine({ frequency, amplitude = 0.5, channelPhase = [] }) {
  return (t, channel) => amplitude * Math.sin(2 * Math.PI * frequency * t + (channelPhase[channel] ?? 0));
}

/** A deterministic noise source (a linear congruential generator), the same for every run. */
export function seededNoise(seed = 1) {
  let state = seed >>> 0 || 1;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2147483648 - 1;
  };
}

/**
 * A beat: short decaying noise bursts with a low tone under them at `bpm`, over a quiet bed, so the
 * tempo, onset and energy estimators have something to find. `gain` scales the whole signal.
 */
export function pulse({ bpm, gain = 0.5, decaySeconds = 0.06, bed = 0.05 }) {
  const noise = seededNoise(7);
  const period = 60 / bpm;
  return (t) => {
    const since = t % period;
    const envelope = Math.exp(-since / decaySeconds);
    const hit = envelope * (0.6 * noise() + 0.4 * Math.sin(2 * Math.PI * 110 * since));
    return gain * (hit + bed * Math.sin(2 * Math.PI * 220 * t));
  };
}

/** Sums generators sample by sample. */
export function mix(...generators) {
  return (t, channel, frame) => generators.reduce((sum, g) => sum + g(t, channel, frame), 0);
}

/** Multiplies a generator by `gainAt(t)` (fades, level steps). */
export function shaped(generator, gainAt) {
  return (t, channel, frame) => generator(t, channel, frame) * gainAt(t);
}

function clampUnit(value) {
  return value > 1 ? 1 : value < -1 ? -1 : value;
}

/**
 * The bytes of a WAV file holding `channels` (arrays of equal length). Integer depths scale by
 * 2^(bits-1) - 1 and clamp; 8-bit data is unsigned as the format requires; `float` writes IEEE
 * 32-bit samples unclamped.
 */
export function encodeWav({ sampleRate, channels, bitDepth = 16, float = false }) {
  const channelCount = channels.length;
  const frames = channelCount === 0 ? 0 : channels[0].length;
  const bits = float ? 32 : bitDepth;
  if (!float && ![8, 16, 24, 32].includes(bits)) throw new Error(`unsupported bit depth ${bits}`);
  const bytesPerSample = bits / 8;
  const blockAlign = bytesPerSample * channelCount;
  const dataBytes = frames * blockAlign;
  const buffer = Buffer.alloc(44 + dataBytes + (dataBytes % 2));
  buffer.write("RIFF", 0, "ascii");
  buffer.writeUInt32LE(buffer.length - 8, 4);
  buffer.write("WAVE", 8, "ascii");
  buffer.write("fmt ", 12, "ascii");
  buffer.writeUInt32LE(16, 16);
  buffer.writeUInt16LE(float ? 3 : 1, 20);
  buffer.writeUInt16LE(channelCount, 22);
  buffer.writeUInt32LE(sampleRate, 24);
  buffer.writeUInt32LE(sampleRate * blockAlign, 28);
  buffer.writeUInt16LE(blockAlign, 32);
  buffer.writeUInt16LE(bits, 34);
  buffer.write("data", 36, "ascii");
  buffer.writeUInt32LE(dataBytes, 40);
  const full = 2 ** (bits - 1) - 1;
  let offset = 44;
  for (let frame = 0; frame < frames; frame += 1) {
    for (let channel = 0; channel < channelCount; channel += 1) {
      const value = channels[channel][frame];
      if (float) {
        buffer.writeFloatLE(value, offset);
      } else {
        const scaled = Math.round(clampUnit(value) * full);
        if (bits === 8) buffer.writeUInt8(scaled + 128, offset);
        else if (bits === 16) buffer.writeInt16LE(scaled, offset);
        else if (bits === 24) buffer.writeIntLE(scaled, offset, 3);
        else buffer.writeInt32LE(scaled, offset);
      }
      offset += bytesPerSample;
    }
  }
  return buffer;
}

/** Renders and writes a WAV file; answers its path. Missing folders are created. */
export function writeWav(filePath, { sampleRate = 48000, seconds, channels = 2, bitDepth = 16, float = false, generator }) {
  const data = renderChannels({ sampleRate, seconds, channels, generator });
  mkdirSync(path.dirname(filePath), { recursive: true });
  writeFileSync(filePath, encodeWav({ sampleRate, channels: data, bitDepth, float }));
  return filePath;
}

/**
 * Writes a FLAC file by encoding a WAV of the same signal with the `flac` tool (installed with the
 * build dependencies); the intermediate WAV is removed.
 */
export function writeFlac(filePath, options) {
  const wavPath = `${filePath}.source.wav`;
  writeWav(wavPath, options);
  try {
    execFileSync("flac", ["--silent", "--force", "-o", filePath, wavPath], { stdio: ["ignore", "ignore", "inherit"] });
  } finally {
    rmSync(wavPath, { force: true });
  }
  return filePath;
}

// Hours of 16-bit silence as a sparse file: the header, then the data chunk's length made by truncation, so
// the file takes a few kilobytes on disk however long it plays.
export function writeSilentWav(filePath, { hours, sampleRate = 48000, channels = 2 }) {
  const dataBytes = hours * 3600 * sampleRate * channels * 2;
  const header = Buffer.from(encodeWav({ sampleRate, channels: Array.from({ length: channels }, () => new Float32Array(0)) }).subarray(0, 44));
  header.writeUInt32LE(36 + dataBytes, 4);
  header.writeUInt32LE(dataBytes, 40);
  const fd = openSync(filePath, "w");
  try {
    writeSync(fd, header);
    ftruncateSync(fd, 44 + dataBytes);
  } finally {
    closeSync(fd);
  }
  return filePath;
}
