// The production workspace: intro, wizard, result and plan. In a project it saves the profile, then builds
// and saves the plan; on the start screen it builds the plan at once and hands both to its host.
import { useRef, useState } from "react";
import type { MusicalInsightContext } from "./styleCues";
import type { StatusReporter } from "../shell/screenProps";
import type {
  AppLanguage,
  CreativeBriefDraft,
  MusicalInsightSelection,
  ProductionPlanSnapshot,
  ProductionProfileSnapshot,
} from "../types/records";
import { ProductionIntroCard } from "./ProductionIntroCard";
import { ProductionPlanView } from "./ProductionPlanView";
import { ProductionProfileResult, type ProductionPersistenceMode } from "./ProductionProfileResult";
import { ProductionWizardFrame, type ProductionWizardChanges } from "./ProductionWizardFrame";
import type { PluginPlatform } from "./pluginCatalog";
import { generate_production_plan, is_plan_current } from "./productionPlan";
import { empty_wizard_draft, profile_to_wizard_draft, wizard_draft_to_profile, type ProductionWizardDraft } from "./productionProfile";
import {
  assign_area,
  choose_experience,
  choose_intent,
  choose_material,
  choose_plugin_budget,
  choose_primary_daw,
  choose_secondary_daw,
  choose_stage,
  set_daw_count,
  type ProductionDawCount,
} from "./productionWizard";


export type ProductionView = "intro" | "wizard" | "result" | "plan";

export interface ProductionProfileWorkspaceProps {
  language: AppLanguage;
  projectName: string;
  initialProfile: ProductionProfileSnapshot | null;
  initialPlan?: ProductionPlanSnapshot | null;
  creativeBrief?: CreativeBriefDraft | null;
  hasCreativeDirection?: boolean;
  persistenceMode?: ProductionPersistenceMode;
  onSave?: (profile: ProductionProfileSnapshot) => Promise<unknown>;
  onSavePlan?: (plan: ProductionPlanSnapshot) => Promise<unknown>;
  onProfileChange?: (profile: ProductionProfileSnapshot | null) => void;
  onPlanChange?: (plan: ProductionPlanSnapshot | null) => void;
  onRequestSaveToProject?: () => void;
  /** The result gives way to the questions: what a caller offered to save of it is no longer shown. */
  onEditAnswers?: () => void;
  musicalInsightContext?: MusicalInsightContext | null;
  onStatusChange?: StatusReporter;
  /** The computer's platform for tool suggestions; read from the user agent when not given. */
  pluginPlatform?: PluginPlatform;
}

interface Flags {
  saving: boolean;
  profileSaved: boolean;
  profileError: boolean;
  planSaved: boolean;
  planError: boolean;
}

const draft_count = (draft: ProductionWizardDraft): ProductionDawCount => (draft.secondaryDawId !== null ? 2 : 1);

const silent: StatusReporter = () => undefined;

export function ProductionProfileWorkspace({
  language,
  projectName,
  initialProfile,
  initialPlan = null,
  creativeBrief = null,
  hasCreativeDirection = false,
  persistenceMode = "project",
  onSave,
  onSavePlan,
  onProfileChange,
  onPlanChange,
  onRequestSaveToProject,
  onEditAnswers,
  musicalInsightContext = null,
  onStatusChange = silent,
  pluginPlatform,
}: ProductionProfileWorkspaceProps) {
  const standalone = persistenceMode === "standalone";
  const [initial] = useState(() => {
    const plan = initialProfile && initialPlan && is_plan_current(initialPlan, initialProfile, creativeBrief) ? initialPlan : null;
    const draft = initialProfile ? profile_to_wizard_draft(initialProfile) : empty_wizard_draft();
    return { plan, draft };
  });
  const [draft, setDraft] = useState<ProductionWizardDraft>(initial.draft);
  const [dawCount, setDawCount] = useState<ProductionDawCount>(draft_count(initial.draft));
  const [stepIndex, setStepIndex] = useState(0);
  const [profile, setProfile] = useState<ProductionProfileSnapshot | null>(initialProfile);
  const [plan, setPlan] = useState<ProductionPlanSnapshot | null>(initial.plan);
  const [view, setView] = useState<ProductionView>(initial.plan ? "plan" : initialProfile ? "result" : "intro");
  const [flags, setFlags] = useState<Flags>({
    saving: false,
    profileSaved: initialProfile !== null,
    profileError: false,
    planSaved: initial.plan !== null,
    planError: false,
  });
  // A second press while a save runs is ignored, also before React has drawn the disabled button.
  const savingRef = useRef(false);
  const hasDirection = hasCreativeDirection || creativeBrief !== null;

  const start_fresh = (show: ProductionView) => {
    setDraft(empty_wizard_draft());
    setDawCount(1);
    setStepIndex(0);
    setProfile(null);
    setPlan(null);
    setFlags({ saving: false, profileSaved: false, profileError: false, planSaved: false, planError: false });
    onProfileChange?.(null);
    onPlanChange?.(null);
    setView(show);
  };

  const edit_answers = () => {
    if (profile) {
      const next = profile_to_wizard_draft(profile);
      setDraft(next);
      setDawCount(draft_count(next));
    }
    setStepIndex(0);
    setView("wizard");
    onEditAnswers?.();
  };

  const finish_wizard = () => {
    const finished = wizard_draft_to_profile(draft);
    setProfile(finished);
    setFlags({ saving: false, profileSaved: false, profileError: false, planSaved: false, planError: false });
    onProfileChange?.(finished);
    if (standalone) {
      const built = generate_production_plan(finished, creativeBrief);
      setPlan(built);
      setView("plan");
      onPlanChange?.(built);
    } else {
      setPlan(null);
      setView("result");
      onPlanChange?.(null);
    }
  };

  const save_profile = async () => {
    if (!profile || !onSave || savingRef.current) return;
    savingRef.current = true;
    setFlags((current) => ({ ...current, saving: true, profileError: false }));
    try {
      await onSave(profile);
      setFlags((current) => ({ ...current, saving: false, profileSaved: true }));
    } catch {
      setFlags((current) => ({ ...current, saving: false, profileError: true }));
    } finally {
      savingRef.current = false;
    }
  };

  const build_plan = () => {
    if (!profile || (!standalone && !flags.profileSaved)) return;
    const built = generate_production_plan(profile, creativeBrief);
    setPlan(built);
    setFlags((current) => ({ ...current, planSaved: false, planError: false }));
    setView("plan");
    onPlanChange?.(built);
  };

  const save_plan = async () => {
    if (!plan || !onSavePlan || savingRef.current) return;
    savingRef.current = true;
    setFlags((current) => ({ ...current, saving: true, planError: false }));
    try {
      await onSavePlan(plan);
      setFlags((current) => ({ ...current, saving: false, planSaved: true }));
    } catch {
      setFlags((current) => ({ ...current, saving: false, planError: true }));
    } finally {
      savingRef.current = false;
    }
  };

  const choose_cue = (selection: MusicalInsightSelection) => {
    if (!plan) return;
    const next = { ...plan, musicalInsight: { sourceHistoryEntryId: selection.sourceHistoryEntryId, styleCueId: selection.styleCueId } };
    setPlan(next);
    setFlags((current) => ({ ...current, planSaved: false, planError: false }));
    onPlanChange?.(next);
  };

  const changes: ProductionWizardChanges = {
    onIntentChange: (intent) => setDraft((current) => choose_intent(current, intent, dawCount)),
    onStageChange: (stage) => setDraft((current) => choose_stage(current, stage)),
    onDawModeChange: (mode) => {
      setDawCount(mode);
      setDraft((current) => set_daw_count(current, mode));
    },
    onPrimaryDawChange: (dawId) => setDraft((current) => choose_primary_daw(current, dawId, dawCount)),
    onSecondaryDawChange: (dawId) => setDraft((current) => choose_secondary_daw(current, dawId)),
    onAreaAssignment: (area, dawId) => setDraft((current) => assign_area(current, area, dawId)),
    onExperienceChange: (level) => setDraft((current) => choose_experience(current, level)),
    onMaterialChange: (material) => setDraft((current) => choose_material(current, material)),
    onPluginBudgetChange: (budget) => setDraft((current) => choose_plugin_budget(current, budget)),
  };

  const result = profile ? (
    <ProductionProfileResult
      language={language}
      profile={profile}
      hasCreativeDirection={hasDirection}
      persistenceMode={persistenceMode}
      isSaving={flags.saving}
      isSaved={flags.profileSaved}
      saveError={flags.profileError}
      onEdit={edit_answers}
      onRestart={() => start_fresh(standalone ? "intro" : "wizard")}
      onSave={() => void save_profile()}
      onBuildPlan={build_plan}
      onRequestSaveToProject={onRequestSaveToProject}
    />
  ) : null;

  switch (view) {
    case "intro":
      return <ProductionIntroCard language={language} hasCreativeDirection={hasDirection} onStart={() => start_fresh("wizard")} />;
    case "wizard":
      return (
        <ProductionWizardFrame
          language={language}
          projectName={projectName}
          draft={draft}
          dawCount={dawCount}
          stepIndex={stepIndex}
          changes={changes}
          onLeave={() => setView(profile ? "result" : "intro")}
          onStepChange={setStepIndex}
          onFinish={finish_wizard}
        />
      );
    case "result":
      return result;
    default:
      if (!profile) return null;
      if (!plan) return result;
      return (
        <ProductionPlanView
          language={language}
          plan={plan}
          persistenceMode={persistenceMode}
          isSaving={flags.saving}
          isSaved={flags.planSaved}
          saveError={flags.planError}
          onBack={() => (standalone ? edit_answers() : setView("result"))}
          onSave={() => void save_plan()}
          onRequestSaveToProject={onRequestSaveToProject}
          pluginPlatform={pluginPlatform}
          musicalInsightContext={musicalInsightContext}
          onMusicalInsightChange={choose_cue}
          onStatusChange={onStatusChange}
        />
      );
  }
}
