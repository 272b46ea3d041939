// The screen the interface opens on: five task cards, the way back to the latest work, and two flows that
// work before any project exists and whose result is saved into a project only when the user asks.
import { ArrowLeft, Clock } from "lucide-react";
import { lazy, Suspense, useCallback, useEffect, useRef, useState } from "react";
import { load_analysis_history } from "../api/history";
import { is_desktop_shell } from "../api/host";
import { load_track_projects } from "../api/projects";
import { translate } from "../i18n/translate";
import type { StartWorkspaceProps } from "../shell/screenProps";
import { UiButton, UiInlineStatus } from "../shell/kit";
import { answer_scope, useScreenAnswers } from "../shell/lateAnswers";
import { take_request } from "../shell/navigationRequests";
import type {
  AnalysisHistoryEntry,
  CreativeBriefDraft,
  ProductionPlanSnapshot,
  ProductionProfileSnapshot,
  TrackProject,
} from "../types/records";
import { StartActionCard } from "./StartActionCard";
import { StartContinueCard } from "./StartContinueCard";
import { StartSavePanel, type StartSavePanelTexts } from "./StartSavePanel";
import { StartSaveSuccess } from "./StartSaveSuccess";
import { pick_continue_target } from "./continueTarget";
import { save_to_project, type StartSaveContent, type StartSaveTarget } from "./saveToProject";
import { START_ACTIONS, type StartActionId } from "./startActions";
import { production_save_texts } from "./productionSaveTexts";

const CreativeDirectionWorkspace = lazy(() =>
  import("../creative/CreativeDirectionWorkspace").then((module) => ({ default: module.CreativeDirectionWorkspace })),
);
const ProductionProfileWorkspace = lazy(() =>
  import("../production/ProductionProfileWorkspace").then((module) => ({ default: module.ProductionProfileWorkspace })),
);

type StartView = "actions" | "direction" | "production";

export function StartWorkspace({
  language,
  directionRequest,
  productionRequest,
  resetRequest,
  onCheckTrack,
  onCompare,
  onTraining,
  onContinueCheck,
  onOpenProject,
}: StartWorkspaceProps) {
  const t = (key: Parameters<typeof translate>[1], values?: Parameters<typeof translate>[2]) => translate(language, key, values);
  const [view, setView] = useState<StartView>("actions");
  const [projects, setProjects] = useState<TrackProject[]>([]);
  const [history, setHistory] = useState<AnalysisHistoryEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadFailed, setLoadFailed] = useState(false);
  const [brief, setBrief] = useState<CreativeBriefDraft | null>(null);
  const [profile, setProfile] = useState<ProductionProfileSnapshot | null>(null);
  const [plan, setPlan] = useState<ProductionPlanSnapshot | null>(null);
  const [panelOpen, setPanelOpen] = useState(false);
  const [target, setTarget] = useState<StartSaveTarget>("existing");
  const [projectId, setProjectId] = useState("");
  const [newName, setNewName] = useState("");
  const [saving, setSaving] = useState(false);
  const [saveFailed, setSaveFailed] = useState(false);
  const [lastSaved, setLastSaved] = useState<TrackProject | null>(null);
  const savingRef = useRef(false);
  const answers = useScreenAnswers();
  // A card or the Back button that leaves the view would drop the focus with it: the next view takes it.
  const pendingFocus = useRef<"back" | StartActionId | null>(null);
  const backRef = useRef<HTMLButtonElement>(null);
  const gridRef = useRef<HTMLDivElement>(null);

  // Loaded once, when the screen mounts; outside the desktop shell there is nothing to load.
  useEffect(() => {
    if (!is_desktop_shell()) {
      setTarget("new");
      setLoading(false);
      return undefined;
    }
    const load = answer_scope();
    load.follow(
      Promise.all([load_track_projects(), load_analysis_history()]),
      ([loadedProjects, loadedHistory]) => {
        setProjects(loadedProjects);
        setHistory(loadedHistory);
        setProjectId(loadedProjects[0]?.id ?? "");
        setTarget(loadedProjects.length > 0 ? "existing" : "new");
        setLoading(false);
      },
      () => {
        setTarget("new");
        setLoadFailed(true);
        setLoading(false);
      },
    );
    return load.drop;
  }, []);

  const reset = useCallback(() => {
    setView("actions");
    setBrief(null);
    setProfile(null);
    setPlan(null);
    setPanelOpen(false);
    setSaveFailed(false);
    setLastSaved(null);
  }, []);

  // Opening a flow keeps the one on screen with its result; the other flow's result went with its view.
  const viewRef = useRef(view);
  viewRef.current = view;
  const openFlow = useCallback(
    (next: "direction" | "production") => {
      if (viewRef.current === next) return;
      reset();
      setView(next);
    },
    [reset],
  );

  useEffect(() => {
    if (take_request(resetRequest)) reset();
  }, [resetRequest, reset]);
  useEffect(() => {
    if (take_request(directionRequest)) openFlow("direction");
  }, [directionRequest, openFlow]);
  useEffect(() => {
    if (take_request(productionRequest)) openFlow("production");
  }, [productionRequest, openFlow]);

  // A new result replaces the kept one, and editing the answers hides it: the panel and the last save
  // belonged to the result shown before, so the panel never saves a result the user has changed away from.
  const resultChanged = useCallback(() => {
    setLastSaved(null);
    setPanelOpen(false);
  }, []);
  const onBriefChange = useCallback(
    (next: CreativeBriefDraft | null) => {
      setBrief(next);
      resultChanged();
    },
    [resultChanged],
  );
  const onProfileChange = useCallback(
    (next: ProductionProfileSnapshot | null) => {
      setProfile(next);
      resultChanged();
    },
    [resultChanged],
  );
  const onPlanChange = useCallback(
    (next: ProductionPlanSnapshot | null) => {
      setPlan(next);
      resultChanged();
    },
    [resultChanged],
  );

  const content: StartSaveContent | null =
    view === "direction" && brief
      ? { kind: "direction", brief }
      : view === "production" && profile
        ? { kind: "production", profile, plan }
        : null;
  const contentRef = useRef(content);
  contentRef.current = content;

  const requestSave = useCallback(() => {
    if (!contentRef.current) return;
    setPanelOpen(true);
    setSaveFailed(false);
    setLastSaved(null);
  }, []);

  const submit = () => {
    if (savingRef.current || !content) return;
    if (target === "existing" ? projectId === "" : newName.trim() === "") return;
    savingRef.current = true;
    setSaving(true);
    setSaveFailed(false);
    const saved = save_to_project({ target, projectId, newName, knownProjects: projects, content }).finally(() => {
      savingRef.current = false;
    });
    answers.follow(
      saved,
      ({ projects: answered, project }) => {
        setProjects(answered);
        setProjectId(project.id);
        setTarget("existing");
        setNewName("");
        setLastSaved(project);
        setPanelOpen(false);
        setSaving(false);
      },
      () => {
        setSaveFailed(true);
        setSaving(false);
      },
    );
  };

  useEffect(() => {
    const target = pendingFocus.current;
    pendingFocus.current = null;
    if (target === "back") backRef.current?.focus();
    else if (target) gridRef.current?.querySelector<HTMLElement>(`[data-action="${target}"]`)?.focus();
  }, [view]);

  const backToStart = () => {
    if (view !== "actions") pendingFocus.current = view;
    reset();
  };

  const choose = (id: StartActionId) => {
    if (id === "direction" || id === "production") {
      pendingFocus.current = "back";
      openFlow(id);
    } else if (id === "check") onCheckTrack();
    else if (id === "compare") onCompare();
    else onTraining();
  };

  if (view === "actions") {
    const continueTarget = pick_continue_target(projects, history);
    return (
      <section className="start-workspace" aria-label={t("home.aria")}>
        {/* The tour's first step points at the question and the five tasks together: its card keeps clear of both. */}
        <div className="start-overview" data-tour="start-actions">
          <header className="start-intro">
            {/* The eyebrow spells the name in syllables; a screen reader hears the one word instead. */}
            <span className="start-eyebrow">
              <span aria-hidden="true">{t("home.eyebrow")}</span>
              <span className="visually-hidden">Sonvira</span>
            </span>
            <h2>{t("home.title")}</h2>
            <p>{t("home.subtitle")}</p>
          </header>
          <div ref={gridRef} className="start-action-grid" role="group" aria-label={t("home.actionsAria")}>
            {START_ACTIONS.map((action, index) => (
              <StartActionCard key={action.id} action={action} index={index} language={language} onChoose={choose} />
            ))}
          </div>
        </div>
        <StartContinueCard
          language={language}
          loading={loading}
          loadFailed={loadFailed}
          target={continueTarget}
          onOpenProject={onOpenProject}
          onContinueCheck={onContinueCheck}
        />
      </section>
    );
  }

  const isDirection = view === "direction";
  const panelTexts: StartSavePanelTexts = isDirection
    ? { title: t("home.saveTitle"), body: t("home.saveBody"), action: t("home.saveAction"), error: t("home.saveError") }
    : production_save_texts(language, plan !== null);
  const header = (
    <header className="start-subview-header">
      <UiButton ref={backRef} variant="ghost" onClick={backToStart}>
        <ArrowLeft size={16} aria-hidden="true" focusable={false} />
        <span>{t("home.backToStart")}</span>
      </UiButton>
      <span className="start-session-note">
        <Clock size={15} aria-hidden="true" focusable={false} />
        <span>{t("home.sessionOnly")}</span>
      </span>
    </header>
  );

  return (
    <section
      className={`start-workspace ${isDirection ? "start-direction-view" : "start-production-view"}`}
      aria-label={t(isDirection ? "home.directionTitle" : "home.productionTitle")}
    >
      {header}
      <Suspense
        fallback={<UiInlineStatus tone="info">{t(isDirection ? "home.directionLoading" : "home.productionLoading")}</UiInlineStatus>}
      >
        {isDirection ? (
          <CreativeDirectionWorkspace
            language={language}
            projectName={t("home.untitledIdea")}
            initialBrief={null}
            persistenceMode="standalone"
            onBriefChange={onBriefChange}
            onRequestSaveToProject={requestSave}
            onEditAnswers={resultChanged}
          />
        ) : (
          <ProductionProfileWorkspace
            language={language}
            projectName={t("home.untitledIdea")}
            initialProfile={null}
            persistenceMode="standalone"
            onProfileChange={onProfileChange}
            onPlanChange={onPlanChange}
            onRequestSaveToProject={requestSave}
            onEditAnswers={resultChanged}
          />
        )}
      </Suspense>
      {panelOpen && content ? (
        <StartSavePanel
          language={language}
          texts={panelTexts}
          radioName={isDirection ? "save-target" : "production-save-target"}
          projects={projects}
          target={target}
          projectId={projectId}
          newName={newName}
          saving={saving}
          failed={saveFailed}
          onTargetChange={setTarget}
          onProjectChange={setProjectId}
          onNameChange={setNewName}
          onCancel={() => setPanelOpen(false)}
          onSubmit={submit}
        />
      ) : null}
      {lastSaved ? (
        <StartSaveSuccess
          language={language}
          project={lastSaved}
          onOpen={() => onOpenProject(lastSaved.id, isDirection ? "direction" : "production")}
        />
      ) : null}
    </section>
  );
}

export default StartWorkspace;
