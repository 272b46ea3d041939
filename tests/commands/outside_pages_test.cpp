#include "commands/outside_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "store/unicode_text.h"

namespace sonvira::commands {
namespace {

using codec::CreativeReferencePlatform;

// Records what would have been opened; nothing leaves the test.
class RecordingLauncher final : public Launcher {
 public:
  std::expected<void, std::string> open_url(std::string_view url) override {
    urls.emplace_back(url);
    if (fail_with) return std::unexpected(*fail_with);
    return {};
  }
  std::expected<void, std::string> reveal_path(const std::filesystem::path& path) override {
    revealed.push_back(path.string());
    if (fail_with) return std::unexpected(*fail_with);
    return {};
  }
  std::vector<std::string> urls;
  std::vector<std::string> revealed;
  std::optional<std::string> fail_with;
};

class OutsidePages : public ::testing::Test {
 protected:
  OutsidePages() { app.launcher = &launcher; }
  RecordingLauncher launcher;
  AppHandle app;
};

TEST(OutsideHosts, SharedFileHoldsTheListsInTheirOrder) {
  const OutsideHosts& hosts = outside_hosts();
  ASSERT_EQ(hosts.daw_manual_hosts.size(), 4u);
  ASSERT_EQ(hosts.plugin_product_hosts.size(), 12u);
  ASSERT_EQ(hosts.reference_search_hosts.size(), 4u);
  // The plug-in list begins with the first three manual hosts, not the fourth.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(hosts.plugin_product_hosts[i], hosts.daw_manual_hosts[i]);
  for (const std::string& host : hosts.plugin_product_hosts) EXPECT_NE(host, hosts.daw_manual_hosts[3]);
  for (const auto* list :
       {&hosts.daw_manual_hosts, &hosts.plugin_product_hosts, &hosts.reference_search_hosts}) {
    for (const std::string& host : *list) {
      EXPECT_FALSE(host.empty());
      for (char c : host)
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-') << host;
    }
  }
}

TEST(OutsideHosts, BrokenFilesAreRefused) {
  EXPECT_FALSE(parse_outside_hosts("[]"));
  EXPECT_FALSE(
      parse_outside_hosts(R"({"dawManualHosts":[],"pluginProductHosts":[1],"referenceSearchHosts":{}})"));
  EXPECT_FALSE(
      parse_outside_hosts(R"({"dawManualHosts":[],"pluginProductHosts":[],"referenceSearchHosts":{}})"));
}

TEST_F(OutsidePages, LinkChecksAnswerTheirTexts) {
  const std::string manual_host = outside_hosts().daw_manual_hosts[0];
  const std::string https = "https://";
  const std::string ok = https + manual_host + "/manual/page.html";
  struct Case {
    std::string url;
    std::string error;  // empty: passes
  };
  const std::string not_listed = "DAW manual URL is not allowlisted.";
  const std::vector<Case> cases{
      {ok, ""},
      {"  " + ok + "\t\n", ""},
      {ok + "?q=1#top", ""},
      {"http://" + manual_host + "/manual", "DAW manual URL must use HTTPS."},
      {"HTTPS://" + manual_host + "/manual", "DAW manual URL must use HTTPS."},
      {"https:/", "DAW manual URL must use HTTPS."},
      {"", "DAW manual URL must use HTTPS."},
      {https + manual_host, "DAW manual URL must include an official path."},
      {https + manual_host + "/", not_listed},
      {https + manual_host + ":443/manual", not_listed},
      {https + "user@" + manual_host + "/manual", not_listed},
      {https + "evil.example/" + manual_host, not_listed},
      {https + manual_host + ".evil.example/manual", not_listed},
      {https + "WWW" + manual_host.substr(3) + "/manual", not_listed},
      {https + manual_host + "/a b", not_listed},
      {https + manual_host + "/a\tb", not_listed},
      {https + manual_host + "/caf\xC3\xA9", not_listed},
      {https + manual_host +
           "/a\xC2\xA0"
           "b",
       not_listed},
      {https + manual_host + "/a\x7F", not_listed},
      {https + manual_host + "/a\"onmouseover", not_listed},
      {https + manual_host + "/a<b>", not_listed},
      {https + manual_host + "/a\\..\\b", not_listed},
      {https + manual_host + "/a^b", not_listed},
      {https + manual_host + "/a`b", not_listed},
      {https + manual_host + "/{a}", not_listed},
      {https + manual_host + "/a|b", not_listed},
  };
  for (const Case& c : cases) {
    launcher.urls.clear();
    auto result = open_daw_manual(app, c.url);
    if (c.error.empty()) {
      EXPECT_TRUE(result) << c.url << ": " << result.error();
      ASSERT_EQ(launcher.urls.size(), 1u) << c.url;
      EXPECT_EQ(launcher.urls[0], store::trim_white_space(c.url));
    } else {
      ASSERT_FALSE(result) << c.url;
      EXPECT_EQ(result.error(), c.error) << c.url;
      EXPECT_TRUE(launcher.urls.empty()) << c.url;
    }
  }
}

TEST_F(OutsidePages, EachCommandHasItsOwnListAndLabels) {
  const OutsideHosts& hosts = outside_hosts();
  const std::string fender = "https://" + hosts.daw_manual_hosts[3] + "/manual";
  EXPECT_TRUE(open_daw_manual(app, fender));
  EXPECT_EQ(open_plugin_product_page(app, fender).error(), "Plugin product URL is not allowlisted.");
  EXPECT_EQ(open_plugin_product_page(app, "http://x/y").error(), "Plugin product URL must use HTTPS.");
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(open_daw_manual(app, "https://" + hosts.daw_manual_hosts[i] + "/p"));
    EXPECT_TRUE(open_plugin_product_page(app, "https://" + hosts.daw_manual_hosts[i] + "/p"));
  }
  for (const std::string& host : hosts.plugin_product_hosts) {
    EXPECT_TRUE(open_plugin_product_page(app, "https://" + host + "/product")) << host;
  }
  EXPECT_EQ(launcher.urls.size(), 1u + 6u + hosts.plugin_product_hosts.size());

  launcher.fail_with = "no handler";
  EXPECT_EQ(open_daw_manual(app, fender).error(), "Could not open DAW manual: no handler");
  const std::string plugin = "https://" + hosts.plugin_product_hosts[5] + "/product";
  EXPECT_EQ(open_plugin_product_page(app, plugin).error(), "Could not open plugin product page: no handler");
  EXPECT_EQ(open_creative_reference_search(app, CreativeReferencePlatform::Spotify, "x").error(),
            "Could not open browser: no handler");
}

TEST_F(OutsidePages, SearchUrlsAreBuiltFromTheTemplates) {
  const auto& hosts = outside_hosts().reference_search_hosts;
  struct Case {
    CreativeReferencePlatform platform;
    std::string path;
  };
  const std::vector<Case> cases{{CreativeReferencePlatform::YandexMusic, "/search?text="},
                                {CreativeReferencePlatform::Spotify, "/search/"},
                                {CreativeReferencePlatform::AppleMusic, "/us/search?term="},
                                {CreativeReferencePlatform::YoutubeMusic, "/search?q="}};
  for (const Case& c : cases) {
    launcher.urls.clear();
    ASSERT_TRUE(open_creative_reference_search(app, c.platform, "  drum & bass \n"));
    ASSERT_EQ(launcher.urls.size(), 1u);
    EXPECT_EQ(launcher.urls[0],
              "https://" + hosts[static_cast<std::size_t>(c.platform)] + c.path + "drum%20%26%20bass");
  }
  EXPECT_EQ(percent_encode("a+b-._~Z9/?#\"<"), "a%2Bb-._~Z9%2F%3F%23%22%3C");
  EXPECT_EQ(percent_encode("\xD1\x8F"), "%D1%8F");
}

TEST_F(OutsidePages, SearchQueryLimits) {
  const auto spotify = CreativeReferencePlatform::Spotify;
  EXPECT_EQ(open_creative_reference_search(app, spotify, " \t\xE3\x80\x80").error(),
            "Reference search query is empty.");
  std::string cyrillic;
  for (int i = 0; i < 200; ++i) cyrillic += "\xD1\x8F";
  EXPECT_TRUE(open_creative_reference_search(app, spotify, cyrillic));
  EXPECT_EQ(open_creative_reference_search(app, spotify, cyrillic + "a").error(),
            "Reference search query is too long. Maximum: 200 characters.");
  EXPECT_EQ(launcher.urls.size(), 1u);
}

TEST_F(OutsidePages, RevealNeedsAnExistingRegularFile) {
  platform::testing::TempFolder folder;
  const std::string file = folder / "mix.wav";
  platform::testing::write_bytes(file, "RIFF");
  ASSERT_TRUE(reveal_in_finder(app, "  " + file + " "));
  ASSERT_EQ(launcher.revealed.size(), 1u);
  EXPECT_EQ(launcher.revealed[0], file);

  for (const std::string& path :
       {folder.path(), folder / "gone.wav", std::string("   "), file + std::string("\0x", 2)}) {
    auto result = reveal_in_finder(app, path);
    ASSERT_FALSE(result) << path;
    EXPECT_EQ(result.error(),
              "File is unavailable or was moved: " + std::string(store::trim_white_space(path)));
  }
  EXPECT_EQ(launcher.revealed.size(), 1u);

  launcher.fail_with = "no file manager";
  EXPECT_EQ(reveal_in_finder(app, file).error(), "Could not open File Explorer: no file manager");
}

}  // namespace
}  // namespace sonvira::commands
