// How the work moves between the DAWs of a profile: the route of required areas with their owners, the
// segments of one DAW, and the runs (the transfers between segments, then the final delivery).
import type { ProductionDawId, ProductionProfileSnapshot, ProductionWorkflowArea } from "../types/records";
import { required_workflow_areas } from "./productionOptions";
import { production_profile_problems } from "./productionProfile";

export interface HandoffRouteItem {
  area: ProductionWorkflowArea;
  dawId: ProductionDawId;
}

export interface HandoffSegment {
  dawId: ProductionDawId;
  areas: ProductionWorkflowArea[];
}

export interface HandoffRun {
  id: string;
  kind: "transfer" | "delivery";
  sourceDawId: ProductionDawId;
  destinationDawId: ProductionDawId | null;
  afterArea: ProductionWorkflowArea;
  beforeArea: ProductionWorkflowArea | null;
}

export interface HandoffRoute {
  route: HandoffRouteItem[];
  segments: HandoffSegment[];
  runs: HandoffRun[];
}

export function build_handoff_route(profile: ProductionProfileSnapshot): HandoffRoute {
  const problems = production_profile_problems(profile);
  if (problems.length > 0) throw new Error(`Invalid production profile: ${problems.join("; ")}`);

  const owners = new Map<ProductionWorkflowArea, ProductionDawId>();
  for (const assignment of profile.workflowSplit.assignments) {
    for (const area of assignment.areas) owners.set(area, assignment.dawId);
  }
  const route = required_workflow_areas(profile.projectIntent).map((area) => {
    const dawId = owners.get(area);
    if (!dawId) throw new Error(`Workflow area ${area} has no DAW assignment.`);
    return { area, dawId };
  });

  const segments: HandoffSegment[] = [];
  for (const item of route) {
    const last = segments[segments.length - 1];
    if (last && last.dawId === item.dawId) last.areas.push(item.area);
    else segments.push({ dawId: item.dawId, areas: [item.area] });
  }

  const runs: HandoffRun[] = [];
  for (let i = 1; i < segments.length; i += 1) {
    const source = segments[i - 1];
    const destination = segments[i];
    runs.push({
      id: `transfer-${i}-${source.dawId}-${destination.dawId}`,
      kind: "transfer",
      sourceDawId: source.dawId,
      destinationDawId: destination.dawId,
      afterArea: source.areas[source.areas.length - 1],
      beforeArea: destination.areas[0],
    });
  }
  const delivery = route.find((item) => item.area === "export") ?? route[route.length - 1];
  runs.push({
    id: `delivery-${delivery.dawId}`,
    kind: "delivery",
    sourceDawId: delivery.dawId,
    destinationDawId: null,
    afterArea: delivery.area,
    beforeArea: null,
  });
  return { route, segments, runs };
}
