#pragma once
// Serving the embedded interface: the lookup with its fallbacks, decompression and content types.
// Both shells answer their page requests through this one function, so they serve the same bytes.

#include <expected>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/ui_files.h"

namespace sonvira::lib {

struct UiAsset {
  std::string path;       // the map path that answered (after the fallbacks)
  std::string mime_type;  // for the Content-Type header
  std::string body;       // decompressed bytes
};

// Finds the file for a request path (query and fragment ignored) in `files`; a path that is not in the map is
// answered by the first of: the path with ".html", the path with "/index.html", and "/index.html".
// Fails only when not even "/index.html" exists or a stored stream does not decompress to its recorded size.
std::expected<UiAsset, std::string> load_ui_asset(std::span<const EmbeddedFile> files,
                                                  std::string_view request_path);

// The content type for a path, by its extension.
std::string_view mime_type_for(std::string_view path);

// Decompresses one embedded file.
std::expected<std::string, std::string> decompress_ui_file(const EmbeddedFile& file);

struct HeaderField {
  std::string_view name;
  std::string value;
};

// One answer to a page request, exactly as both shells send it. The header set is complete: a shell adds
// nothing and drops nothing, so the window and the loopback shell cannot drift apart in the type, the policy
// or the caching of what they serve.
struct UiResponse {
  int status = 200;
  std::string path;  // the map path that answered; empty for an error answer
  std::vector<HeaderField> headers;
  std::string body;
  // The stored bytes, sent in place of `body` when not empty (they last as long as the program).
  std::span<const unsigned char> stored;
  // The decompressed bytes shared with every other answer of the same file, sent in place of `body` when set.
  std::shared_ptr<const std::string> shared;

  std::string_view content_type() const;
};

// The headers of every page answer: its content type, the page's policy, no type sniffing, no caching.
std::vector<HeaderField> ui_response_headers(std::string_view content_type, std::string_view policy);

// Answers a page request from `files`: the asset with its headers, or a plain-text 404 (nothing to serve) or
// 500 (a damaged stream) carrying the same header set.
UiResponse serve_ui_request(std::span<const EmbeddedFile> files, std::string_view request_path,
                            std::string_view policy);

// The embedded files decompressed, each once, on its first use, and then kept and shared by every answer that
// sends it: however many answers carry a file at a time, it is held decompressed once. A stream that does not
// decompress is not kept (each answer says so again).
class DecompressedUiFiles {
 public:
  explicit DecompressedUiFiles(std::span<const EmbeddedFile> files);

  std::span<const EmbeddedFile> files() const { return files_; }
  // The decompressed bytes of `file`, one of `files()`.
  std::expected<std::shared_ptr<const std::string>, std::string> bytes(const EmbeddedFile& file);
  // How many files have been decompressed so far.
  std::size_t decompressed_count() const;

 private:
  std::span<const EmbeddedFile> files_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const std::string>> bytes_;  // by the file's place in `files_`
};

// The same answer for a client that names the codings it takes: when it takes brotli, the file goes out as
// it is stored (`stored`, with "Content-Encoding: br"), else decompressed, the one copy `files` keeps
// (`shared`); either way with "Vary: Accept-Encoding". Nothing is compressed here.
UiResponse serve_ui_request_as_stored(DecompressedUiFiles& files, std::string_view request_path,
                                      std::string_view policy, bool takes_brotli);

// Percent-decodes a URL path; a malformed escape is kept as written.
std::string percent_decode(std::string_view text);

}  // namespace sonvira::lib
