// Paints the twelve direction pictures (480x640 portrait JPEGs) from code alone: layered gradients,
// glows, value-noise haze, silhouettes and light motifs, one recipe per direction id. Deterministic:
// every picture has its own seeded random stream, so running the script again gives the same files.
//
//   node scripts/generate-direction-artwork.mjs [output folder]
//
// The default output folder is src/assets/directions. Each file is kept under 100 KB by lowering the
// JPEG quality step by step when needed.

import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import jpeg from "jpeg-js";

const WIDTH = 480;
const HEIGHT = 640;
const MAX_BYTES = 100 * 1024;

// ---- small numeric helpers ----

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function seedOf(text) {
  let h = 2166136261;
  for (let i = 0; i < text.length; i += 1) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619);
  }
  return h >>> 0;
}

const clamp01 = (v) => (v < 0 ? 0 : v > 1 ? 1 : v);
const mix = (a, b, t) => a + (b - a) * t;
const smooth = (e0, e1, x) => {
  const t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
};
const hex = (h) => [parseInt(h.slice(1, 3), 16) / 255, parseInt(h.slice(3, 5), 16) / 255, parseInt(h.slice(5, 7), 16) / 255];

/** Smooth 2-D value noise over a seeded lattice. */
function makeNoise(random) {
  const size = 256;
  const table = new Float32Array(size * size);
  for (let i = 0; i < table.length; i += 1) table[i] = random();
  const at = (x, y) => table[((y & (size - 1)) * size) + (x & (size - 1))];
  const noise = (x, y) => {
    const xi = Math.floor(x);
    const yi = Math.floor(y);
    const xf = x - xi;
    const yf = y - yi;
    const u = xf * xf * (3 - 2 * xf);
    const v = yf * yf * (3 - 2 * yf);
    return mix(mix(at(xi, yi), at(xi + 1, yi), u), mix(at(xi, yi + 1), at(xi + 1, yi + 1), u), v);
  };
  return (x, y, octaves = 4) => {
    let sum = 0;
    let amp = 0.5;
    let freq = 1;
    let norm = 0;
    for (let o = 0; o < octaves; o += 1) {
      sum += amp * noise(x * freq, y * freq);
      norm += amp;
      amp *= 0.5;
      freq *= 2.03;
    }
    return sum / norm;
  };
}

// ---- the canvas: linear RGB floats, composited layer by layer ----

class Canvas {
  constructor(random) {
    this.data = new Float32Array(WIDTH * HEIGHT * 3);
    this.random = random;
    this.fbm = makeNoise(random);
  }

  /** Calls fn(x, y, u, v) for each pixel; fn returns [r, g, b, alpha] or null. */
  paint(fn) {
    const d = this.data;
    for (let y = 0; y < HEIGHT; y += 1) {
      const v = y / (HEIGHT - 1);
      for (let x = 0; x < WIDTH; x += 1) {
        const u = x / (WIDTH - 1);
        const out = fn(x, y, u, v);
        if (!out) continue;
        const a = out[3];
        if (a <= 0) continue;
        const i = (y * WIDTH + x) * 3;
        d[i] = mix(d[i], out[0], a);
        d[i + 1] = mix(d[i + 1], out[1], a);
        d[i + 2] = mix(d[i + 2], out[2], a);
      }
    }
  }

  /** Adds light (screen-like additive blend). */
  light(fn) {
    const d = this.data;
    for (let y = 0; y < HEIGHT; y += 1) {
      const v = y / (HEIGHT - 1);
      for (let x = 0; x < WIDTH; x += 1) {
        const u = x / (WIDTH - 1);
        const out = fn(x, y, u, v);
        if (!out) continue;
        const i = (y * WIDTH + x) * 3;
        d[i] = 1 - (1 - d[i]) * (1 - out[0]);
        d[i + 1] = 1 - (1 - d[i + 1]) * (1 - out[1]);
        d[i + 2] = 1 - (1 - d[i + 2]) * (1 - out[2]);
      }
    }
  }

  toJpeg() {
    const rgba = Buffer.alloc(WIDTH * HEIGHT * 4);
    const random = mulberry32(7);
    for (let p = 0; p < WIDTH * HEIGHT; p += 1) {
      // Light film grain before quantising keeps gradients free of banding.
      const grain = (random() - 0.5) * 0.018;
      for (let c = 0; c < 3; c += 1) {
        rgba[p * 4 + c] = Math.round(clamp01(this.data[p * 3 + c] + grain) * 255);
      }
      rgba[p * 4 + 3] = 255;
    }
    for (let quality = 86; quality >= 40; quality -= 4) {
      const encoded = jpeg.encode({ data: rgba, width: WIDTH, height: HEIGHT }, quality).data;
      if (encoded.length < MAX_BYTES) return encoded;
    }
    throw new Error("picture does not fit the size budget");
  }
}

// ---- layers shared by the recipes ----

function gradient(canvas, stops) {
  const cols = stops.map(([at, color]) => [at, hex(color)]);
  canvas.paint((_x, _y, _u, v) => {
    let k = 0;
    while (k < cols.length - 2 && v > cols[k + 1][0]) k += 1;
    const [a0, c0] = cols[k];
    const [a1, c1] = cols[k + 1];
    const t = smooth(a0, a1, v);
    return [mix(c0[0], c1[0], t), mix(c0[1], c1[1], t), mix(c0[2], c1[2], t), 1];
  });
}

function glow(canvas, cx, cy, radius, color, strength = 1) {
  const c = hex(color);
  canvas.light((x, y) => {
    const dx = x / WIDTH - cx;
    const dy = (y / HEIGHT - cy) * (HEIGHT / WIDTH);
    const d = Math.sqrt(dx * dx + dy * dy) / radius;
    const k = strength * Math.exp(-d * d * 2.2);
    if (k < 0.002) return null;
    return [c[0] * k, c[1] * k, c[2] * k];
  });
}

function disc(canvas, cx, cy, radius, color, softness = 0.004) {
  const c = hex(color);
  canvas.paint((x, y) => {
    const dx = x / WIDTH - cx;
    const dy = (y / HEIGHT - cy) * (HEIGHT / WIDTH);
    const d = Math.sqrt(dx * dx + dy * dy);
    const a = 1 - smooth(radius - softness, radius + softness, d);
    return a > 0 ? [c[0], c[1], c[2], a] : null;
  });
}

function haze(canvas, color, { scale = 3, density = 0.5, top = 0, bottom = 1, drift = 0, octaves = 5 } = {}) {
  const c = hex(color);
  const ox = canvas.random() * 100;
  canvas.paint((_x, _y, u, v) => {
    const band = smooth(top, top + 0.15, v) * (1 - smooth(bottom - 0.15, bottom, v));
    if (band <= 0) return null;
    const n = canvas.fbm(u * scale + ox + v * drift, v * scale * 1.33, octaves);
    const a = clamp01((n - 0.42) * 2.4) * density * band;
    return [c[0], c[1], c[2], a];
  });
}

/** A ridge line from value noise; everything below it is painted. */
function ridge(canvas, color, { base, amplitude, scale, octaves = 5, sharp = false, fogColor, fogAmount = 0 }) {
  const c = hex(color);
  const f = fogColor ? hex(fogColor) : c;
  const oy = canvas.random() * 100;
  canvas.paint((_x, _y, u, v) => {
    let n = canvas.fbm(u * scale, oy, octaves);
    if (sharp) n = 1 - Math.abs(n * 2 - 1);
    const line = base - n * amplitude;
    const a = smooth(line - 0.002, line + 0.002, v);
    if (a <= 0) return null;
    const depth = clamp01((v - line) / 0.25);
    const fog = fogAmount * (1 - depth);
    return [mix(c[0], f[0], fog), mix(c[1], f[1], fog), mix(c[2], f[2], fog), a];
  });
}

/** A skyline of rectangular blocks with lit windows. */
function skyline(canvas, color, windowColor, { base, minH, maxH, minW, maxW, lit = 0.25 }) {
  const c = hex(color);
  const w = hex(windowColor);
  const blocks = [];
  let x = -10;
  while (x < WIDTH + 10) {
    const bw = minW + canvas.random() * (maxW - minW);
    const bh = minH + canvas.random() * (maxH - minH);
    blocks.push({ x0: x, x1: x + bw, top: base * HEIGHT - bh * HEIGHT, seed: canvas.random() * 1000 });
    x += bw + canvas.random() * 6;
  }
  canvas.paint((px, py) => {
    if (py > base * HEIGHT + 400) return null;
    for (const b of blocks) {
      if (px >= b.x0 && px < b.x1 && py >= b.top && py <= base * HEIGHT) {
        const wx = Math.floor((px - b.x0) / 7);
        const wy = Math.floor((py - b.top) / 10);
        const inWindow = (px - b.x0) % 7 > 2 && (py - b.top) % 10 > 4 && px - b.x0 > 3 && b.x1 - px > 3;
        const hash = Math.sin(wx * 12.9898 + wy * 78.233 + b.seed) * 43758.5453;
        const on = inWindow && hash - Math.floor(hash) < lit;
        return on ? [w[0], w[1], w[2], 1] : [c[0], c[1], c[2], 1];
      }
    }
    return null;
  });
}

function bokeh(canvas, colors, { count, minR, maxR, top = 0, bottom = 1, strength = 0.55 }) {
  const spots = [];
  for (let i = 0; i < count; i += 1) {
    spots.push({
      x: canvas.random() * WIDTH,
      y: (top + canvas.random() * (bottom - top)) * HEIGHT,
      r: minR + canvas.random() * (maxR - minR),
      c: hex(colors[Math.floor(canvas.random() * colors.length)]),
      k: strength * (0.4 + canvas.random() * 0.6),
    });
  }
  canvas.light((x, y) => {
    let r = 0;
    let g = 0;
    let b = 0;
    for (const s of spots) {
      const dx = x - s.x;
      const dy = y - s.y;
      if (Math.abs(dx) > s.r + 2 || Math.abs(dy) > s.r + 2) continue;
      const d = Math.sqrt(dx * dx + dy * dy);
      const edge = 1 - smooth(s.r - 1.5, s.r + 1, d);
      const rim = 0.75 + 0.25 * smooth(s.r * 0.6, s.r, d);
      const a = edge * rim * s.k;
      r += s.c[0] * a;
      g += s.c[1] * a;
      b += s.c[2] * a;
    }
    return r + g + b > 0 ? [Math.min(1, r), Math.min(1, g), Math.min(1, b)] : null;
  });
}

/** Light beams from a point, fanning out at the given angles (radians, 0 = straight down). */
function beams(canvas, ox, oy, angles, width, color, strength) {
  const c = hex(color);
  canvas.light((x, y) => {
    const dx = x / WIDTH - ox;
    const dy = (y / HEIGHT - oy) * (HEIGHT / WIDTH);
    if (dy <= 0) return null;
    const angle = Math.atan2(dx, dy);
    const dist = Math.sqrt(dx * dx + dy * dy);
    let k = 0;
    for (const a of angles) {
      const off = Math.abs(angle - a);
      k += Math.exp(-((off / width) ** 2)) * Math.exp(-dist * 0.9);
    }
    k = Math.min(1, k * strength);
    return k > 0.002 ? [c[0] * k, c[1] * k, c[2] * k] : null;
  });
}

/** Thin luminous streaks along one direction, for motion. */
function streaks(canvas, colors, { count, angle, minLen, maxLen, thickness, strength }) {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  const lines = [];
  for (let i = 0; i < count; i += 1) {
    lines.push({
      x: canvas.random() * WIDTH * 1.4 - WIDTH * 0.2,
      y: canvas.random() * HEIGHT,
      len: minLen + canvas.random() * (maxLen - minLen),
      c: hex(colors[Math.floor(canvas.random() * colors.length)]),
      k: strength * (0.3 + canvas.random() * 0.7),
    });
  }
  canvas.light((x, y) => {
    let r = 0;
    let g = 0;
    let b = 0;
    for (const l of lines) {
      const dx = x - l.x;
      const dy = y - l.y;
      const along = dx * cos + dy * sin;
      if (along < 0 || along > l.len) continue;
      const across = Math.abs(-dx * sin + dy * cos);
      if (across > thickness * 3) continue;
      const fade = Math.sin((along / l.len) * Math.PI);
      const a = Math.exp(-((across / thickness) ** 2)) * fade * l.k;
      r += l.c[0] * a;
      g += l.c[1] * a;
      b += l.c[2] * a;
    }
    return r + g + b > 0 ? [Math.min(1, r), Math.min(1, g), Math.min(1, b)] : null;
  });
}

/** Horizontal sine ribbons (silk, sound waves). */
function ribbons(canvas, colors, { count, yCenter, spread, amplitude, frequency, thickness, strength }) {
  const waves = [];
  for (let i = 0; i < count; i += 1) {
    waves.push({
      y: yCenter + (i / Math.max(1, count - 1) - 0.5) * spread,
      phase: canvas.random() * Math.PI * 2,
      freq: frequency * (0.8 + canvas.random() * 0.4),
      amp: amplitude * (0.6 + canvas.random() * 0.6),
      c: hex(colors[i % colors.length]),
    });
  }
  canvas.light((_x, _y, u, v) => {
    let r = 0;
    let g = 0;
    let b = 0;
    for (const w of waves) {
      const yy = w.y + Math.sin(u * w.freq * Math.PI * 2 + w.phase) * w.amp * (0.5 + 0.5 * Math.sin(u * 3 + w.phase));
      const d = Math.abs(v - yy);
      const a = Math.exp(-((d / thickness) ** 2)) * strength;
      r += w.c[0] * a;
      g += w.c[1] * a;
      b += w.c[2] * a;
    }
    return r + g + b > 0.002 ? [Math.min(1, r), Math.min(1, g), Math.min(1, b)] : null;
  });
}

/** Perspective floor grid converging to a vanishing point. */
function floorGrid(canvas, horizon, color, strength) {
  const c = hex(color);
  canvas.light((_x, _y, u, v) => {
    if (v <= horizon) return null;
    const depth = (v - horizon) / (1 - horizon);
    const z = 1 / Math.max(depth, 0.001);
    const gx = (u - 0.5) * z * 4;
    const lineX = Math.abs(gx - Math.round(gx));
    const lineZ = Math.abs(z - Math.round(z));
    const k = (Math.exp(-((lineX / (0.03 * z)) ** 2)) + Math.exp(-((lineZ / (0.05 * z)) ** 2))) * strength * depth;
    return k > 0.002 ? [c[0] * k, c[1] * k, c[2] * k] : null;
  });
}

function rain(canvas, color, { count, strength }) {
  streaks(canvas, [color], { count, angle: Math.PI / 2 + 0.12, minLen: 14, maxLen: 40, thickness: 0.6, strength });
}

function vignette(canvas, amount) {
  canvas.paint((_x, _y, u, v) => {
    const dx = u - 0.5;
    const dy = v - 0.5;
    const d = Math.sqrt(dx * dx + dy * dy * 0.8);
    const a = smooth(0.3, 0.85, d) * amount;
    return [0, 0, 0, a];
  });
}

/** Gentle tone curve: lifts shadows toward a tint, like graded film. */
function grade(canvas, shadowTint, lift) {
  const t = hex(shadowTint);
  const d = canvas.data;
  for (let i = 0; i < d.length; i += 3) {
    const lum = 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2];
    const k = lift * (1 - lum);
    d[i] = mix(d[i], t[0], k);
    d[i + 1] = mix(d[i + 1], t[1], k);
    d[i + 2] = mix(d[i + 2], t[2], k);
  }
}

// ---- one recipe per direction ----

const RECIPES = {
  // Dusk over a dense city: amber sodium light under a violet sky, lit windows.
  "hip-hop": (c) => {
    gradient(c, [[0, "#1b1330"], [0.45, "#5a2d4f"], [0.68, "#d9844a"], [1, "#2a1712"]]);
    glow(c, 0.62, 0.66, 0.42, "#ffb25c", 0.8);
    haze(c, "#8a5a7a", { scale: 2.5, density: 0.35, top: 0.2, bottom: 0.7 });
    skyline(c, "#241421", "#ffcf7a", { base: 1.02, minH: 0.18, maxH: 0.42, minW: 26, maxW: 64, lit: 0.22 });
    skyline(c, "#120a12", "#ffb85a", { base: 1.02, minH: 0.08, maxH: 0.24, minW: 40, maxW: 90, lit: 0.12 });
    vignette(c, 0.55);
  },
  // Night in red and violet: a low blood moon, smoke and hard vertical light.
  "trap-drill": (c) => {
    gradient(c, [[0, "#05030a"], [0.55, "#1b0718"], [1, "#070307"]]);
    glow(c, 0.5, 0.38, 0.5, "#8e0f2e", 0.75);
    disc(c, 0.5, 0.38, 0.11, "#c8223e", 0.006);
    glow(c, 0.5, 0.38, 0.16, "#ff5a4e", 0.5);
    beams(c, 0.5, -0.05, [-0.28, -0.1, 0.1, 0.28], 0.025, "#b21d5a", 0.8);
    haze(c, "#3a0f2e", { scale: 3.2, density: 0.65, top: 0.3, bottom: 1, drift: 0.6 });
    ridge(c, "#030203", { base: 0.86, amplitude: 0.05, scale: 5, sharp: true });
    vignette(c, 0.7);
  },
  // Pastel glow: pink to cyan daylight, soft floating bokeh.
  pop: (c) => {
    gradient(c, [[0, "#ff9ec8"], [0.5, "#c79cff"], [1, "#7fd8ff"]]);
    glow(c, 0.3, 0.3, 0.45, "#fff1f8", 0.6);
    bokeh(c, ["#ffffff", "#ffe2f1", "#b8f2ff", "#ffd27a"], { count: 42, minR: 8, maxR: 36, strength: 0.45 });
    ribbons(c, ["#ffffff", "#ffd6ec"], { count: 3, yCenter: 0.72, spread: 0.12, amplitude: 0.05, frequency: 1.2, thickness: 0.008, strength: 0.6 });
    vignette(c, 0.18);
  },
  // Late-night warmth: deep burgundy, candle gold, silk folds.
  "rnb-soul": (c) => {
    gradient(c, [[0, "#1a0508"], [0.5, "#4a0f1c"], [1, "#1a0608"]]);
    ribbons(c, ["#c24a3a", "#e0a04a", "#8a1f34", "#ffcf8a"], { count: 7, yCenter: 0.55, spread: 0.5, amplitude: 0.07, frequency: 0.9, thickness: 0.03, strength: 0.28 });
    glow(c, 0.66, 0.3, 0.3, "#ffb56a", 0.75);
    bokeh(c, ["#ffc878", "#ff9a5a"], { count: 14, minR: 6, maxR: 20, top: 0.05, bottom: 0.5, strength: 0.35 });
    vignette(c, 0.65);
    grade(c, "#2a0a10", 0.08);
  },
  // Sunset club: warm mirror-ball rays over a glowing floor.
  house: (c) => {
    gradient(c, [[0, "#1a0c2a"], [0.45, "#7a2a5a"], [0.62, "#ff8a4a"], [1, "#2a0c20"]]);
    glow(c, 0.5, 0.2, 0.16, "#fff0d0", 0.9);
    beams(c, 0.5, 0.2, [-1.2, -0.8, -0.45, -0.15, 0.15, 0.45, 0.8, 1.2, 2.4, -2.4], 0.03, "#ffcf8a", 0.55);
    floorGrid(c, 0.66, "#ff9a6a", 0.45);
    bokeh(c, ["#ffd9a0", "#ff8ab0"], { count: 26, minR: 3, maxR: 9, top: 0.05, bottom: 0.6, strength: 0.5 });
    vignette(c, 0.5);
  },
  // Cold concrete in fog: cyan lasers converging in the dark.
  techno: (c) => {
    gradient(c, [[0, "#05080a"], [0.5, "#0c1519"], [1, "#050708"]]);
    haze(c, "#25363d", { scale: 2.4, density: 0.55, top: 0, bottom: 1, drift: 0.3 });
    beams(c, 0.5, 0.48, [2.2, 2.6, 3.0, -2.2, -2.6, -3.0, 0.5, -0.5, 0.9, -0.9], 0.008, "#5ff2ff", 0.9);
    glow(c, 0.5, 0.48, 0.08, "#d8ffff", 0.8);
    floorGrid(c, 0.62, "#2a8a96", 0.3);
    vignette(c, 0.6);
  },
  // Motion at night: teal and lime speed streaks over a deep blue tunnel.
  "drum-bass": (c) => {
    gradient(c, [[0, "#020a14"], [0.5, "#05263a"], [1, "#02070c"]]);
    glow(c, 0.5, 0.45, 0.3, "#1fa8b8", 0.5);
    streaks(c, ["#5ff7d2", "#b4ff5a", "#39c8ff"], { count: 70, angle: -0.9, minLen: 80, maxLen: 260, thickness: 1.2, strength: 0.7 });
    streaks(c, ["#ffffff"], { count: 12, angle: -0.9, minLen: 120, maxLen: 300, thickness: 0.7, strength: 0.8 });
    haze(c, "#0b3b4a", { scale: 3, density: 0.3 });
    vignette(c, 0.6);
  },
  // Wet London street: a sodium lamp, rain and reflections under purple clouds.
  "garage-bass": (c) => {
    gradient(c, [[0, "#120a1e"], [0.55, "#2a1a3a"], [0.62, "#140c18"], [1, "#0a070c"]]);
    haze(c, "#4a2e5e", { scale: 2.2, density: 0.5, top: 0, bottom: 0.55 });
    glow(c, 0.28, 0.3, 0.2, "#ff9a3a", 0.9);
    disc(c, 0.28, 0.3, 0.018, "#ffe0a0", 0.006);
    c.paint((_x, _y, u, v) => (Math.abs(u - 0.28) < 0.006 && v > 0.3 && v < 0.62 ? [0.04, 0.03, 0.05, 1] : null));
    skyline(c, "#0d0912", "#ffb060", { base: 0.62, minH: 0.1, maxH: 0.22, minW: 40, maxW: 100, lit: 0.1 });
    // Reflections on the wet road: the lamp's light smeared downward.
    c.light((_x, _y, u, v) => {
      if (v < 0.62) return null;
      const k = Math.exp(-(((u - 0.28) / 0.05) ** 2)) * (1 - (v - 0.62) / 0.5) * 0.6 * (0.6 + 0.4 * Math.sin(v * 180));
      return k > 0.002 ? [k, k * 0.55, k * 0.2] : null;
    });
    rain(c, "#c9b8ff", { count: 160, strength: 0.35 });
    vignette(c, 0.55);
  },
  // A stage in smoke: red and amber spotlights cutting through haze.
  "rock-alternative": (c) => {
    gradient(c, [[0, "#0a0404"], [0.6, "#1e0806"], [1, "#050202"]]);
    haze(c, "#5a1e12", { scale: 2.6, density: 0.6, top: 0.05, bottom: 0.95, drift: 0.4 });
    beams(c, 0.2, -0.02, [0.25, 0.5], 0.05, "#ff4a2a", 0.75);
    beams(c, 0.8, -0.02, [-0.25, -0.5], 0.05, "#ffa83a", 0.75);
    beams(c, 0.5, -0.05, [0], 0.07, "#fff0d8", 0.55);
    ridge(c, "#050202", { base: 0.9, amplitude: 0.08, scale: 9, octaves: 2 });
    vignette(c, 0.6);
  },
  // Bedroom at blue hour: a window, a warm lamp and a string of fairy lights.
  "indie-bedroom": (c) => {
    gradient(c, [[0, "#2a2540"], [1, "#3c2a30"]]);
    c.paint((_x, _y, u, v) => {
      // The window pane with the evening sky.
      if (u > 0.18 && u < 0.72 && v > 0.12 && v < 0.56) {
        const t = (v - 0.12) / 0.44;
        const frame = Math.abs(u - 0.45) < 0.006 || Math.abs(v - 0.34) < 0.005;
        if (frame) return [0.12, 0.1, 0.14, 1];
        return [mix(0.36, 0.98, t), mix(0.46, 0.66, t), mix(0.78, 0.62, t), 1];
      }
      return null;
    });
    glow(c, 0.45, 0.5, 0.25, "#ffb0a0", 0.35);
    ribbons(c, ["#ffd9a0"], { count: 1, yCenter: 0.1, spread: 0, amplitude: 0.03, frequency: 1.1, thickness: 0.002, strength: 0.5 });
    bokeh(c, ["#ffd58a", "#ffb070", "#fff0c0"], { count: 22, minR: 3, maxR: 6, top: 0.07, bottom: 0.14, strength: 0.8 });
    glow(c, 0.86, 0.72, 0.22, "#ffb25a", 0.85);
    ridge(c, "#1a1420", { base: 0.84, amplitude: 0.03, scale: 2, octaves: 2 });
    haze(c, "#6a5070", { scale: 4, density: 0.12 });
    vignette(c, 0.45);
    grade(c, "#2a2040", 0.08);
  },
  // Rain on a window at night: soft purple-blue city bokeh and a low moon.
  "lofi-chill": (c) => {
    gradient(c, [[0, "#1c1a3a"], [0.55, "#3a2e5a"], [1, "#1a1428"]]);
    glow(c, 0.7, 0.22, 0.2, "#ffd9e6", 0.5);
    disc(c, 0.7, 0.22, 0.045, "#fff2e6", 0.01);
    bokeh(c, ["#ff9ac0", "#9ab8ff", "#ffd08a", "#c9a8ff"], { count: 46, minR: 7, maxR: 24, top: 0.45, bottom: 0.95, strength: 0.4 });
    rain(c, "#d8d0ff", { count: 90, strength: 0.22 });
    haze(c, "#5a4a7a", { scale: 2, density: 0.25 });
    c.paint((_x, _y, u, v) => (v > 0.92 || u < 0.03 || u > 0.97 ? [0.07, 0.06, 0.1, 0.9] : null));
    vignette(c, 0.4);
    grade(c, "#3a2a5a", 0.1);
  },
  // Layered mountains in mist under a cold aurora.
  "ambient-cinematic": (c) => {
    gradient(c, [[0, "#040a14"], [0.5, "#10304a"], [1, "#0a1a24"]]);
    ribbons(c, ["#3affc8", "#5ab8ff", "#8a6aff"], { count: 3, yCenter: 0.2, spread: 0.08, amplitude: 0.06, frequency: 0.7, thickness: 0.03, strength: 0.35 });
    glow(c, 0.35, 0.5, 0.35, "#a8d8e8", 0.35);
    ridge(c, "#203a4e", { base: 0.6, amplitude: 0.22, scale: 2.5, sharp: true, fogColor: "#6a98aa", fogAmount: 0.6 });
    haze(c, "#8ab0c0", { scale: 3, density: 0.35, top: 0.45, bottom: 0.8 });
    ridge(c, "#12242f", { base: 0.75, amplitude: 0.15, scale: 3.2, sharp: true, fogColor: "#4a7080", fogAmount: 0.5 });
    haze(c, "#7aa0b0", { scale: 3.5, density: 0.3, top: 0.62, bottom: 0.95 });
    ridge(c, "#060d12", { base: 0.92, amplitude: 0.1, scale: 4, sharp: true });
    vignette(c, 0.5);
  },
};

export const DIRECTION_IDS = Object.keys(RECIPES);

export function render_direction_artwork(id) {
  const recipe = RECIPES[id];
  if (!recipe) throw new Error(`no picture recipe for ${id}`);
  const canvas = new Canvas(mulberry32(seedOf(id)));
  recipe(canvas);
  return canvas.toJpeg();
}

const isMain = process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1];
if (isMain) {
  const here = dirname(fileURLToPath(import.meta.url));
  const out = process.argv[2] ?? join(here, "..", "src", "assets", "directions");
  mkdirSync(out, { recursive: true });
  const only = process.argv.slice(3);
  for (const id of DIRECTION_IDS) {
    if (only.length > 0 && !only.includes(id)) continue;
    const bytes = render_direction_artwork(id);
    writeFileSync(join(out, `${id}.jpg`), bytes);
    console.log(`${id}.jpg ${(bytes.length / 1024).toFixed(1)} KB`);
  }
}
