#include "library/ids.h"

#include <fmt/format.h>

namespace sonvira::library {

std::string element_id(std::string_view prefix, std::uint64_t now, std::uint64_t counter) {
  return fmt::format("{}{}-{}", prefix, now, counter);
}

}  // namespace sonvira::library
