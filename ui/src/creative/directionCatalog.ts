// The shipped direction catalog: twelve directions in catalog order, the order later tie-breaks use.
import type { CreativeDirectionCatalog as CreativeDirectionCatalogShape, CreativeDirectionProfile } from "./catalogTypes";
import { ambientCinematic } from "./directions/ambientCinematic";
import { drumBass } from "./directions/drumBass";
import { garageBass } from "./directions/garageBass";
import { hipHop } from "./directions/hipHop";
import { house } from "./directions/house";
import { indieBedroom } from "./directions/indieBedroom";
import { lofiChill } from "./directions/lofiChill";
import { pop } from "./directions/pop";
import { rnbSoul } from "./directions/rnbSoul";
import { rockAlternative } from "./directions/rockAlternative";
import { techno } from "./directions/techno";
import { trapDrill } from "./directions/trapDrill";

/** The catalog's shape under the constant's name, so that one import names both. */
export type CreativeDirectionCatalog = CreativeDirectionCatalogShape;

export const CreativeDirectionCatalog: CreativeDirectionCatalogShape = {
  catalogVersion: 1,
  status: "published",
  directions: [
    hipHop,
    trapDrill,
    pop,
    rnbSoul,
    house,
    techno,
    drumBass,
    garageBass,
    rockAlternative,
    indieBedroom,
    lofiChill,
    ambientCinematic,
  ],
};

/** The direction with this id, or null. */
export function find_creative_direction(
  id: string,
  catalog: CreativeDirectionCatalogShape = CreativeDirectionCatalog,
): CreativeDirectionProfile | null {
  return catalog.directions.find((direction) => direction.id === id) ?? null;
}
