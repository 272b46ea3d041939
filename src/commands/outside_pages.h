#pragma once
// Outside pages and the file manager: the checks that decide what may leave the program, and the hand-over
// to the shell's launcher. The launcher starts the browser or the file manager without waiting for it, so a
// page command never holds up the window.
//
// The host lists are kept in one file shared with the interface's catalogs
// (ui/src/catalog/outside_hosts.json) and embedded into the program at build time, so a link the interface
// shows and the list that admits it cannot drift apart.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/enums.h"
#include "commands/app_context.h"

namespace sonvira::commands {

struct OutsideHosts {
  std::vector<std::string> daw_manual_hosts;
  std::vector<std::string> plugin_product_hosts;
  // Indexed by CreativeReferencePlatform.
  std::vector<std::string> reference_search_hosts;
};

// The lists of the embedded host file, read once.
const OutsideHosts& outside_hosts();
// Reads a host file's text; fails when a list is missing or holds something other than texts.
std::expected<OutsideHosts, std::string> parse_outside_hosts(std::string_view json_text);

inline constexpr std::string_view kDawManualUrlLabel = "DAW manual URL";
inline constexpr std::string_view kDawManualPageLabel = "DAW manual";
inline constexpr std::string_view kPluginProductUrlLabel = "Plugin product URL";
inline constexpr std::string_view kPluginProductPageLabel = "plugin product page";
inline constexpr std::string_view kBrowserLabel = "browser";
inline constexpr std::size_t kReferenceSearchMaxCharacters = 200;

// Passes an HTTPS URL with a path whose host is exactly an entry of the list. Refusals: "{label} must use
// HTTPS.", "{label} must include an official path.", "{label} is not allowlisted." (user information, a
// port, an empty path, or any character outside printable ASCII, a blank, or one of " < > \ ^ ` { | }).
std::expected<void, std::string> check_outside_link(std::string_view url, std::span<const std::string> hosts,
                                                    std::string_view label);

// Percent-encodes every byte of the UTF-8 text except A-Z, a-z, 0-9 and - . _ ~ (a blank becomes %20).
std::string percent_encode(std::string_view text);

// The search URL of a platform for an already checked query text.
std::string reference_search_url(codec::CreativeReferencePlatform platform, std::string_view query);

// Hands the URL to the launcher. "Could not open {label}: {error}" when it cannot be handed over.
std::expected<void, std::string> open_outside_page(AppHandle& app, const std::string& url,
                                                   std::string_view label);

// The bodies of the four commands.
std::expected<void, std::string> open_daw_manual(AppHandle& app, std::string_view source_url);
std::expected<void, std::string> open_plugin_product_page(AppHandle& app, std::string_view product_url);
std::expected<void, std::string> open_creative_reference_search(AppHandle& app,
                                                                codec::CreativeReferencePlatform platform,
                                                                std::string_view search_query);
// Shows an existing regular file in the file manager: "File is unavailable or was moved: {path}" otherwise;
// "Could not open File Explorer: {error}" when the launcher cannot start.
std::expected<void, std::string> reveal_in_finder(AppHandle& app, std::string_view path);

}  // namespace sonvira::commands
