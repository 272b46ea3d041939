#include "shell/gtk/page_origin.h"

#include <gtest/gtest.h>

namespace sonvira::shell::gtk {
namespace {

struct Case {
  const char* what;
  const char* uri;
  const char* origin;
  const char* fetch_site;
  bool served;
};

TEST(PageOrigin, OnlyTheWindowsOwnPageIsServed) {
  const Case cases[] = {
      {"the page's navigation", "sonvira://localhost/index.html", nullptr, "none", true},
      {"a plain resource load", "sonvira://localhost/favicon.svg", nullptr, nullptr, true},
      {"a module script of the page", "sonvira://localhost/assets/index.js", "sonvira://localhost",
       "same-origin", true},
      {"a read by another origin", "sonvira://localhost/index.html", "https://example.com", nullptr, false},
      {"an opaque origin (a sandboxed frame)", "sonvira://localhost/index.html", "null", nullptr, false},
      {"the origin with a port", "sonvira://localhost/index.html", "sonvira://localhost:1", nullptr, false},
      {"a load another site started", "sonvira://localhost/favicon.svg", nullptr, "cross-site", false},
      {"a load of the same site", "sonvira://localhost/favicon.svg", nullptr, "same-site", false},
      {"another host", "sonvira://evil/index.html", nullptr, nullptr, false},
      {"another port", "sonvira://localhost:8080/index.html", nullptr, nullptr, false},
      {"user information", "sonvira://user@localhost/index.html", nullptr, nullptr, false},
      {"no address", nullptr, nullptr, nullptr, false},
      {"an address that is none", "not a uri", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scheme_request_from_own_page(c.uri, c.origin, c.fetch_site), c.served) << c.what;
  }
}

}  // namespace
}  // namespace sonvira::shell::gtk
