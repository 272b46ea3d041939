import { defineFamily } from "../family";

// Analysis report texts. `report.unavailable` is the placeholder of a missing value in the HTML
// report; the report work adds the rest of its family here.
export const reportTexts = defineFamily({
  en: {
    "report.unavailable": "Not available",
  },
  ru: {
    "report.unavailable": "Нет данных",
  },
});
