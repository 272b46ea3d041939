#pragma once
// The interface's built files as the program carries them: Brotli-compressed, one entry per path.

#include <cstddef>
#include <span>
#include <string_view>

namespace sonvira::lib {

struct EmbeddedFile {
  std::string_view path;                      // "/index.html", "/assets/index-1a2b3c.js"
  std::span<const unsigned char> compressed;  // RFC 7932 stream
  std::size_t size = 0;                       // size once decompressed
};

// The table generated at build time from ui/dist; empty when the interface was not built.
std::span<const EmbeddedFile> embedded_ui_files();

}  // namespace sonvira::lib
