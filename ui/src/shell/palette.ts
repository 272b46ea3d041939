import type { AppLanguage } from "../types/records";
import { translate, type SectionId, type TextKey } from "../i18n/translate";

export type PaletteCommandId =
  | "open-start"
  | "find-direction"
  | "setup-production"
  | "open-audio-file"
  | "analyze-track"
  | "open-reference-player"
  | "open-projects"
  | "open-training"
  | "tap-bpm"
  | "open-recent-files"
  | "open-settings"
  | "clear-current-session";

export interface PaletteCommand {
  id: PaletteCommandId;
  title: string;
  /** A label only: apart from Ctrl/Cmd+K no key is bound. */
  shortcut: string;
  keywords: readonly string[];
  targetSectionId?: SectionId;
}

interface PaletteCommandSpec {
  id: PaletteCommandId;
  titleKey: TextKey;
  shortcut: string;
  keywords: readonly string[];
  targetSectionId?: SectionId;
}

const COMMANDS: readonly PaletteCommandSpec[] = [
  { id: "open-start", titleKey: "command.openStart", shortcut: "S", keywords: ["start", "home", "начать", "главная", "старт"], targetSectionId: "home" },
  { id: "find-direction", titleKey: "command.findDirection", shortcut: "G", keywords: ["direction", "genre", "idea", "style", "направление", "жанр", "идея"], targetSectionId: "home" },
  { id: "setup-production", titleKey: "command.setupProduction", shortcut: "W", keywords: ["production", "workflow", "daw", "plan", "производство", "процесс", "план"], targetSectionId: "home" },
  { id: "open-audio-file", titleKey: "command.openAudioFile", shortcut: "O", keywords: ["audio", "file", "load", "import", "аудио", "файл", "открыть"], targetSectionId: "analyzer" },
  { id: "analyze-track", titleKey: "command.analyzeTrack", shortcut: "A", keywords: ["check", "release", "analyzer", "lufs", "true peak", "rms", "проверка", "релиз", "трек", "громкость"], targetSectionId: "analyzer" },
  { id: "open-reference-player", titleKey: "command.openReferencePlayer", shortcut: "R", keywords: ["reference", "player", "ab", "compare", "сравнение", "референс", "а б"], targetSectionId: "reference" },
  { id: "open-projects", titleKey: "command.openProjects", shortcut: "P", keywords: ["projects", "versions", "notes", "проекты", "версии", "заметки"], targetSectionId: "projects" },
  { id: "open-training", titleKey: "command.openTraining", shortcut: "E", keywords: ["ear", "training", "eq", "gain", "pan", "слух", "тренировка", "эквалайзер", "панорама"], targetSectionId: "training" },
  { id: "tap-bpm", titleKey: "command.tapBpm", shortcut: "B", keywords: ["tempo", "tap", "bpm", "темп"], targetSectionId: "bpm" },
  { id: "open-recent-files", titleKey: "command.openRecentFiles", shortcut: "F", keywords: ["recent", "files", "history", "недавние", "история"], targetSectionId: "analyzer" },
  { id: "open-settings", titleKey: "command.openSettings", shortcut: ",", keywords: ["settings", "preferences", "options", "настройки", "параметры"], targetSectionId: "settings" },
  { id: "clear-current-session", titleKey: "command.clearCurrentSession", shortcut: "Shift C", keywords: ["clear", "reset", "session", "очистить", "сессия", "сброс"] },
];

/** The twelve commands in table order, titled in the interface language. */
export function palette_commands(language: AppLanguage | string): PaletteCommand[] {
  return COMMANDS.map(({ titleKey, ...command }) => ({ ...command, title: translate(language, titleKey) }));
}

/**
 * The commands whose title, shortcut and keywords (joined by blanks, lower-cased) contain the
 * trimmed, lower-cased query; table order is kept, there is no ranking.
 */
export function filter_palette_commands(commands: readonly PaletteCommand[], query: string): PaletteCommand[] {
  const needle = query.trim().toLocaleLowerCase();
  if (needle === "") {
    return [...commands];
  }
  return commands.filter((command) =>
    [command.title, command.shortcut, ...command.keywords].join(" ").toLocaleLowerCase().includes(needle),
  );
}
