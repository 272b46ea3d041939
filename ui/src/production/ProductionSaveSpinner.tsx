import { LoaderCircle } from "lucide-react";

/** The turning mark inside a save button while its save runs. */
export function ProductionSaveSpinner() {
  return <LoaderCircle size={16} className="production-save-spinner" aria-hidden="true" />;
}
