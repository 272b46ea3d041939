#include "codec/enums.h"

namespace sonvira::codec {

std::string_view display_name(ProductionWorkflowArea area) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "BeatProduction", "Arrangement", "VocalRecording", "VocalEditing", "Mixing", "Mastering", "Export"};
  return kNames[static_cast<std::size_t>(area)];
}

}  // namespace sonvira::codec
