import type { AudioAnalysisResult, AudioFileInfo } from "../types/records";

// Hand-made records for the logic tables: only the fields a case is about differ from a plain,
// healthy 44.1 kHz stereo WAV.

export function analysis(overrides: Partial<AudioAnalysisResult> = {}): AudioAnalysisResult {
  return {
    sampleRate: 44100,
    channels: 2,
    sampleFrames: 44100 * 185,
    durationSeconds: 185,
    samplePeak: 0.8,
    samplePeakDbfs: -2,
    rms: 0.2,
    rmsDbfs: -14,
    integratedLufs: -13,
    truePeak: 0.8,
    truePeakDbtp: -1.5,
    truePeakOversamplingFactor: 4,
    loudnessRangeLu: 6,
    stereoCorrelation: 0.5,
    overview: [],
    issueMarkers: [],
    musicalAnalysis: null,
    ...overrides,
  };
}

export function fileInfo(overrides: Partial<AudioFileInfo> = {}): AudioFileInfo {
  return {
    path: "/music/track.wav",
    fileName: "track.wav",
    extension: "wav",
    format: "wav",
    formatLabel: "WAV",
    codec: "PCM integer",
    fileSizeBytes: 48_000_000,
    durationSeconds: 185.9,
    sampleRate: 44100,
    channels: 2,
    bitDepth: 24,
    sampleFrames: 8_198_190,
    ...overrides,
  };
}
