import { Compass } from "lucide-react";
import type { AppLanguage } from "../types/records";
import type { CreativeAnchorSummary } from "./creativeContext";
import { production_plan_text, type ProductionPlanTextKey } from "./productionPlanText";

export interface ProductionCreativeAnchorProps {
  language: AppLanguage;
  summary: CreativeAnchorSummary | null;
}

/** The project's creative direction as the plan reads it, or a note that none is chosen yet. */
export function ProductionCreativeAnchor({ language, summary }: ProductionCreativeAnchorProps) {
  const text = (key: ProductionPlanTextKey) => production_plan_text(language, key);
  const rows: [ProductionPlanTextKey, string][] = summary
    ? [
        ["tempo", summary.tempo],
        ["groove", summary.groove],
        ["arrangement", summary.arrangement],
        ["risk", summary.risk],
      ]
    : [];
  return (
    <section className="production-plan-creative">
      <span className="production-plan-creative-mark" aria-hidden="true">
        <Compass size={20} />
      </span>
      <div>
        <p className="production-eyebrow">{text("creativeEyebrow")}</p>
        <h3>
          {summary
            ? summary.subgenreName
              ? `${summary.directionName} · ${summary.subgenreName}`
              : summary.directionName
            : text("noCreativeTitle")}
        </h3>
        <p>{summary ? text("creativeBody") : text("noCreativeBody")}</p>
        {summary ? (
          <dl className="production-plan-creative-grid">
            {rows.map(([key, value]) => (
              <div key={key}>
                <dt>{text(key)}</dt>
                <dd>{value}</dd>
              </div>
            ))}
          </dl>
        ) : null}
      </div>
    </section>
  );
}
