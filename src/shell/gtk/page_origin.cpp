/*
 * Checks a request's address first and its header values second; each check can only refuse, so a
 * null header leaves the address's verdict standing.
 */
#include "shell/gtk/page_origin.h"

#include <glib.h>

namespace sonvira::shell::gtk {

bool scheme_request_from_own_page(const char* uri, const char* origin, const char* fetch_site) {
  if (uri == nullptr) return false;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return false;
  const bool own_address = g_strcmp0(g_uri_get_scheme(parsed), "sonvira") == 0 &&
                           g_strcmp0(g_uri_get_host(parsed), "localhost") == 0 &&
                           g_uri_get_port(parsed) == -1 && g_uri_get_userinfo(parsed) == nullptr;
  g_uri_unref(parsed);
  if (!own_address) return false;
  if (origin != nullptr && std::string_view(origin) != kPageOrigin) return false;
  if (fetch_site != nullptr) {
    const std::string_view site(fetch_site);
    if (site != "same-origin" && site != "none") return false;
  }
  return true;
}

}  // namespace sonvira::shell::gtk
