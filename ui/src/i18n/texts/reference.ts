import { defineFamily } from "../family";

// Compare player texts. The shell and `slot_label` need the two slot names; the Compare screen
// adds the rest of its family here.
export const referenceTexts = defineFamily({
  en: {
    "reference.trackA": "Your Track",
    "reference.referenceB": "Reference",
  },
  ru: {
    "reference.trackA": "Ваш трек",
    "reference.referenceB": "Референс",
  },
});
