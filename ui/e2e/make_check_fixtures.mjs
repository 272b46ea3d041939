// Writes the results the check view's component tests run on: small generated WAV files analysed by
// the real backend through sonvira-invoke, saved as JSON with neutral paths.
//
//   node e2e/make_check_fixtures.mjs            (SONVIRA_BUILD names the build folder)
//
// Each fixture is { fileInfo, analysis } exactly as inspect_audio_file and analyze_audio_file
// answered them, with the temporary folder replaced by "/music".
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { mix, pulse, shaped, sine, writeWav } from "./audio_fixtures.mjs";
import { runInvoke, tempDir } from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const outDir = path.resolve(here, "../src/check/fixtures");

// A beat at 120 BPM over two tones; the second half is 6 dB louder so the loudness range is measurable.
const song = (gain, seconds = 24) =>
  shaped(
    mix(
      pulse({ bpm: 120, gain: 0.22 }),
      sine({ frequency: 220, amplitude: 0.3 }),
      sine({ frequency: 330, amplitude: 0.2, channelPhase: [0, 0.6] }),
      sine({ frequency: 261.63, amplitude: 0.15 }),
    ),
    (t) => gain * (t < seconds / 2 ? 0.5 : 1),
  );

const fixtures = [
  // healthy master: in range, safe peaks, stable stereo → no improvement
  { name: "clean", sampleRate: 48000, bitDepth: 24, seconds: 24, channels: 2, generator: song(0.95) },
  // the same mix 8 dB down → only "too quiet"
  { name: "quiet", sampleRate: 48000, bitDepth: 24, seconds: 24, channels: 2, generator: song(0.38) },
  // a healthy level with a short burst driven into full scale → clipping (critical) and its markers
  {
    name: "clipping",
    sampleRate: 44100,
    bitDepth: 16,
    seconds: 24,
    channels: 2,
    generator: shaped(song(0.9), (t) => (t > 15 && t < 15.08 ? 8 : 1)),
  },
  // a short mono file: no loudness range, no correlation
  { name: "mono-short", sampleRate: 44100, bitDepth: 16, seconds: 2.5, channels: 1, generator: sine({ frequency: 440, amplitude: 0.3 }) },
  // longer than the 180 s the musical estimate reads
  { name: "long", sampleRate: 22050, bitDepth: 16, seconds: 190, channels: 2, generator: song(0.7, 190) },
];

const work = tempDir("sonvira-check-fixtures-");
try {
  mkdirSync(outDir, { recursive: true });
  for (const fixture of fixtures) {
    const filePath = writeWav(path.join(work.dir, `${fixture.name}.wav`), fixture);
    const replies = await runInvoke(
      [
        { cmd: "inspect_audio_file", args: { path: filePath } },
        { cmd: "analyze_audio_file", args: { jobId: `analysis-${fixture.name}`, path: filePath } },
      ],
      work.dir,
    );
    const failed = replies.find((reply) => "err" in reply);
    if (failed) throw new Error(`${fixture.name}: ${failed.err}`);
    const [fileInfo, analysis] = replies.map((reply) => reply.ok);
    const neutral = JSON.parse(JSON.stringify({ fileInfo, analysis }).split(work.dir).join("/music"));
    writeFileSync(path.join(outDir, `${fixture.name}.json`), JSON.stringify(neutral) + "\n");
    const a = analysis;
    console.log(
      `${fixture.name}: L ${a.integratedLufs} SP ${a.samplePeakDbfs} TP ${a.truePeakDbtp} LRA ${a.loudnessRangeLu} C ${a.stereoCorrelation}` +
        ` markers ${a.issueMarkers.length} bpm ${a.musicalAnalysis?.bpm?.value} key ${a.musicalAnalysis?.key?.tonic}`,
    );
  }
} finally {
  work.remove();
}
