// The program itself, started without a display: start-up fails at the window and exits with 101, whatever
// the command line says, and nothing else happens first (no store file, no folder).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
  int exit_code = -1;
  std::string err;
};

Outcome run_without_display(const std::string& args, const std::filesystem::path& data_home) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + data_home.string() + "' '" +
                        SONVIRA_BINARY_DIR "/sonvira' " + args + " 2>&1 >/dev/null";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.err += buffer.data();
  int status = pclose(pipe);
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  return outcome;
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
