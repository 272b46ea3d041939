import { useState } from "react";
import { Clock, FilePenLine, Gauge, ListChecks, Music, type LucideIcon } from "lucide-react";
import { translate, type TextKey } from "../i18n/translate";
import { UiTabs } from "../shell/kit";
import type { ToolsWorkspaceProps } from "../shell/screenProps";
import { BpmTap } from "./BpmTap";
import { DelayReverbCalculator } from "./DelayReverbCalculator";
import { ExportNameBuilder } from "./ExportNameBuilder";
import { NoteFrequencyCalculator } from "./NoteFrequencyCalculator";
import { StemSetChecker } from "./StemSetChecker";

export type ToolId = "bpm" | "delay" | "note" | "export-name" | "stems";

const TOOLS: readonly { id: ToolId; label: TextKey; icon: LucideIcon }[] = [
  { id: "bpm", label: "tools.bpm", icon: Gauge },
  { id: "delay", label: "tools.delay", icon: Clock },
  { id: "note", label: "tools.note", icon: Music },
  { id: "export-name", label: "tools.exportName", icon: FilePenLine },
  { id: "stems", label: "tools.stems", icon: ListChecks },
];

/** The Tools section: five studio tools behind tabs; only the active one exists. */
export function ToolsWorkspace({ language, isKeyboardEnabled, onStatusChange }: ToolsWorkspaceProps) {
  const [active, setActive] = useState<ToolId>("bpm");
  const items = TOOLS.map(({ id, label, icon: Icon }) => ({
    id,
    label: (
      <>
        <Icon size={15} aria-hidden="true" focusable={false} />
        {translate(language, label)}
      </>
    ),
  }));
  return (
    <section className="tools-workspace" aria-label={translate(language, "tools.aria")}>
      <div className="tools-tabs-tour-target" data-tour="tools-tabs">
        <UiTabs
          activeId={active}
          ariaLabel={translate(language, "tools.tabsAria")}
          className="tools-tabs"
          idPrefix="tool-tab"
          items={items}
          onChange={setActive}
          panelId="active-tool-panel"
        />
      </div>
      <div id="active-tool-panel" role="tabpanel" aria-labelledby={`tool-tab-${active}`} className="tools-panel">
        {active === "bpm" ? (
          <BpmTap key="bpm" language={language} isKeyboardEnabled={isKeyboardEnabled} onStatusChange={onStatusChange} />
        ) : null}
        {active === "delay" ? <DelayReverbCalculator key="delay" language={language} onStatusChange={onStatusChange} /> : null}
        {active === "note" ? <NoteFrequencyCalculator key="note" language={language} onStatusChange={onStatusChange} /> : null}
        {active === "export-name" ? (
          <ExportNameBuilder key="export-name" language={language} onStatusChange={onStatusChange} />
        ) : null}
        {active === "stems" ? (
          <StemSetChecker key="stems" language={language} disabled={false} onStatusChange={onStatusChange} />
        ) : null}
      </div>
    </section>
  );
}
