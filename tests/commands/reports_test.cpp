#include "commands/reports.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace sonvira::commands {
namespace {

using platform::testing::read_bytes;
using platform::testing::TempFolder;
using platform::testing::write_bytes;

std::vector<std::uint8_t> pdf_bytes(std::size_t size, std::string_view start = "%PDF-") {
  std::vector<std::uint8_t> bytes(size, 'x');
  for (std::size_t i = 0; i < start.size() && i < size; ++i) bytes[i] = static_cast<std::uint8_t>(start[i]);
  return bytes;
}

const std::string kReport =
    R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":1,"entry":{"id":"analysis-1"}})";

class Reports : public ::testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(Reports, PdfChecksInOrder) {
  const std::string path = folder / "r.PDF";
  EXPECT_EQ(save_pdf_report(" \n", pdf_bytes(8)).error(), "PDF report path is empty.");
  for (const std::string& bad : {folder / "r", folder / ".pdf", folder / "r.pdfx", folder / "r.html"}) {
    EXPECT_EQ(save_pdf_report(bad, pdf_bytes(8)).error(), "PDF report path must use the .pdf extension.")
        << bad;
  }
  EXPECT_EQ(save_pdf_report(path, pdf_bytes(7)).error(), "PDF report content is invalid.");
  EXPECT_EQ(save_pdf_report(path, pdf_bytes(20 * 1024 * 1024, "%PDX-")).error(),
            "PDF report content is invalid.");
  EXPECT_EQ(save_pdf_report(path, pdf_bytes(kPdfReportMaxBytes + 1)).error(),
            "PDF report content is too large.");
  EXPECT_FALSE(std::filesystem::exists(path));

  auto saved = save_pdf_report("  " + path + " ", pdf_bytes(8));
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, path);
  EXPECT_EQ(read_bytes(path), "%PDF-xxx");
  ASSERT_TRUE(save_pdf_report(path, pdf_bytes(kPdfReportMaxBytes)));
  EXPECT_EQ(std::filesystem::file_size(path), kPdfReportMaxBytes);
}

TEST_F(Reports, PathWithNulNamesNoFile) {
  const std::string wav = folder / "x.wav";
  write_bytes(wav, "RIFF audio");
  auto saved = save_pdf_report(wav + std::string("\0.pdf", 5), pdf_bytes(8));
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("Could not save PDF report: ")) << saved.error();
  EXPECT_EQ(read_bytes(wav), "RIFF audio");
  EXPECT_FALSE(save_analysis_report(wav + std::string("\0.html", 6), "<html>"));
  EXPECT_EQ(read_bytes(wav), "RIFF audio");
  auto read = read_analysis_json_report(folder / "r.json" + std::string("\0.json", 6));
  ASSERT_FALSE(read);
  EXPECT_TRUE(read.error().starts_with("Could not inspect JSON report: "));
}

TEST_F(Reports, NoSaveOrReadWaitsOnAFifo) {
  for (const char* name : {"a.pdf", "a.html", "a.json"})
    ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
  EXPECT_TRUE(
      save_pdf_report(folder / "a.pdf", pdf_bytes(8)).error().starts_with("Could not save PDF report: "));
  EXPECT_TRUE(save_analysis_report(folder / "a.html", "<p>").error().starts_with("Could not save report: "));
  EXPECT_TRUE(save_analysis_json_report(folder / "a.json", kReport)
                  .error()
                  .starts_with("Could not save JSON report: "));
  EXPECT_EQ(read_analysis_json_report(folder / "a.json").error(), "JSON report path is not a regular file.");
}

// A save that fails part-way (here the file-size limit stands in for a full disk) leaves the older report
// exactly as it was and no temporary file; the replacement of a link writes through to its file; an
// existing file keeps its permissions.
TEST_F(Reports, AFailedSaveKeepsTheOlderReportAndLeavesNoTemporary) {
  const std::string pdf = folder / "r.pdf";
  const std::string html = folder / "r.html";
  const std::string json = folder / "r.json";
  write_bytes(pdf, "%PDF-older");
  write_bytes(html, "<p>older</p>");
  write_bytes(json, kReport);
  const std::string big_report =
      R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":1,"entry":{"x":")" +
      std::string(8192, 'a') + "\"}}";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto a = save_pdf_report(pdf, pdf_bytes(8192));
    const auto b = save_analysis_report(html, std::string(8192, 'h'));
    const auto c = save_analysis_json_report(json, big_report);
    const bool as_expected = !a && a.error() == "Could not save PDF report: File too large (os error 27)" &&
                             !b && b.error().starts_with("Could not save report: File too large") && !c &&
                             c.error().starts_with("Could not save JSON report: File too large");
    ::_exit(as_expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_bytes(pdf), "%PDF-older");
  EXPECT_EQ(read_bytes(html), "<p>older</p>");
  EXPECT_EQ(read_bytes(json), kReport);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);

  ::chmod(pdf.c_str(), 0600);
  ASSERT_TRUE(save_pdf_report(pdf, pdf_bytes(16)));
  EXPECT_EQ(read_bytes(pdf), "%PDF-xxxxxxxxxxx");
  EXPECT_EQ(std::filesystem::status(pdf).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::filesystem::create_directory(folder / "real");
  write_bytes(folder / "real/target.html", "<p>older</p>");
  std::filesystem::create_symlink(folder / "real/target.html", folder / "link.html");
  ASSERT_TRUE(save_analysis_report(folder / "link.html", "<p>new</p>"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.html"));
  EXPECT_EQ(read_bytes(folder / "real/target.html"), "<p>new</p>");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "real"), {}), 1);

  std::filesystem::create_directory(folder / "d.pdf");
  EXPECT_EQ(save_pdf_report(folder / "d.pdf", pdf_bytes(8)).error(),
            "Could not save PDF report: Is a directory (os error 21)");
}

TEST_F(Reports, HtmlChecksAndWritesUntrimmedContent) {
  const std::string path = folder / "r.Html";
  EXPECT_EQ(save_analysis_report("", "<p>").error(), "Report path is empty.");
  EXPECT_EQ(save_analysis_report(folder / "r.htm", "<p>").error(),
            "Report path must use the .html extension.");
  EXPECT_EQ(save_analysis_report(path, " \n\t\r\n").error(), "Report content is empty.");
  // The limit counts bytes: 2 MiB of two-byte letters is far fewer characters but still too large.
  std::string exact(kTextReportMaxBytes, 'a');
  ASSERT_TRUE(save_analysis_report(path, exact));
  std::string cyrillic;
  while (cyrillic.size() <= kTextReportMaxBytes) cyrillic += "\xD1\x8F";
  EXPECT_EQ(save_analysis_report(path, cyrillic).error(), "Report content is too large.");
  ASSERT_TRUE(save_analysis_report(path, "  <p>x</p>\n"));
  EXPECT_EQ(read_bytes(path), "  <p>x</p>\n");
  EXPECT_TRUE(
      save_analysis_report(folder / "missing/r.html", "<p>").error().starts_with("Could not save report: "));
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(JsonReportValidation, ContentRulesInOrder) {
  struct Case {
    std::string content;
    std::string error;  // empty: valid
  };
  const std::vector<Case> cases{
      {kReport, ""},
      {" \n" + kReport + "\r\n\t", ""},
      {R"({"reportType":"ashgrovedesk.analysis-report","reportSchemaVersion":1,"entry":{}})", ""},
      {"  \n", "JSON report content is empty."},
      {"\xEF\xBB\xBF" + kReport, "JSON report content is invalid."},
      {kReport + " x", "JSON report content is invalid."},
      {kReport + kReport, "JSON report content is invalid."},
      {"[]", "JSON report root must be an object."},
      {"{}", "JSON report type is invalid."},
      {R"({"reportType":"Sonvira.analysis-report","reportSchemaVersion":2,"entry":{}})",
       "JSON report type is invalid."},
      {R"({"reportType":1,"reportSchemaVersion":1,"entry":{}})", "JSON report type is invalid."},
      {R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":1.0,"entry":{}})",
       "JSON report schema version is unsupported."},
      {R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":1e0,"entry":{}})",
       "JSON report schema version is unsupported."},
      {R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":"1","entry":{}})",
       "JSON report schema version is unsupported."},
      {R"({"reportType":"sonvira.analysis-report","entry":{}})",
       "JSON report schema version is unsupported."},
      {R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":1,"entry":null})",
       "JSON report entry is missing."},
      {R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":1,"entry":[]})",
       "JSON report entry is missing."},
      {R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":1})",
       "JSON report entry is missing."},
  };
  for (const Case& c : cases) {
    auto result = validate_json_report(" r.JSON ", c.content);
    if (c.error.empty()) {
      ASSERT_TRUE(result) << c.content << ": " << result.error();
      EXPECT_EQ(*result, "r.JSON");
    } else {
      ASSERT_FALSE(result) << c.content;
      EXPECT_EQ(result.error(), c.error) << c.content;
    }
  }
  EXPECT_EQ(validate_json_report(" ", kReport).error(), "JSON report path is empty.");
  EXPECT_EQ(validate_json_report("r.js", kReport).error(), "JSON report path must use the .json extension.");
  EXPECT_EQ(validate_json_report("r.json", std::string(kTextReportMaxBytes + 1, ' ') + "x").error(),
            "JSON report content is too large.");
}

TEST_F(Reports, JsonReportRoundTripAndReadRefusals) {
  const std::string path = folder / "r.json";
  const std::string legacy =
      "{\"reportType\":\"ashgrovedesk.analysis-report\", \"reportSchemaVersion\":1,\"entry\":{}}\n";
  ASSERT_EQ(*save_analysis_json_report(" " + path, legacy), path);
  EXPECT_EQ(*read_analysis_json_report(path + "  "), legacy);

  std::filesystem::create_directory(folder / "d.json");
  EXPECT_EQ(read_analysis_json_report(folder / "d.json").error(), "JSON report path is not a regular file.");
  EXPECT_TRUE(
      read_analysis_json_report(folder / "gone.json").error().starts_with("Could not inspect JSON report: "));
  write_bytes(folder / "big.json", std::string(3 * 1024 * 1024, ' '));
  EXPECT_EQ(read_analysis_json_report(folder / "big.json").error(), "JSON report content is too large.");
  write_bytes(folder / "bad.json", "{\"a\":\"\xFF\"}");
  EXPECT_TRUE(
      read_analysis_json_report(folder / "bad.json").error().starts_with("Could not read JSON report: "));
  write_bytes(folder / "wrong.json", "{}");
  EXPECT_EQ(read_analysis_json_report(folder / "wrong.json").error(), "JSON report type is invalid.");
  EXPECT_EQ(save_analysis_json_report(path, "{}").error(), "JSON report type is invalid.");
  EXPECT_EQ(read_bytes(path), legacy);
}

}  // namespace
}  // namespace sonvira::commands
