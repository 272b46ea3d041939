#include "codec/enums.h"

namespace sonvira::codec {

std::string_view display_name(ProductionWorkflowArea area) {
  static constexpr auto kNames = std::to_array<std::string_view>(
      {"BeatProduction", "Arrangement", "VocalRecording", "VocalEditing", "Mixing", "Mastering", "Export"});
  static_assert(kNames.size() == variant_count<ProductionWorkflowArea>(), "one display name per area");
  return kNames[static_cast<std::size_t>(area)];
}

}  // namespace sonvira::codec
