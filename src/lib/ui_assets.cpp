#include "lib/ui_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

namespace sonvira::lib {
namespace {

const EmbeddedFile* find_exact(std::span<const EmbeddedFile> files, std::string_view path) {
  auto it = std::find_if(files.begin(), files.end(), [&](const EmbeddedFile& f) { return f.path == path; });
  return it == files.end() ? nullptr : &*it;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file that answers a request path, after the fallbacks; null when not even "/index.html" exists.
const EmbeddedFile* find_ui_file(std::span<const EmbeddedFile> files, std::string_view request_path) {
  std::string_view raw = request_path.substr(0, request_path.find_first_of("?#"));
  std::string path = percent_decode(raw);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/") path.clear();

  const EmbeddedFile* file = path.empty() ? nullptr : find_exact(files, path);
  if (file == nullptr) file = find_exact(files, path + ".html");
  if (file == nullptr) file = find_exact(files, path + "/index.html");
  if (file == nullptr) file = find_exact(files, "/index.html");
  return file;
}

constexpr std::string_view kNotBuilt = "the interface files are not part of this build";

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_digit(text[i + 1]);
      int lo = hex_digit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [ext, type] : kTypes) {
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return type;
  }
  return "application/octet-stream";
}

std::expected<std::string, std::string> decompress_ui_file(const EmbeddedFile& file) {
  std::string out(file.size, '\0');
  std::size_t decoded = out.size();
  auto result = BrotliDecoderDecompress(file.compressed.size(), file.compressed.data(), &decoded,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.size) {
    return std::unexpected(fmt::format("embedded file {} is damaged", file.path));
  }
  return out;
}

std::expected<UiAsset, std::string> load_ui_asset(std::span<const EmbeddedFile> files,
                                                  std::string_view request_path) {
  const EmbeddedFile* file = find_ui_file(files, request_path);
  if (file == nullptr) return std::unexpected(std::string(kNotBuilt));
  auto body = decompress_ui_file(*file);
  if (!body) return std::unexpected(body.error());
  return UiAsset{std::string(file->path), std::string(mime_type_for(file->path)), std::move(*body)};
}

std::string_view UiResponse::content_type() const {
  for (const HeaderField& field : headers) {
    if (field.name == "Content-Type") return field.value;
  }
  return {};
}

std::vector<HeaderField> ui_response_headers(std::string_view content_type, std::string_view policy) {
  return {
      {"Content-Type", std::string(content_type)},
      {"Content-Security-Policy", std::string(policy)},
      {"X-Content-Type-Options", "nosniff"},
      {"Cache-Control", "no-store"},
  };
}

namespace {

UiResponse error_answer(int status, std::string text, std::string_view policy) {
  return UiResponse{status, {}, ui_response_headers(mime_type_for(".txt"), policy), std::move(text), {}, {}};
}

// The answer for `file` with its headers and no body yet.
UiResponse file_answer(const EmbeddedFile& file, std::string_view policy) {
  return UiResponse{
      200, std::string(file.path), ui_response_headers(mime_type_for(file.path), policy), {}, {}, {}};
}

}  // namespace

UiResponse serve_ui_request(std::span<const EmbeddedFile> files, std::string_view request_path,
                            std::string_view policy) {
  const EmbeddedFile* file = find_ui_file(files, request_path);
  if (file == nullptr) return error_answer(404, std::string(kNotBuilt), policy);
  auto body = decompress_ui_file(*file);
  if (!body) return error_answer(500, std::move(body.error()), policy);
  UiResponse answer = file_answer(*file, policy);
  answer.body = std::move(*body);
  return answer;
}

DecompressedUiFiles::DecompressedUiFiles(std::span<const EmbeddedFile> files)
    : files_(files), bytes_(files.size()) {}

std::expected<std::shared_ptr<const std::string>, std::string> DecompressedUiFiles::bytes(
    const EmbeddedFile& file) {
  const auto index = static_cast<std::size_t>(&file - files_.data());
  // Held while a file is decompressed, so that answers asking for it at once wait for the one copy rather
  // than each making its own.
  std::lock_guard lock(mutex_);
  if (bytes_[index]) return bytes_[index];
  auto body = decompress_ui_file(file);
  if (!body) return std::unexpected(std::move(body.error()));
  bytes_[index] = std::make_shared<const std::string>(std::move(*body));
  return bytes_[index];
}

std::size_t DecompressedUiFiles::decompressed_count() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(bytes_.begin(), bytes_.end(), [](const auto& kept) { return kept != nullptr; }));
}

UiResponse serve_ui_request_as_stored(DecompressedUiFiles& files, std::string_view request_path,
                                      std::string_view policy, bool takes_brotli) {
  const EmbeddedFile* file = find_ui_file(files.files(), request_path);
  UiResponse answer;
  if (file == nullptr) {
    answer = error_answer(404, std::string(kNotBuilt), policy);
  } else if (takes_brotli) {
    answer = file_answer(*file, policy);
    answer.stored = file->compressed;
    answer.headers.push_back({"Content-Encoding", "br"});
  } else if (auto bytes = files.bytes(*file)) {
    answer = file_answer(*file, policy);
    answer.shared = std::move(*bytes);
  } else {
    answer = error_answer(500, std::move(bytes.error()), policy);
  }
  answer.headers.push_back({"Vary", "Accept-Encoding"});
  return answer;
}

}  // namespace sonvira::lib
