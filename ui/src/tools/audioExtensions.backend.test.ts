// @vitest-environment node
// The interface's lists of accepted audio extensions (the open dialog's filter and the export name builder's
// choices) are copies of the backend's one table: each must name what the backend accepts, in its order.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { AUDIO_FILE_EXTENSIONS } from "../bridge/dialogs";
import { BackendCommandError, start_backend, type TestBackend } from "../test/backend";
import { EXPORT_EXTENSIONS } from "./exportName";

let backend: TestBackend;

beforeAll(() => {
  backend = start_backend();
});

afterAll(async () => {
  await backend?.close();
});

async function refusal_of(path: string): Promise<string> {
  try {
    await backend.invoke("inspect_audio_file", { path });
  } catch (error) {
    if (error instanceof BackendCommandError) return error.message;
    throw error;
  }
  throw new Error(`${path} was inspected`);
}

describe("accepted audio extensions", () => {
  it("are the backend's list, in its order, in the dialog filter and the export names", async () => {
    const refused = await refusal_of("/no/such/folder/take.ogg");
    const listed = /Supported: (.*)\.$/.exec(refused)?.[1]?.split(", ");
    expect(listed).toBeDefined();
    expect([...AUDIO_FILE_EXTENSIONS]).toEqual(listed);
    expect([...EXPORT_EXTENSIONS]).toEqual(listed);
  });

  it("are each taken by the backend as audio, in either letter case", async () => {
    for (const extension of AUDIO_FILE_EXTENSIONS) {
      for (const spelled of [extension, extension.toUpperCase()]) {
        expect(await refusal_of(`/no/such/folder/take.${spelled}`)).toBe(`Audio file is unavailable or was moved: /no/such/folder/take.${spelled}`);
      }
    }
  });
});
