#pragma once

// The delivery targets a check can be judged against, as far as the backend needs them: their ids. The
// targets are kept in one catalog file shared with the interface (ui/src/catalog/delivery_targets.json),
// embedded into the program at build time, so a target added there is one an imported history entry may
// name, with no list of ids kept here.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace sonvira::library {

// The target ids of a catalog text, in catalog order (group by group): an object whose "groups" list holds
// objects with a "targets" list of objects, each with a text "id".
std::expected<std::vector<std::string>, std::string> parse_delivery_target_ids(std::string_view json_text);

// The ids of the embedded catalog, read once. A catalog the build embedded that does not read gives no ids,
// so that no imported entry is taken on a broken list (the library tests read every id of the file).
const std::vector<std::string>& delivery_target_ids();

bool is_delivery_target_id(std::string_view id);

}  // namespace sonvira::library
