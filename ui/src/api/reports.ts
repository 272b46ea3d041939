import { invoke_command } from "./host";

// The report-file commands: the interface builds the text, the backend checks the path and the content
// and writes the file (answering the path it wrote), or reads a JSON backup back.

export function save_analysis_report(path: string, content: string): Promise<string> {
  return invoke_command<string>("save_analysis_report", { path, content });
}

export function save_analysis_json_report(path: string, content: string): Promise<string> {
  return invoke_command<string>("save_analysis_json_report", { path, content });
}

/** The text of a JSON backup, at most 2 MiB. */
export function read_analysis_json_report(path: string): Promise<string> {
  return invoke_command<string>("read_analysis_json_report", { path });
}

/** Writes a PDF; the bytes cross the command channel as a JSON array of numbers 0 to 255. */
export function save_pdf_report(path: string, bytes: Uint8Array): Promise<string> {
  return invoke_command<string>("save_pdf_report", { path, bytes: Array.from(bytes) });
}
