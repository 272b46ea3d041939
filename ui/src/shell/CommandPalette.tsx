import { Search } from "lucide-react";
import { useEffect, useId, useMemo, useRef, useState } from "react";
import { translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";
import { restore_focus } from "./focus";
import { filter_palette_commands, type PaletteCommand } from "./palette";
import { usePaletteKeys } from "./usePaletteKeys";

export interface CommandPaletteProps {
  language: AppLanguage;
  commands: readonly PaletteCommand[];
  onRun: (command: PaletteCommand) => void;
  onClose: () => void;
}

/** The command palette; the shell mounts it only while it is open. */
export function CommandPalette({ language, commands, onRun, onClose }: CommandPaletteProps) {
  const [query, setQuery] = useState("");
  const [activeIndex, setActiveIndex] = useState(0);
  const listId = useId();
  const paletteRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);

  const visible = useMemo(() => filter_palette_commands(commands, query), [commands, query]);
  const active = visible[activeIndex] ?? null;

  // Whenever the list changes, its first entry becomes the active one.
  const listSignature = visible.map((command) => command.id).join("|");
  useEffect(() => {
    setActiveIndex(0);
  }, [listSignature]);

  // Focus moves into the search field after the opening render; it goes back on closing.
  useEffect(() => {
    const previous = document.activeElement;
    const timer = window.setTimeout(() => searchRef.current?.focus(), 0);
    return () => {
      window.clearTimeout(timer);
      restore_focus(previous);
    };
  }, []);

  usePaletteKeys({ paletteRef, visible, active, setActiveIndex, onRun, onClose });

  const optionId = (command: PaletteCommand) => `${listId}-option-${command.id}`;

  return (
    <div
      className="command-overlay"
      role="presentation"
      onMouseDown={(event) => {
        if (!paletteRef.current?.contains(event.target as Node)) {
          onClose();
        }
      }}
    >
      <div
        ref={paletteRef}
        className="command-palette"
        role="dialog"
        aria-modal="true"
        aria-label={translate(language, "commandPalette.aria")}
      >
        <div className="command-search-row">
          <Search className="command-search-icon" size={18} aria-hidden="true" focusable={false} />
          <input
            ref={searchRef}
            className="command-search"
            type="text"
            value={query}
            placeholder={translate(language, "commandPalette.searchPlaceholder")}
            aria-label={translate(language, "commandPalette.searchAria")}
            role="combobox"
            aria-expanded="true"
            aria-autocomplete="list"
            aria-controls={listId}
            aria-activedescendant={active ? optionId(active) : undefined}
            autoComplete="off"
            spellCheck={false}
            onChange={(event) => setQuery(event.target.value)}
          />
          <span className="command-hotkey" aria-hidden="true">
            ⌘ K
          </span>
        </div>
        <div id={listId} className="command-list" role="listbox" aria-label={translate(language, "commandPalette.listAria")}>
          {visible.length === 0 ? (
            <div className="command-empty" role="status">
              {translate(language, "commandPalette.noCommands")}
            </div>
          ) : (
            visible.map((command, index) => {
              const isActive = index === activeIndex;
              return (
                <button
                  key={command.id}
                  id={optionId(command)}
                  type="button"
                  className="command-option"
                  role="option"
                  data-active={isActive}
                  aria-selected={isActive}
                  onMouseMove={() => setActiveIndex(index)}
                  onClick={() => onRun(command)}
                >
                  <span className="command-title">{command.title}</span>
                  {/* Heard between the two, so the name does not run into its shortcut. */}
                  <span className="visually-hidden">, </span>
                  <span className="command-shortcut">{command.shortcut}</span>
                </button>
              );
            })
          )}
        </div>
      </div>
    </div>
  );
}
