#pragma once

#include <cstdint>

namespace sonvira::codec {

// The layout version of the store file that the program writes: an older store is upgraded to it, a newer
// one refused.
inline constexpr std::uint32_t kCurrentSchemaVersion = 10;

}  // namespace sonvira::codec
