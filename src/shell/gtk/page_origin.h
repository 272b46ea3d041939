#pragma once
// Which requests on the window's custom scheme come from the window's own page. The view only ever shows
// "sonvira://localhost/", but the scheme is registered for the whole web context, so the rule is checked
// on every request rather than assumed: the address must name that origin's host, and a request that
// names the page it comes from (`Origin`, and `Sec-Fetch-Site` where the engine sends it) must name that
// origin too. A request that names no page (the view's own navigation, a plain resource load) passes.

#include <string_view>

namespace sonvira::shell::gtk {

inline constexpr std::string_view kPageOrigin = "sonvira://localhost";

// `uri` is the request's address; `origin` and `fetch_site` are its header values, null when absent.
bool scheme_request_from_own_page(const char* uri, const char* origin, const char* fetch_site);

}  // namespace sonvira::shell::gtk
