// tools/sonvira-invoke end to end: JSON lines in, one reply line per call out, with the real dispatcher.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "support/invoke_driver.h"

namespace {

std::vector<std::string> run_tool(const std::string& input) {
  const sonvira::platform::testing::TempFolder data_home;
  auto run = sonvira::test_support::run_invoke(data_home.path(), input);
  EXPECT_EQ(run.end.exit_code(), 0);
  return run.lines;
}

TEST(InvokeTool, AnswersOneLinePerCallInOrder) {
  auto lines = run_tool(
      "{\"cmd\":\"get_playback_state\",\"args\":{}}\n"
      "{\"cmd\":\"Load_settings\",\"args\":{}}\n"
      "\n"
      "{\"cmd\":\"add_recent_file\",\"args\":{\"path\":5}}\n"
      "{\"cmd\":\"cancel_audio_analysis\",\"args\":{\"jobId\":\"analysis-1\"}}\n"
      "not json\n"
      "{\"args\":{}}\n");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind(R"({"ok":{"status":"empty","activeSlot":"a","loudnessMatchEnabled":false,)", 0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find(R"("b":{"slot":"b","status":"empty","loadedPath":null)"), std::string::npos);
  EXPECT_EQ(lines[1], R"({"err":"Command Load_settings not found"})");
  EXPECT_EQ(
      lines[2],
      R"({"err":"invalid args `path` for command `add_recent_file`: invalid type: integer `5`, expected a string"})");
  EXPECT_EQ(lines[3], R"({"ok":false})");
  EXPECT_EQ(lines[4].rfind(R"({"err":"Input line is not JSON: )", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5], R"({"err":"Input line has no text \"cmd\"."})");
}

TEST(InvokeTool, AnAsynchronousCommandIsAnsweredBeforeTheToolExits) {
  auto lines = run_tool("{\"cmd\":\"scan_audio_folder\",\"args\":{\"path\":\"/music\"}}\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"({"err":"The selected path is not an available folder."})");
}

// The line is read once, with the command's byte arrays read as they come; arguments met before the name, or
// under a name given again, are read from their text afterwards. Every order gives the dispatcher's answer,
// and a line that is not JSON runs nothing, however much of it was read.
TEST(InvokeTool, EveryKeyOrderGivesTheSameCall) {
  const sonvira::platform::testing::TempFolder data_home;
  const std::string folder = data_home.path();
  const std::string pdf_bytes =
      "[37,80,68,70,45,49,46,55,10,37,37,69,79,70,10,32,32,32,32,32,32,32,32,32,32,32,32]";
  const auto pdf_args = [&](const std::string& name) {
    return "{\"path\":\"" + folder + "/" + name + "\",\"bytes\":" + pdf_bytes + "}";
  };
  const std::string path_error =
      R"({"err":"invalid args `path` for command `add_recent_file`: invalid type: integer `5`, expected a string"})";
  struct Case {
    const char* name;
    std::string line;
    std::string answer_start;  // empty: not run, the line is refused as JSON
    const char* written;       // the PDF the call saves, or nullptr
  };
  const Case cases[] = {
      {"name first", R"({"cmd":"add_recent_file","args":{"path":5}})", path_error, nullptr},
      {"arguments first", R"({"args":{"path":5},"cmd":"add_recent_file"})", path_error, nullptr},
      {"the name given again after the arguments",
       R"({"cmd":"save_pdf_report","args":{"path":5},"cmd":"add_recent_file"})", path_error, nullptr},
      {"bytes after the name", "{\"cmd\":\"save_pdf_report\",\"args\":" + pdf_args("first.pdf") + "}",
       "{\"ok\":", "first.pdf"},
      {"bytes before the name", "{\"args\":" + pdf_args("second.pdf") + ",\"cmd\":\"save_pdf_report\"}",
       "{\"ok\":", "second.pdf"},
      {"text after the object", "{\"cmd\":\"save_pdf_report\",\"args\":" + pdf_args("third.pdf") + "} x", "",
       nullptr},
      {"an object left open", "{\"cmd\":\"save_pdf_report\",\"args\":" + pdf_args("fourth.pdf"), "", nullptr},
  };
  std::string input;
  for (const Case& c : cases) input += c.line + "\n";
  auto run = sonvira::test_support::run_invoke(data_home.path(), input);
  EXPECT_EQ(run.end.exit_code(), 0);
  ASSERT_EQ(run.lines.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    if (c.answer_start.empty()) {
      EXPECT_EQ(run.lines[i].rfind(R"({"err":"Input line is not JSON: )", 0), 0u) << run.lines[i];
    } else {
      EXPECT_EQ(run.lines[i].rfind(c.answer_start, 0), 0u) << run.lines[i];
    }
    if (c.written) {
      EXPECT_EQ(sonvira::platform::testing::read_bytes(folder + "/" + c.written),
                "%PDF-1.7\n%%EOF\n            ");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/third.pdf"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/fourth.pdf"));
}

}  // namespace
