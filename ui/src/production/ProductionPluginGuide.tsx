import { ExternalLink, Wrench } from "lucide-react";
import { useMemo, useState } from "react";
import { open_plugin_product_page } from "../api/outside";
import { pick_localized } from "../i18n/feature";
import { format_review_date } from "../i18n/format";
import { UiButton, UiInlineStatus } from "../shell/kit";
import type { AppLanguage, ProductionPluginBudget } from "../types/records";
import { recommend_plugins, type PluginFormat, type PluginPlatform, type PluginRecommendation } from "./pluginCatalog";
import type { ResolvedPlanStep } from "./productionPlan";
import { production_plan_text } from "./productionPlanText";

const ACCESS_KEYS = { stock: "pluginStock", free: "pluginFree", paid: "pluginPaid" } as const;

const format_label = (format: PluginFormat) => (format === "standalone" ? "Standalone" : format.toUpperCase());

export interface ProductionPluginRowProps {
  language: AppLanguage;
  recommendation: PluginRecommendation;
  openFailed: boolean;
  onOpen: () => void;
}

export function ProductionPluginRow({ language, recommendation, openFailed, onOpen }: ProductionPluginRowProps) {
  const { entry, compatibleFormats } = recommendation;
  return (
    <li className="production-plugin-row" data-access={entry.accessLevel}>
      <div className="production-plugin-heading">
        <span className={`production-plugin-access is-${entry.accessLevel}`}>
          {production_plan_text(language, ACCESS_KEYS[entry.accessLevel])}
        </span>
        {compatibleFormats.map((format) => (
          <span key={format} className="production-plugin-format">
            {format_label(format)}
          </span>
        ))}
      </div>
      <div className="production-plugin-copy">
        <strong>{entry.name}</strong>
        <span className="production-plugin-vendor">{entry.vendor}</span>
        <span>{pick_localized(entry.purpose, language)}</span>
      </div>
      <div className="production-plugin-action">
        <span>{production_plan_text(language, "pluginReviewed", { date: format_review_date(entry.reviewedOn, language) })}</span>
        <UiButton variant="ghost" onClick={onOpen} aria-label={`${production_plan_text(language, "pluginOfficialPage")}: ${entry.name}`}>
          {production_plan_text(language, "pluginOfficialPage")}
          <ExternalLink size={14} aria-hidden="true" />
        </UiButton>
      </div>
      {openFailed ? (
        <UiInlineStatus tone="danger" role="status" className="production-manual-error">
          {production_plan_text(language, "pluginOpenFailed")}
        </UiInlineStatus>
      ) : null}
    </li>
  );
}

export interface ProductionPluginGuideProps {
  language: AppLanguage;
  step: ResolvedPlanStep;
  budget: ProductionPluginBudget;
  platform: PluginPlatform;
}

/** Up to three compatible tools for the action; nothing at all when none fits. */
export function ProductionPluginGuide({ language, step, budget, platform }: ProductionPluginGuideProps) {
  const [failedId, setFailedId] = useState<string | null>(null);
  const suggestions = useMemo(
    () => recommend_plugins({ productionKnowledgeId: step.knowledgeId, dawId: step.dawId, budget, platform }),
    [step.knowledgeId, step.dawId, budget, platform],
  );
  if (suggestions.length === 0) return null;
  const open = (recommendation: PluginRecommendation) => {
    setFailedId(null);
    open_plugin_product_page(recommendation.entry.officialProductUrl).catch(() => setFailedId(recommendation.entry.id));
  };
  return (
    <section className="production-plugin-guide">
      <header>
        <Wrench size={15} aria-hidden="true" />
        <strong>{production_plan_text(language, "pluginTools")}</strong>
        <span>{production_plan_text(language, "pluginToolsHint")}</span>
      </header>
      <ul className="production-plugin-list">
        {suggestions.map((recommendation) => (
          <ProductionPluginRow
            key={recommendation.entry.id}
            language={language}
            recommendation={recommendation}
            openFailed={failedId === recommendation.entry.id}
            onOpen={() => open(recommendation)}
          />
        ))}
      </ul>
    </section>
  );
}
