/*
 * Pins the desktop configuration to literal values, so a change to the window, the content policy
 * or the permissions has to be made here as well. Each test builds its own configuration and
 * asserts that the build succeeded before dereferencing the result. The theme test also passes the
 * configuration's files and policy to serve_ui_request, so it compares the window with the page as
 * served.
 */
#include "lib/app_config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "lib/ui_assets.h"

namespace sonvira::lib {
namespace {

TEST(AppConfig, WindowAndIdentityAreFixed) {
  auto config = build_app_config();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->identity.product_name, "Sonvira");
  EXPECT_EQ(config->identity.identifier, "com.sonvira.desktop");
  EXPECT_EQ(config->identity.version, "1.0.0");
  const WindowConfig& w = config->window;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Sonvira");
  EXPECT_EQ(w.width, 1120);
  EXPECT_EQ(w.height, 720);
  EXPECT_EQ(w.min_width, 900);
  EXPECT_EQ(w.min_height, 600);
  EXPECT_TRUE(w.center);
  EXPECT_TRUE(w.resizable);
  EXPECT_TRUE(w.decorations);
  EXPECT_TRUE(w.drag_drop_enabled);
  EXPECT_FALSE(w.fullscreen);
  EXPECT_FALSE(w.zoom_hotkeys_enabled);
}

// The window paints its background before the page does; a colour other than the page's own would show as
// a flash of another colour at start.
TEST(AppConfig, WindowBackgroundIsThePagesThemeColour) {
  auto config = build_app_config();
  ASSERT_TRUE(config);
  UiResponse page = serve_ui_request(config->files, "/index.html", config->content_security_policy);
  ASSERT_EQ(page.status, 200);
  const std::string marker = "name=\"theme-color\" content=\"";
  std::size_t at = page.body.find(marker);
  ASSERT_NE(at, std::string::npos) << page.body;
  // Seven characters hold a # and six hex digits, as in #1a2b3c; a short #fff would take in the
  // closing quote and what follows, and fail the comparison.
  std::string theme = page.body.substr(at + marker.size(), 7);
  // Only the page's colour is lowered, so background_color itself must be in lower case. The cast
  // keeps a negative char from reaching tolower, where it is undefined.
  for (char& c : theme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(config->window.background_color, theme);
}

TEST(AppConfig, PolicyListsTheDirectivesInOrderAndLetsThePageFetchFromItsOwnOrigin) {
  auto config = build_app_config();
  ASSERT_TRUE(config);
  EXPECT_EQ(
      config->content_security_policy,
      "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' asset: "
      "http://asset.localhost; "
      "font-src 'self'; connect-src 'self' ipc: http://ipc.localhost; object-src 'none'; base-uri 'none'; "
      "frame-ancestors 'none'");
  // Still catches 'unsafe-inline' or 'unsafe-eval' when the literal above is edited along with the
  // policy.
  EXPECT_EQ(config->content_security_policy.find("unsafe"), std::string::npos);
}

TEST(AppConfig, PermissionsGrantWhatThePageUsesAndNothingOfTheDialogsBeyondOpenAndSave) {
  auto config = build_app_config();
  ASSERT_TRUE(config);
  for (const char* op : {"event:listen", "event:unlisten", "window:scale_factor", "window:destroy",
                         "dialog:open", "dialog:save"}) {
    EXPECT_TRUE(config->permits(op)) << op;
  }
  for (const char* op : {"dialog:message", "dialog:ask", "shell:open", "fs:read", "window:set_size", ""}) {
    EXPECT_FALSE(config->permits(op)) << op;
  }
}

TEST(AppConfig, TheLargeStackThreadGivesTheSameConfiguration) {
  auto direct = build_app_config();
  auto threaded = build_app_config_on_large_stack();
  ASSERT_TRUE(direct);
  ASSERT_TRUE(threaded) << threaded.error();
  EXPECT_EQ(threaded->content_security_policy, direct->content_security_policy);
  EXPECT_EQ(threaded->permissions, direct->permissions);
  // Files are compared by count alone, while the policy and permissions are compared by value.
  EXPECT_EQ(threaded->files.size(), direct->files.size());
}

}  // namespace
}  // namespace sonvira::lib
