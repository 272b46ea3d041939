// The picture of each creative direction, one JPEG per direction id. Kept apart from the catalog so
// that screens outside the lazily loaded creative module (the project tab, the start screen) can show
// the pictures without loading it. The files are painted by scripts/generate-direction-artwork.mjs.
import ambientCinematic from "../assets/directions/ambient-cinematic.jpg";
import drumBass from "../assets/directions/drum-bass.jpg";
import garageBass from "../assets/directions/garage-bass.jpg";
import hipHop from "../assets/directions/hip-hop.jpg";
import house from "../assets/directions/house.jpg";
import indieBedroom from "../assets/directions/indie-bedroom.jpg";
import lofiChill from "../assets/directions/lofi-chill.jpg";
import pop from "../assets/directions/pop.jpg";
import rnbSoul from "../assets/directions/rnb-soul.jpg";
import rockAlternative from "../assets/directions/rock-alternative.jpg";
import techno from "../assets/directions/techno.jpg";
import trapDrill from "../assets/directions/trap-drill.jpg";

export const DIRECTION_ARTWORK: Readonly<Record<string, string>> = {
  "hip-hop": hipHop,
  "trap-drill": trapDrill,
  pop,
  "rnb-soul": rnbSoul,
  house,
  techno,
  "drum-bass": drumBass,
  "garage-bass": garageBass,
  "rock-alternative": rockAlternative,
  "indie-bedroom": indieBedroom,
  "lofi-chill": lofiChill,
  "ambient-cinematic": ambientCinematic,
};

/** The picture's address for a direction id, or undefined for an id without a picture. */
export function direction_artwork_url(directionId: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(DIRECTION_ARTWORK, directionId) ? DIRECTION_ARTWORK[directionId] : undefined;
}
