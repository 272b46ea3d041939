#pragma once

// The built sonvira-invoke driven as the page drives the backend: JSON lines in, reply and event lines out,
// with the application-data folder under a private XDG_DATA_HOME. A whole script at once (run_invoke), or
// line by line (InvokeSession), waiting for a reply or an event before the next call.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"

namespace sonvira::test_support {

inline bool is_event_line(std::string_view line) {
  return line.starts_with("{\"event\":");
}
inline bool is_reply_line(std::string_view line) {
  return line.starts_with("{\"ok\":") || line.starts_with("{\"err\":");
}

// Whether the event lines the commands send are kept among the lines answered, or only the replies.
enum class Events { keep, drop };

struct InvokeRun {
  std::vector<std::string> lines;
  ChildEnd end;
};

inline ChildOptions invoke_options(const std::string& data_home) {
  ChildOptions options;
  options.set_env = {{"XDG_DATA_HOME", data_home}};
  return options;
}

// Runs sonvira-invoke on `input` (request lines, each ended by a newline) to its end.
inline InvokeRun run_invoke(const std::string& data_home, std::string_view input,
                            Events events = Events::keep) {
  const std::string tool = built_program("sonvira-invoke");
  ChildRun run = run_program(tool, invoke_options(data_home), input);
  InvokeRun result{{}, run.end};
  std::string_view rest = run.output;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (events == Events::keep || !is_event_line(line)) result.lines.emplace_back(line);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return result;
}

// One running sonvira-invoke, a line at a time.
class InvokeSession {
 public:
  explicit InvokeSession(const std::string& data_home)
      : child_(built_program("sonvira-invoke"), invoke_options(data_home)) {}

  void send(const std::string& line) {
    ASSERT_TRUE(child_.write(line + "\n")) << "sonvira-invoke took no input";
  }
  void close_input() { child_.close_input(); }

  // The next output line, or none after the time limit or at the end of the output.
  std::optional<std::string> next_line(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return child_.next_line(limit);
  }

  // Reads lines until one satisfies `wanted`; every line read is kept in `seen`.
  std::optional<std::string> until(const std::function<bool(const std::string&)>& wanted) {
    while (auto line = next_line()) {
      seen.push_back(*line);
      if (wanted(*line)) return line;
    }
    return std::nullopt;
  }
  std::optional<std::string> next_reply() {
    return until([](const std::string& line) { return is_reply_line(line); });
  }

  std::vector<std::string> seen;

 private:
  ChildProcess child_;
};

}  // namespace sonvira::test_support
