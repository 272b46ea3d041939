import { defineFamily } from "../family";

// Project texts. The shell announces hand-overs to the projects screen with these; the projects
// screen adds the rest of its family here.
export const projectsTexts = defineFamily({
  en: {
    "projects.addToProject": "Add to Project",
    "projects.openingCompare": "Opening the project version in Compare",
  },
  ru: {
    "projects.addToProject": "Добавить в проект",
    "projects.openingCompare": "Версия проекта открывается в сравнении",
  },
});
