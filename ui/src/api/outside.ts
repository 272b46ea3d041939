import type { CreativeReferencePlatform } from "../catalog/outsideHosts";
import { invoke_command } from "./host";

// Outside pages opened in the user's browser. The backend opens only https addresses on its allow-lists
// and rejects everything else; each call resolves once the page was handed to the system browser.

export function open_daw_manual(sourceUrl: string): Promise<void> {
  return invoke_command<unknown>("open_daw_manual", { sourceUrl }).then(() => undefined);
}

export function open_plugin_product_page(productUrl: string): Promise<void> {
  return invoke_command<unknown>("open_plugin_product_page", { productUrl }).then(() => undefined);
}

/** Asks the backend to open the service's search page for the text in the user's browser. */
export function open_creative_reference_search(platform: CreativeReferencePlatform, searchQuery: string): Promise<void> {
  return invoke_command<unknown>("open_creative_reference_search", { platform, searchQuery }).then(() => undefined);
}
