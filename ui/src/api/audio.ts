import type { FolderScanResult, SpectrumComparison } from "../types/records";
import { invoke_command } from "./host";

// The analysis job and the folder scan. The caller chooses the job id; progress arrives as
// "analysis-progress" events with that id (listen_analysis_progress of ./host).

/** Decodes and measures the whole file; rejects with the backend's text, "Analysis cancelled." on cancel. */
export function analyze_audio_file<T = unknown>(jobId: string, path: string): Promise<T> {
  return invoke_command<T>("analyze_audio_file", { jobId, path });
}

/** Asks the job to stop; true when it was running. The analysis itself then rejects. */
export function cancel_audio_analysis(jobId: string): Promise<boolean> {
  return invoke_command<boolean>("cancel_audio_analysis", { jobId });
}

/** The supported audio files directly in the folder. */
export function scan_audio_folder(path: string): Promise<FolderScanResult> {
  return invoke_command<FolderScanResult>("scan_audio_folder", { path });
}

/** Compares the averaged spectra of two files; progress arrives as "spectrum-progress" with the job id. */
export function compare_audio_spectrum(jobId: string, aPath: string, bPath: string): Promise<SpectrumComparison> {
  return invoke_command<SpectrumComparison>("compare_audio_spectrum", { jobId, aPath, bPath });
}
