import { useState } from "react";
import { translate, type TextKey } from "../i18n/translate";
import { UiTabs } from "../shell/kit";
import type { ToolsWorkspaceProps } from "../shell/screenProps";
import { BpmTap } from "./BpmTap";
import { DelayReverbCalculator } from "./DelayReverbCalculator";
import { ExportNameBuilder } from "./ExportNameBuilder";
import { NoteFrequencyCalculator } from "./NoteFrequencyCalculator";
import { StemSetChecker } from "./StemSetChecker";

export type ToolId = "bpm" | "delay" | "note" | "export-name" | "stems";

const TOOLS: readonly { id: ToolId; label: TextKey }[] = [
  { id: "bpm", label: "tools.bpm" },
  { id: "delay", label: "tools.delay" },
  { id: "note", label: "tools.note" },
  { id: "export-name", label: "tools.exportName" },
  { id: "stems", label: "tools.stems" },
];

/** The Tools section: five studio tools behind tabs; only the active one exists. */
export function ToolsWorkspace({ language, isKeyboardEnabled, onStatusChange }: ToolsWorkspaceProps) {
  const [active, setActive] = useState<ToolId>("bpm");
  const items = TOOLS.map((tool) => ({ id: tool.id, label: translate(language, tool.label) }));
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
