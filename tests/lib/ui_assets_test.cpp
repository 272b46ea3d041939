#include "lib/ui_assets.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace sonvira::lib {
namespace {

// Brotli streams made with the brotli tool: "<!doctype html><title>t</title>", "console.log(1)", "about
// page".
constexpr unsigned char kIndex[] = {0xa1, 0xf0, 0x00, 0xc0, 0x2f, 0xf9, 0xc2, 0x43, 0x97, 0x85,
                                    0x70, 0x22, 0x4c, 0x32, 0x80, 0x81, 0x0a, 0x97, 0x3b, 0x00};
constexpr unsigned char kScript[] = {0x21, 0x34, 0x00, 0x04, 0x63, 0x6f, 0x6e, 0x73, 0x6f, 0x6c,
                                     0x65, 0x2e, 0x6c, 0x6f, 0x67, 0x28, 0x31, 0x29, 0x03};
constexpr unsigned char kAbout[] = {0xa1, 0x48, 0x00, 0x40, 0x25, 0x01, 0x52, 0x83, 0x28, 0x12, 0x23, 0x38};

const std::array<EmbeddedFile, 3> kFiles{{
    {"/index.html", kIndex, 31},
    {"/assets/index-abc123.js", kScript, 14},
    {"/docs/about.html", kAbout, 10},
}};

TEST(UiAssets, ServesMapPathsAndFallsBackToHtmlThenIndexHtmlThenThePage) {
  struct Case {
    const char* request;
    const char* served;
  };
  const Case cases[] = {
      {"/index.html", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/assets/index-abc123.js", "/assets/index-abc123.js"},
      {"/assets/index-abc123.js?v=1#x", "/assets/index-abc123.js"},
      {"/assets/index%2Dabc123.js", "/assets/index-abc123.js"},
      {"/docs/about", "/docs/about.html"},       // path + ".html"
      {"/docs", "/index.html"},                  // "/docs/index.html" is not in the map either
      {"/projects/42/versions", "/index.html"},  // a client-side route
      {"/assets/missing.js", "/index.html"},
  };
  for (const Case& c : cases) {
    auto asset = load_ui_asset(kFiles, c.request);
    ASSERT_TRUE(asset) << c.request;
    EXPECT_EQ(asset->path, c.served) << c.request;
  }
}

TEST(UiAssets, DecompressesToTheOriginalBytesWithTheirContentType) {
  auto page = load_ui_asset(kFiles, "/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<!doctype html><title>t</title>");
  EXPECT_EQ(page->mime_type, "text/html; charset=utf-8");
  auto script = load_ui_asset(kFiles, "/assets/index-abc123.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->body, "console.log(1)");
  EXPECT_EQ(script->mime_type, "text/javascript; charset=utf-8");
}

TEST(UiAssets, ADirectoryRequestUsesItsIndexHtml) {
  const std::array<EmbeddedFile, 2> files{{{"/index.html", kIndex, 31}, {"/docs/index.html", kAbout, 10}}};
  auto asset = load_ui_asset(files, "/docs/");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->path, "/docs/index.html");
  EXPECT_EQ(asset->body, "about page");
}

TEST(UiAssets, ADamagedStreamOrAMissingPageIsAnError) {
  const std::array<EmbeddedFile, 1> wrong_size{{{"/index.html", kIndex, 30}}};
  EXPECT_FALSE(load_ui_asset(wrong_size, "/"));
  const std::array<EmbeddedFile, 1> truncated{{{"/index.html", std::span(kIndex).first(10), 31}}};
  EXPECT_FALSE(load_ui_asset(truncated, "/"));
  EXPECT_FALSE(load_ui_asset(std::span<const EmbeddedFile>(), "/index.html"));
}

// Answers for a client that does not take brotli share one decompressed copy of each file, made on its
// first request; one that takes brotli gets the stored bytes; a damaged stream is kept by none.
TEST(UiAssets, AnswersWithoutBrotliShareOneDecompressedCopy) {
  const std::array<EmbeddedFile, 3> files{
      {{"/index.html", kIndex, 31}, {"/assets/index-abc123.js", kScript, 14}, {"/broken.js", kScript, 13}}};
  DecompressedUiFiles kept(files);
  const UiResponse first = serve_ui_request_as_stored(kept, "/assets/index-abc123.js", "p", false);
  const UiResponse second = serve_ui_request_as_stored(kept, "/assets/index-abc123.js?v=2", "p", false);
  ASSERT_TRUE(first.shared);
  EXPECT_EQ(*first.shared, "console.log(1)");
  EXPECT_EQ(first.shared.get(), second.shared.get());
  EXPECT_TRUE(first.body.empty());
  EXPECT_EQ(kept.decompressed_count(), 1u);

  const UiResponse stored = serve_ui_request_as_stored(kept, "/assets/index-abc123.js", "p", true);
  EXPECT_FALSE(stored.shared);
  EXPECT_EQ(stored.stored.data(), kScript);
  EXPECT_EQ(kept.decompressed_count(), 1u);

  for (int i = 0; i < 2; ++i) {
    const UiResponse damaged = serve_ui_request_as_stored(kept, "/broken.js", "p", false);
    EXPECT_EQ(damaged.status, 500);
    EXPECT_FALSE(damaged.shared);
  }
  EXPECT_EQ(kept.decompressed_count(), 1u);
}

// Every answer, the error ones included, carries the whole header set, so a sheet or a font served with no
// sniffing allowed still has its type.
TEST(UiAssets, EveryAnswerCarriesItsTypeThePolicyNoSniffingAndNoCaching) {
  constexpr std::string_view kPolicy = "default-src 'self'";
  const std::array<EmbeddedFile, 1> damaged{{{"/index.html", kIndex, 30}}};
  struct Case {
    std::span<const EmbeddedFile> files;
    const char* request;
    int status;
    const char* type;
  };
  const Case cases[] = {
      {kFiles, "/", 200, "text/html; charset=utf-8"},
      {kFiles, "/assets/index-abc123.js", 200, "text/javascript; charset=utf-8"},
      {kFiles, "/projects/42", 200, "text/html; charset=utf-8"},
      {{}, "/index.html", 404, "text/plain; charset=utf-8"},
      {damaged, "/", 500, "text/plain; charset=utf-8"},
  };
  for (const Case& c : cases) {
    UiResponse answer = serve_ui_request(c.files, c.request, kPolicy);
    EXPECT_EQ(answer.status, c.status) << c.request;
    std::vector<std::pair<std::string, std::string>> headers;
    for (const HeaderField& field : answer.headers) headers.emplace_back(field.name, field.value);
    EXPECT_EQ(headers, (std::vector<std::pair<std::string, std::string>>{
                           {"Content-Type", c.type},
                           {"Content-Security-Policy", std::string(kPolicy)},
                           {"X-Content-Type-Options", "nosniff"},
                           {"Cache-Control", "no-store"},
                       }))
        << c.request;
    EXPECT_EQ(answer.content_type(), c.type);
    EXPECT_FALSE(answer.body.empty());
  }
}

TEST(UiAssets, ContentTypesByExtension) {
  EXPECT_EQ(mime_type_for("/assets/index.css"), "text/css; charset=utf-8");
  EXPECT_EQ(mime_type_for("/assets/NotoSans-Regular-1a.ttf"), "font/ttf");
  EXPECT_EQ(mime_type_for("/assets/house-9f.jpg"), "image/jpeg");
  EXPECT_EQ(mime_type_for("/assets/OFL-Noto-Sans-2b.txt"), "text/plain; charset=utf-8");
  EXPECT_EQ(mime_type_for("/assets/blob"), "application/octet-stream");
}

// The table the build generated from ui/dist: every file decompresses to its recorded size, and the page is
// there.
TEST(UiAssets, TheEmbeddedInterfaceIsComplete) {
  auto files = embedded_ui_files();
  if (files.empty()) GTEST_SKIP() << "the interface was not built before the backend";
  bool has_index = false;
  for (const EmbeddedFile& file : files) {
    auto body = decompress_ui_file(file);
    ASSERT_TRUE(body) << file.path;
    EXPECT_EQ(body->size(), file.size);
    has_index = has_index || file.path == "/index.html";
  }
  EXPECT_TRUE(has_index);
  auto page = load_ui_asset(files, "/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("id=\"root\""), std::string::npos);
}

// Both licence notices travel with the interface and are served as plain text under their own paths, not
// answered by the page fallback.
TEST(UiAssets, TheLicenceNoticesAreEmbedded) {
  auto files = embedded_ui_files();
  if (files.empty()) GTEST_SKIP() << "the interface was not built before the backend";
  struct Case {
    std::string_view path;
    std::string_view holds;
  };
  for (const Case& c : {Case{"/licenses/interface-notices.txt", "Package: react\n"},
                        Case{"/licenses/backend-notices.txt", "Upstream-Name: webkitgtk"}}) {
    auto notice = load_ui_asset(files, c.path);
    ASSERT_TRUE(notice) << c.path;
    EXPECT_EQ(notice->path, c.path);
    EXPECT_EQ(notice->mime_type, "text/plain; charset=utf-8");
    EXPECT_NE(notice->body.find(c.holds), std::string::npos) << c.path;
  }
}

}  // namespace
}  // namespace sonvira::lib
