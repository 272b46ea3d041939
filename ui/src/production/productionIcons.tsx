// The icon of each workflow area, shared by the plan's cards, map and handoff.
import { Drum, FileOutput, Gauge, Mic, Rows3, Scissors, SlidersHorizontal, type LucideIcon } from "lucide-react";
import type { ProductionWorkflowArea } from "../types/records";

const AREA_ICONS: Record<ProductionWorkflowArea, LucideIcon> = {
  "beat-production": Drum,
  arrangement: Rows3,
  "vocal-recording": Mic,
  "vocal-editing": Scissors,
  mixing: SlidersHorizontal,
  mastering: Gauge,
  export: FileOutput,
};

export function WorkflowAreaIcon({ area, size = 18 }: { area: ProductionWorkflowArea; size?: number }) {
  const Icon = AREA_ICONS[area] ?? SlidersHorizontal;
  return <Icon size={size} aria-hidden="true" />;
}
