#include "library/path_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library_fixture.h"

namespace sonvira::library {
namespace {

using testing::FaultInjectingFileSystem;
using testing::FsStep;
using testing::TempFolder;

TEST(PathChecks, TrimsSkipsBlanksAndRepeatsAndChecksEachDistinctPathOnce) {
  TempFolder dir;
  testing::write_bytes(dir / "a.wav", "RIFF");
  testing::write_bytes(dir / "A.wav", "RIFF");
  std::filesystem::create_directories(dir / "folder");
  FaultInjectingFileSystem fs;
  const std::vector<std::string> paths{"  " + (dir / "a.wav"),
                                       "",
                                       " \u00A0",
                                       dir / "a.wav",
                                       dir / "folder",
                                       dir / "A.wav",
                                       dir / "missing.wav",
                                       dir / "a.wav" + std::string(1, '\0') + "x",
                                       "\t" + (dir / "missing.wav")};
  const auto answer = check_reference_paths(fs, paths);
  ASSERT_TRUE(answer) << answer.error();
  const std::vector<PathAvailability> expected{
      {dir / "a.wav", true},
      {dir / "folder", false},
      {dir / "A.wav", true},
      {dir / "missing.wav", false},
      {dir / "a.wav" + std::string(1, '\0') + "x", false},
  };
  EXPECT_EQ(*answer, expected);
  EXPECT_EQ(fs.calls(FsStep::metadata), 4);  // the text with U+0000 is never handed to the system
}

TEST(PathChecks, AnswerIsAnArrayOfPathAndAvailable) {
  std::string one;
  write_path_availability_compact(one, {"/a \"b\"", false});
  EXPECT_EQ(one, R"({"path":"/a \"b\"","available":false})");
  std::string list;
  const std::vector<PathAvailability> items{{"/x", true}, {"/y", false}};
  write_path_availability_list(list, items);
  EXPECT_EQ(list, R"([{"path":"/x","available":true},{"path":"/y","available":false}])");
  std::string empty;
  write_path_availability_list(empty, {});
  EXPECT_EQ(empty, "[]");
}

TEST(PathChecks, AFailingExaminationIsUnavailableNotAnError) {
  TempFolder dir;
  testing::write_bytes(dir / "a.wav", "RIFF");
  FaultInjectingFileSystem fs;
  fs.fail(FsStep::metadata, EACCES);
  const std::vector<std::string> paths{dir / "a.wav"};
  const auto answer = check_project_paths(fs, paths);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, (std::vector<PathAvailability>{{dir / "a.wav", false}}));
}

TEST(PathChecks, ListLimitsCountTheListAsReceived) {
  FaultInjectingFileSystem fs;
  struct Case {
    decltype(&check_reference_paths) check;
    std::size_t max;
    std::string error;
  };
  const std::vector<Case> cases{
      {&check_reference_paths, 250, "Too many reference paths to check. Maximum: 250."},
      {&check_analysis_history_paths, 100, "Too many history paths to check. Maximum: 100."},
      {&check_project_paths, 250, "Too many project paths to check. Maximum: 250."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths(c.max, "");
    paths[0] = "/no/such.wav";
    const auto at_limit = c.check(fs, paths);
    ASSERT_TRUE(at_limit) << c.error;
    EXPECT_EQ(at_limit->size(), 1u);
    paths.push_back("");
    const int examined = fs.calls(FsStep::metadata);
    const auto over = c.check(fs, paths);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), c.error);
    EXPECT_EQ(fs.calls(FsStep::metadata), examined);
  }
  EXPECT_TRUE(check_analysis_history_paths(fs, {})->empty());
}

}  // namespace
}  // namespace sonvira::library
