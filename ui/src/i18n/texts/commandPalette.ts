import { defineFamily } from "../family";

export const commandPaletteTexts = defineFamily({
  en: {
    "commandPalette.aria": "Command Palette",
    "commandPalette.searchPlaceholder": "Search commands",
    "commandPalette.searchAria": "Search commands",
    "commandPalette.listAria": "Commands",
    "commandPalette.noCommands": "No commands",
  },
  ru: {
    "commandPalette.aria": "Палитра команд",
    "commandPalette.searchPlaceholder": "Поиск команд",
    "commandPalette.searchAria": "Поиск команд",
    "commandPalette.listAria": "Команды",
    "commandPalette.noCommands": "Команд не найдено",
  },
});
