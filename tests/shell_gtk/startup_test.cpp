// The program itself, started without a display: start-up fails at the window and exits with 101, whatever
// the command line says, and nothing else happens first (no store file, no folder).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

using sonvira::test_support::ChildOptions;
using sonvira::test_support::Stream;

struct Outcome {
  int exit_code = -1;
  std::string err;
};

// `args` is split at spaces, as the shell splits a plain command line.
Outcome run_without_display(const std::string& args, const std::filesystem::path& data_home) {
  ChildOptions options;
  std::istringstream words(args);
  for (std::string word; words >> word;) options.args.push_back(word);
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.set_env = {{"XDG_DATA_HOME", data_home.string()}};
  options.input = Stream::inherit;
  options.output = Stream::null;
  options.errors = Stream::pipe;
  auto run = sonvira::test_support::run_program(sonvira::test_support::built_program("sonvira"), options);
  return {run.end.exit_code(), run.errors};
}

TEST(Startup, WithoutADisplayTheProgramExits101AndSaysWhy) {
  auto data_home = std::filesystem::temp_directory_path() / ("sonvira-startup-" + std::to_string(getpid()));
  std::filesystem::remove_all(data_home);
  std::filesystem::create_directories(data_home);
  for (const char* args : {"", "--help", "/music/track.wav --debug", "--automation"}) {
    Outcome outcome = run_without_display(args, data_home);
    EXPECT_EQ(outcome.exit_code, 101) << args;
    EXPECT_EQ(outcome.err.rfind("failed to run Sonvira application", 0), 0u) << args << ": " << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(data_home));  // start-up touched no store
  std::filesystem::remove_all(data_home);
}

}  // namespace
