#include "library/delivery_targets.h"

#include <algorithm>

#include <fmt/format.h>

#include "codec/json_reader.h"
#include "codec/json_value.h"

namespace sonvira::library {
namespace {

// The shared catalog file as the build embedded it.
constexpr std::string_view kDeliveryTargetsJson =
#include "delivery_targets_json.inc"
    ;

const codec::JsonList* list_at(const codec::JsonValue& object, std::string_view key) {
  const codec::JsonValue* list = object.is_object() ? object.find(key) : nullptr;
  return list != nullptr && list->is_list() ? &list->as_list() : nullptr;
}

}  // namespace

std::expected<std::vector<std::string>, std::string> parse_delivery_target_ids(std::string_view json_text) {
  codec::JsonParseResult parsed = codec::parse_json(json_text);
  if (!parsed.ok) return std::unexpected(std::string("the delivery target catalog is not JSON"));
  const codec::JsonList* groups = list_at(parsed.value, "groups");
  if (groups == nullptr) return std::unexpected(std::string("the catalog has no list of groups"));
  std::vector<std::string> ids;
  for (std::size_t g = 0; g < groups->size(); ++g) {
    const codec::JsonList* targets = list_at((*groups)[g], "targets");
    if (targets == nullptr) return std::unexpected(fmt::format("group {} has no list of targets", g));
    for (const codec::JsonValue& target : *targets) {
      const codec::JsonValue* id = target.is_object() ? target.find("id") : nullptr;
      if (id == nullptr || !id->is_text()) {
        return std::unexpected(fmt::format("a target of group {} has no text id", g));
      }
      ids.push_back(id->as_text());
    }
  }
  return ids;
}

const std::vector<std::string>& delivery_target_ids() {
  static const std::vector<std::string> ids =
      parse_delivery_target_ids(kDeliveryTargetsJson).value_or(std::vector<std::string>{});
  return ids;
}

bool is_delivery_target_id(std::string_view id) {
  const std::vector<std::string>& ids = delivery_target_ids();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace sonvira::library
