#include "commands/app_context.h"

#include "store/app_data_dir.h"

namespace sonvira::commands {

std::expected<std::filesystem::path, std::string> default_app_data_dir() {
  auto folder = store::resolve_app_data_dir();
  if (!folder) return std::unexpected(std::move(folder.error()));
  return std::filesystem::path(*folder);
}

}  // namespace sonvira::commands
