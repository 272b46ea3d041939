#include "commands/outside_pages.h"

#include <fmt/format.h>

#include "codec/enum_codec.h"
#include "codec/json_reader.h"
#include "commands/path_text.h"
#include "platform/file_system.h"
#include "store/unicode_text.h"

namespace sonvira::commands {
namespace {

// The shared host file as the build embedded it.
constexpr std::string_view kOutsideHostsJson =
#include "outside_hosts_json.inc"
    ;

constexpr std::string_view kHttpsScheme = "https://";

std::expected<std::vector<std::string>, std::string> text_list(const codec::JsonValue& root,
                                                               std::string_view key) {
  const codec::JsonValue* list = root.find(key);
  if (list == nullptr || !list->is_list()) return std::unexpected(fmt::format("{} is not a list", key));
  std::vector<std::string> out;
  for (const codec::JsonValue& item : list->as_list()) {
    if (!item.is_text()) return std::unexpected(fmt::format("{} holds a value that is not a text", key));
    out.push_back(item.as_text());
  }
  return out;
}

// Characters that never appear in a link we hand over: the shell or browser could read them as something
// other than part of the address (quotes, angle brackets, the backslash that some parsers turn into "/").
bool is_refused_url_byte(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::expected<OutsideHosts, std::string> parse_outside_hosts(std::string_view json_text) {
  codec::JsonParseResult parsed = codec::parse_json(json_text);
  if (!parsed.ok || !parsed.value.is_object())
    return std::unexpected(std::string("host file is not an object"));
  OutsideHosts hosts;
  auto manuals = text_list(parsed.value, "dawManualHosts");
  if (!manuals) return std::unexpected(manuals.error());
  auto plugins = text_list(parsed.value, "pluginProductHosts");
  if (!plugins) return std::unexpected(plugins.error());
  hosts.daw_manual_hosts = std::move(*manuals);
  hosts.plugin_product_hosts = std::move(*plugins);
  const codec::JsonValue* search = parsed.value.find("referenceSearchHosts");
  if (search == nullptr || !search->is_object()) {
    return std::unexpected(std::string("referenceSearchHosts is not an object"));
  }
  for (auto platform :
       {codec::CreativeReferencePlatform::YandexMusic, codec::CreativeReferencePlatform::Spotify,
        codec::CreativeReferencePlatform::AppleMusic, codec::CreativeReferencePlatform::YoutubeMusic}) {
    const std::string_view wire = codec::wire_string(platform);
    const codec::JsonValue* host = search->find(wire);
    if (host == nullptr || !host->is_text()) {
      return std::unexpected(fmt::format("referenceSearchHosts has no host for {}", wire));
    }
    hosts.reference_search_hosts.push_back(host->as_text());
  }
  return hosts;
}

const OutsideHosts& outside_hosts() {
  // A broken host file admits nothing; its own test keeps it readable.
  static const OutsideHosts kHosts = parse_outside_hosts(kOutsideHostsJson).value_or(OutsideHosts{});
  return kHosts;
}

std::expected<void, std::string> check_outside_link(std::string_view url_text,
                                                    std::span<const std::string> hosts,
                                                    std::string_view label) {
  const std::string_view url = store::trim_white_space(url_text);
  if (url.size() < kHttpsScheme.size() || url.substr(0, kHttpsScheme.size()) != kHttpsScheme) {
    return std::unexpected(fmt::format("{} must use HTTPS.", label));
  }
  const std::string_view rest = url.substr(kHttpsScheme.size());
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos)
    return std::unexpected(fmt::format("{} must include an official path.", label));
  const std::string_view host = rest.substr(0, slash);
  const auto not_allowed = [&] { return std::unexpected(fmt::format("{} is not allowlisted.", label)); };
  if (host.find('@') != std::string_view::npos || host.find(':') != std::string_view::npos)
    return not_allowed();
  if (slash + 1 == rest.size()) return not_allowed();
  for (char c : url) {
    if (is_refused_url_byte(static_cast<unsigned char>(c))) return not_allowed();
  }
  for (const std::string& entry : hosts) {
    if (entry == host) return {};
  }
  return not_allowed();
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string reference_search_url(codec::CreativeReferencePlatform platform, std::string_view query) {
  std::string_view path_and_query;
  switch (platform) {
    case codec::CreativeReferencePlatform::YandexMusic:
      path_and_query = "/search?text=";
      break;
    case codec::CreativeReferencePlatform::Spotify:
      path_and_query = "/search/";
      break;
    case codec::CreativeReferencePlatform::AppleMusic:
      path_and_query = "/us/search?term=";
      break;
    case codec::CreativeReferencePlatform::YoutubeMusic:
      path_and_query = "/search?q=";
      break;
  }
  const auto& hosts = outside_hosts().reference_search_hosts;
  const auto index = static_cast<std::size_t>(platform);
  const std::string_view host = index < hosts.size() ? std::string_view(hosts[index]) : std::string_view();
  return fmt::format("{}{}{}{}", kHttpsScheme, host, path_and_query, percent_encode(query));
}

std::expected<void, std::string> open_outside_page(AppHandle& app, const std::string& url,
                                                   std::string_view label) {
  if (app.launcher == nullptr)
    return std::unexpected(fmt::format("Could not open {}: no launcher is available", label));
  auto opened = app.launcher->open_url(url);
  if (!opened) return std::unexpected(fmt::format("Could not open {}: {}", label, opened.error()));
  return {};
}

std::expected<void, std::string> open_daw_manual(AppHandle& app, std::string_view source_url) {
  const std::string url(store::trim_white_space(source_url));
  if (auto checked = check_outside_link(url, outside_hosts().daw_manual_hosts, kDawManualUrlLabel);
      !checked) {
    return checked;
  }
  return open_outside_page(app, url, kDawManualPageLabel);
}

std::expected<void, std::string> open_plugin_product_page(AppHandle& app, std::string_view product_url) {
  const std::string url(store::trim_white_space(product_url));
  if (auto checked = check_outside_link(url, outside_hosts().plugin_product_hosts, kPluginProductUrlLabel);
      !checked) {
    return checked;
  }
  return open_outside_page(app, url, kPluginProductPageLabel);
}

std::expected<void, std::string> open_creative_reference_search(AppHandle& app,
                                                                codec::CreativeReferencePlatform platform,
                                                                std::string_view search_query) {
  const std::string_view query = store::trim_white_space(search_query);
  if (query.empty()) return std::unexpected(std::string("Reference search query is empty."));
  if (store::count_characters(query) > kReferenceSearchMaxCharacters) {
    return std::unexpected(fmt::format("Reference search query is too long. Maximum: {} characters.",
                                       kReferenceSearchMaxCharacters));
  }
  return open_outside_page(app, reference_search_url(platform, query), kBrowserLabel);
}

std::expected<void, std::string> reveal_in_finder(AppHandle& app, std::string_view path_text) {
  const std::string path(store::trim_white_space(path_text));
  const auto unavailable = [&] {
    return std::unexpected(fmt::format("File is unavailable or was moved: {}", path));
  };
  if (path.empty() || names_no_file(path)) return unavailable();
  auto metadata = platform::system_file_system().metadata(path);
  if (!metadata || metadata->kind != platform::FileKind::regular) return unavailable();
  if (app.launcher == nullptr)
    return std::unexpected(std::string("Could not open File Explorer: no launcher is available"));
  auto revealed = app.launcher->reveal_path(path);
  if (!revealed) return std::unexpected(fmt::format("Could not open File Explorer: {}", revealed.error()));
  return {};
}

}  // namespace sonvira::commands
