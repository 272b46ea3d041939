import {
  AudioLines,
  AudioWaveform,
  BookOpen,
  CloudMoon,
  CloudRain,
  Coffee,
  Disc3,
  Drama,
  Drum,
  Flame,
  Grid3x3,
  Guitar,
  Headphones,
  Heart,
  KeyboardMusic,
  MessageCircle,
  MessageSquareText,
  Moon,
  Music,
  Music2,
  PanelsTopLeft,
  PartyPopper,
  Piano,
  RadioTower,
  Scissors,
  SlidersHorizontal,
  Smartphone,
  Sparkles,
  Speaker,
  Sunrise,
  Swords,
  TriangleAlert,
  Users,
  VolumeX,
  Waves,
  type LucideIcon,
} from "lucide-react";
import type { CreativeFacetId } from "./catalogTypes";
import { GROOVE_PATTERNS, rhythm_cells } from "./groovePreview";

const ICONS: Readonly<Record<string, LucideIcon>> = {
  "moods:uplifting": Sunrise,
  "moods:melancholic": CloudRain,
  "moods:dark": Moon,
  "moods:warm": Flame,
  "moods:dreamy": CloudMoon,
  "moods:aggressive": Swords,
  "moods:intimate": Heart,
  "moods:playful": PartyPopper,
  "moods:tense": TriangleAlert,
  "moods:calm": Waves,
  "vocals:instrumental": VolumeX,
  "vocals:melodic": AudioLines,
  "vocals:rap": MessageCircle,
  "vocals:spoken": MessageSquareText,
  "vocals:chopped": Scissors,
  "vocals:choir": Users,
  "instruments:808": Speaker,
  "instruments:synth-bass": SlidersHorizontal,
  "instruments:live-bass": Music2,
  "instruments:electronic-drums": Grid3x3,
  "instruments:acoustic-drums": Drum,
  "instruments:samples": AudioWaveform,
  "instruments:synths": KeyboardMusic,
  "instruments:piano-keys": Piano,
  "instruments:guitars": Guitar,
  "instruments:strings": Music,
  "instruments:pads": PanelsTopLeft,
  "instruments:found-sound": RadioTower,
  "contexts:headphones": Headphones,
  "contexts:club": Disc3,
  "contexts:short-video": Smartphone,
  "contexts:live": Drama,
  "contexts:background": Coffee,
  "contexts:focused-listening": BookOpen,
};

const LEVELS: Readonly<Record<string, number>> = { low: 1, medium: 2, high: 3, sparse: 1, balanced: 2, dense: 3 };

/** The small decorative picture beside an answer option. */
export function CreativeOptionGraphic({ facet, optionId }: { facet: CreativeFacetId; optionId: string }) {
  if (facet === "grooves" && GROOVE_PATTERNS[optionId]) {
    return (
      <span className="creative-option-graphic creative-rhythm-steps" aria-hidden="true">
        {rhythm_cells(GROOVE_PATTERNS[optionId]).map((hit, step) => (
          <span key={step} data-hit={hit} />
        ))}
      </span>
    );
  }
  if (facet === "energies" || facet === "densities") {
    const active = LEVELS[optionId] ?? 0;
    const shape = facet === "energies" ? "creative-energy-bars" : "creative-density-layers";
    return (
      <span className={`creative-option-graphic ${shape}`} aria-hidden="true">
        {[1, 2, 3].map((level) => (
          <span key={level} data-active={level <= active} />
        ))}
      </span>
    );
  }
  const Icon = ICONS[`${facet}:${optionId}`] ?? Sparkles;
  return (
    <span className="creative-option-graphic" data-facet={facet} data-option={optionId} aria-hidden="true">
      <Icon size={21} />
    </span>
  );
}
