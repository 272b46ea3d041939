import { describe, expect, it } from "vitest";
import { translate } from "../i18n/translate";
import { error_text, is_cancellation_error, is_storage_error, map_error_message, unsupported_extension_of, type Translate } from "./errors";

describe("map_error_message", () => {
  it.each([
    ["", "Something went wrong."],
    ["   ", "Something went wrong."],
    ["Audio analysis was cancelled.", "Analysis cancelled."],
    ["Path is empty.", "Path is empty."],
    ["Unsupported audio extension 'ogg'. Supported: wav, aiff, flac, mp3.", "Unsupported audio format: ogg."],
    ["Unsupported audio extension. Supported: wav.", "Unsupported audio format: unknown."],
    ["Unsupported audio extension ''.", "Unsupported audio format: unknown."],
    ["Recent file is unavailable or was moved: /a.wav", "File is unavailable or was moved."],
    ["Audio file is unavailable or was moved: /a.wav", "File is unavailable or was moved."],
    ["Source path is not a regular file.", "Path is not a file."],
    ["MP3 stream has no decodable MP3 frames.", "Audio file is corrupted or unreadable."],
    ["Audio file is corrupted: Expected FLAC stream marker.", "Audio file is corrupted or unreadable."],
    [
      "Audio file is corrupted: FLAC audio data is damaged: a frame does not match its checksum.",
      "Audio file is corrupted: its FLAC audio data is damaged or cut off.",
    ],
    [
      "Audio file is corrupted: FLAC audio data is damaged or cut off: the decoder lost track of its frames.",
      "Audio file is corrupted: its FLAC audio data is damaged or cut off.",
    ],
    [
      "Audio file is corrupted: FLAC header and audio disagree: the header states 7 channels at 44100 Hz and 16 bits, the audio frames hold 2 channels at 44100 Hz and 16 bits.",
      "Audio file is corrupted: its header does not match the audio it holds.",
    ],
    [
      "Unsupported audio data: The file holds WAV audio, not MP3: its content does not match its extension.",
      "The file's content does not match its extension: it holds WAV audio, not MP3.",
    ],
    [
      "Unsupported audio data: The file holds an ID3 tag in front of its WAV header: audio behind a tag is read only from FLAC and MP3 files.",
      "The file has an ID3 tag in front of its audio header, and this format is not read that way.",
    ],
    ["Unsupported audio data: The file holds an ID3 tag and no audio.", "The file holds only an ID3 tag and no audio."],
    ["Unsupported audio data: 12-bit float.", "This audio encoding is not supported."],
    ["No default output audio device was found.", "No output audio device is available."],
    ["Could not build the output stream: busy", "Audio output device error."],
    ["Storage I/O error: disk full", "Could not read or save local app data."],
    ["Could not resolve app data directory: unknown path", "Could not read or save local app data."],
    ["Destination file already exists.", "A file with this name already exists."],
    ["New file name matches the current file name.", "The new filename matches the current filename."],
    ["Export file name is reserved by Windows.", "The new filename is invalid."],
    ["Could not rename export file: busy", "Could not rename the file."],
    ["Could not read the folder: permission denied", "Could not read the audio file."],
    ["File dialog is unavailable in the web shell.", "File dialog is unavailable."],
    ["Audio is silent.", "The file is silent, so its spectrum cannot be compared."],
    ["Audio data is empty or invalid.", "The file does not contain enough valid audio for spectrum comparison."],
    ["Reference search query is empty.", "Reference search query is empty."],
    ["  Report export requires the desktop application.  ", "Report export requires the desktop application."],
    ["Could not save report: Permission denied (os error 13)", "No permission to write to this folder."],
    ["Could not inspect JSON report: No such file or directory (os error 2)", "Something went wrong."],
    ["Could not read JSON report: file is not valid UTF-8", "Something went wrong."],
    ["Could not save history storage: disk full", "Could not read or save local app data."],
    [
      "Storage I/O error: the lock file /home/u/.local/share/com.sonvira.desktop/sonvira.storage.lock cannot be used: Is a directory (os error 21)",
      "Local app data cannot be saved: the lock file sonvira.storage.lock in the app data folder is in the way. Remove it and try again.",
    ],
    [
      "Storage I/O error: the lock file /d/sonvira.storage.lock cannot be used: it is a FIFO, a device or a socket, not a file",
      "Local app data cannot be saved: the lock file sonvira.storage.lock in the app data folder is in the way. Remove it and try again.",
    ],
    [
      "Storage I/O error: the data folder /home/u/.local/share/com.sonvira.desktop cannot be read: Permission denied (os error 13)",
      "The app data folder cannot be read. Check its permissions.",
    ],
    ["Storage I/O error: the store file /d/sonvira.storage.json cannot be read: Too many levels of symbolic links (os error 40)", "Could not read or save local app data."],
  ])("%j gives %j", (message, shown) => {
    expect(map_error_message("en", message)).toBe(shown);
  });

  it("says what lies behind an ID3 tag in Russian too", () => {
    expect(map_error_message("ru", "Unsupported audio data: The file holds an ID3 tag in front of its AIFF header: x")).toBe(
      "Перед заголовком аудио в файле стоит тег ID3, а файлы этого формата так не читаются.",
    );
    expect(map_error_message("ru", "Unsupported audio data: The file holds an ID3 tag and no audio.")).toBe("В файле только тег ID3, звука в нем нет.");
  });

  it("says why a FLAC file is corrupted in Russian too", () => {
    expect(map_error_message("ru", "Audio file is corrupted: FLAC audio data is damaged: a frame header cannot be read.")).toBe(
      "Аудиофайл поврежден: данные FLAC испорчены или обрываются.",
    );
    expect(map_error_message("ru", "Audio file is corrupted: FLAC header and audio disagree: the header states 1 channels")).toBe(
      "Аудиофайл поврежден: заголовок не соответствует записанному в файле звуку.",
    );
  });

  it("says what stands in the way of the local data in Russian too, and still counts it a storage failure", () => {
    const lock = "Storage I/O error: the lock file /d/sonvira.storage.lock cannot be used: Permission denied (os error 13)";
    const folder = "Storage I/O error: the data folder /d cannot be read: Too many levels of symbolic links (os error 40)";
    expect(map_error_message("ru", lock)).toBe(
      "Не удаётся сохранить локальные данные приложения: мешает файл блокировки sonvira.storage.lock в папке данных приложения. Удалите его и повторите попытку.",
    );
    expect(map_error_message("ru", folder)).toBe("Не удаётся прочитать папку данных приложения. Проверьте права доступа к ней.");
    expect(is_storage_error(lock)).toBe(true);
    expect(is_storage_error(folder)).toBe(true);
  });

  it("an earlier rule wins over a later one in the same message", () => {
    // "storage" (rule 10) comes before "i/o error" (rule 15).
    expect(map_error_message("en", "Storage I/O error: read failed")).toBe("Could not read or save local app data.");
    // "cancelled" comes before everything.
    expect(map_error_message("en", "Storage write cancelled")).toBe("Analysis cancelled.");
  });

  it("matches without regard to letter case and takes error objects and other values", () => {
    expect(map_error_message("en", new Error("PATH IS EMPTY."))).toBe("Path is empty.");
    expect(map_error_message("en", { message: "Audio analysis was cancelled." })).toBe("Analysis cancelled.");
    expect(map_error_message("en", null)).toBe("Something went wrong.");
    expect(map_error_message("en", 42)).toBe("42");
  });

  it("uses the given translation with the language and the extension value", () => {
    const calls: unknown[] = [];
    const translate: Translate = (language, key, values) => {
      calls.push([language, key, values]);
      return key === "error.unknownExtension" ? "неизвестный" : `${language}:${key}:${values?.extension ?? ""}`;
    };
    expect(map_error_message("ru", "Unsupported audio extension 'OGG'.", translate)).toBe("ru:error.unsupportedAudio:OGG");
    expect(map_error_message("ru", "unsupported audio extension", translate)).toBe(
      "ru:error.unsupportedAudio:неизвестный",
    );
    expect(calls).toContainEqual(["ru", "error.unknownExtension", undefined]);
  });
});

describe("map_error_message on a file whose content is another format than its extension", () => {
  it.each([
    ["WAV", "MP3", "внутри WAV, а не MP3"],
    ["MP3", "FLAC", "внутри MP3, а не FLAC"],
    ["AIFF", "WAV", "внутри AIFF, а не WAV"],
  ])("%s under .%s names both formats in either language", (content, format, russian) => {
    const message = `Unsupported audio data: The file holds ${content} audio, not ${format}: its content does not match its extension.`;
    expect(map_error_message("en", message)).toBe(
      `The file's content does not match its extension: it holds ${content} audio, not ${format}.`,
    );
    expect(map_error_message("ru", message)).toBe(`Содержимое файла не совпадает с расширением: ${russian}.`);
  });
});

describe("map_error_message on a report that could not be saved", () => {
  // What the three save commands answer for each cause: their prefix and the system's text with its code.
  const prefixes = ["Could not save report: ", "Could not save PDF report: ", "Could not save JSON report: "];
  const causes: Array<[string, string, string]> = [
    ["No such file or directory (os error 2)", "The chosen folder does not exist.", "Выбранной папки не существует."],
    ["Not a directory (os error 20)", "The chosen folder does not exist.", "Выбранной папки не существует."],
    ["Permission denied (os error 13)", "No permission to write to this folder.", "Нет прав на запись в эту папку."],
    ["Operation not permitted (os error 1)", "No permission to write to this folder.", "Нет прав на запись в эту папку."],
    ["No space left on device (os error 28)", "The disk is full.", "На диске закончилось место."],
    ["Disk quota exceeded (os error 122)", "The disk is full.", "На диске закончилось место."],
    ["Read-only file system (os error 30)", "The disk is read-only.", "Диск доступен только для чтения."],
    // The system's own wording in another language still carries the code.
    ["Нет свободного места на устройстве (os error 28)", "The disk is full.", "На диске закончилось место."],
    ["Файловая система доступна только для чтения (os error 30)", "The disk is read-only.", "Диск доступен только для чтения."],
    // Causes a user cannot act on keep the generic text; codes that only begin like a known one are not it.
    ["Is a directory (os error 21)", "Something went wrong.", "Произошла ошибка."],
    ["Input/output error (os error 5)", "Something went wrong.", "Произошла ошибка."],
    ["Too many open files (os error 24)", "Something went wrong.", "Произошла ошибка."],
    ["Unknown error 133 (os error 133)", "Something went wrong.", "Произошла ошибка."],
    ["file name contained an unexpected NUL byte", "Something went wrong.", "Произошла ошибка."],
  ];

  it.each(prefixes.flatMap((prefix) => causes.map(([cause, en, ru]) => [prefix + cause, en, ru])))("%j gives %j", (message, en, ru) => {
    expect(map_error_message("en", message)).toBe(en);
    expect(map_error_message("ru", message)).toBe(ru);
  });

  it("leaves the reasons of other failures to their own rules", () => {
    // A save to something that is not a file keeps its rule, which comes first.
    expect(map_error_message("en", "Could not save report: the path is not a regular file")).toBe("Path is not a file.");
    // Reading a backup back is not a save: its missing file stays generic, and an audio read keeps its text.
    expect(map_error_message("en", "Could not inspect JSON report: No such file or directory (os error 2)")).toBe("Something went wrong.");
    expect(map_error_message("en", "Could not read the folder: permission denied")).toBe("Could not read the audio file.");
    // The stored data's own save failure keeps the storage text.
    expect(map_error_message("en", "Could not save history storage: No space left on device (os error 28)")).toBe(
      "Could not read or save local app data.",
    );
  });
});

describe("map_error_message on a file that could not be renamed in its folder", () => {
  it.each([
    ["Permission denied (os error 13)", "No permission to write to this folder.", "Нет прав на запись в эту папку."],
    ["Operation not permitted (os error 1)", "No permission to write to this folder.", "Нет прав на запись в эту папку."],
    ["Read-only file system (os error 30)", "The disk is read-only.", "Диск доступен только для чтения."],
    ["No space left on device (os error 28)", "The disk is full.", "На диске закончилось место."],
    // The file itself gone between the check and the rename: no folder was chosen, so none is said missing.
    ["No such file or directory (os error 2)", "Could not rename the file.", "Не удалось переименовать файл."],
    ["Invalid cross-device link (os error 18)", "Could not rename the file.", "Не удалось переименовать файл."],
  ])("%j gives %j", (cause, en, ru) => {
    expect(map_error_message("en", `Could not rename export file: ${cause}`)).toBe(en);
    expect(map_error_message("ru", `Could not rename export file: ${cause}`)).toBe(ru);
  });
});

describe("is_storage_error", () => {
  it.each<[unknown, boolean]>([
    ["Storage I/O error: Read-only file system (os error 30)", true],
    ["Storage JSON error: unexpected end of input", true],
    ["Could not resolve app data directory: HOME is not set", true],
    ["Could not save history storage: No space left on device (os error 28)", true],
    [new Error("Storage I/O error: Permission denied (os error 13)"), true],
    // Refusals of the asked thing, not of the store: the file, the arguments, a cancelled job.
    ["Recent file is unavailable or was moved: /mix/a.wav", false],
    ["Path is empty.", false],
    ["Analysis history entry was not found: 7", false],
    ["Storage write cancelled", false],
    ["Could not save report: Permission denied (os error 13)", false],
    ["", false],
    [undefined, false],
  ])("%j: %j", (value, expected) => {
    expect(is_storage_error(value)).toBe(expected);
  });
});

describe("error helpers", () => {
  it("error_text reads messages, values and missing values", () => {
    expect(error_text(undefined)).toBe("");
    expect(error_text(new Error("boom"))).toBe("boom");
    expect(error_text("plain")).toBe("plain");
  });

  it("is_cancellation_error looks for 'cancelled' in any case", () => {
    expect(is_cancellation_error("Audio analysis was cancelled.")).toBe(true);
    expect(is_cancellation_error(new Error("CANCELLED by user"))).toBe(true);
    expect(is_cancellation_error("Canceled")).toBe(false);
    expect(is_cancellation_error(undefined)).toBe(false);
  });

  // Track Check shows the mapped cancellation in its status line and its own text in the notification; in
  // Russian both say the same words.
  it("a cancelled check reads the same in the Russian status line and notification", () => {
    expect(map_error_message("ru", "Audio analysis was cancelled.")).toBe(`${translate("ru", "analyzer.cancelled")}.`);
  });

  it("unsupported_extension_of takes the quoted part", () => {
    expect(unsupported_extension_of("en", "Unsupported audio extension 'm4a'. Supported: wav.")).toBe("m4a");
    expect(unsupported_extension_of("en", "extension 'ogg")).toBe("unknown");
  });
});
