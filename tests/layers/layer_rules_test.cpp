// Every #include of src/ against the table of layers the build declares (cmake/layers.cmake): a layer's files
// include their own layer's headers and those of the layers it uses, never one above it or beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace {

struct LayerRule {
  std::string folder;             // under src/, e.g. "shell/web"
  std::vector<std::string> uses;  // the folders its files may include besides its own
};

const std::vector<LayerRule> kRules = {
#include "layer_rules.inc"
};

// The layer folder that holds `path` (relative to src/), the longest that matches; empty for none.
std::string layer_of(const std::string& path, const std::vector<LayerRule>& rules) {
  std::string found;
  for (const LayerRule& rule : rules) {
    if (path.starts_with(rule.folder + "/") && rule.folder.size() > found.size()) found = rule.folder;
  }
  return found;
}

struct SourceFile {
  std::string path;  // relative to src/
  std::string text;
};

// What an include names, as a path below src/: a quoted include is looked up first beside the including file,
// so one that climbs ("../store/x.h") or names a neighbour that exists there is resolved against the file's
// folder; anything else (and every angle-bracket include) is read from src/, as the include roots hold it. A
// path that leaves src/ comes back starting with "../".
std::string include_target(const std::string& file, const std::string& written, bool quoted,
                           const std::set<std::string>& known) {
  const auto below_src = [](const std::filesystem::path& path) {
    const std::string normal = (std::filesystem::path("src") / path).lexically_normal().generic_string();
    return normal.starts_with("src/") ? normal.substr(4) : "../" + normal;
  };
  const std::string beside = below_src(std::filesystem::path(file).parent_path() / written);
  const bool climbs =
      written.starts_with("../") || written.starts_with("./") || written.find("/../") != std::string::npos;
  if (quoted && (climbs || known.contains(beside))) return beside;
  return climbs ? "../" + written : below_src(written);
}

// "file:line includes X, which layer L may not use" for each include that climbs or crosses, whether spelled
// in quotes or angle brackets, and "file:line includes X, which leaves src/" for one that climbs past it.
std::vector<std::string> layer_violations(const std::vector<SourceFile>& files,
                                          const std::vector<LayerRule>& rules) {
  std::map<std::string, const LayerRule*> by_folder;
  for (const LayerRule& rule : rules) by_folder[rule.folder] = &rule;
  std::set<std::string> known;
  for (const SourceFile& file : files) known.insert(file.path);
  const std::regex include_line(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
  std::vector<std::string> out;
  for (const SourceFile& file : files) {
    const std::string own = layer_of(file.path, rules);
    if (own.empty()) continue;  // the program's entry sits above every layer
    const LayerRule& rule = *by_folder.at(own);
    std::istringstream lines(file.text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, include_line)) continue;
      const bool quoted = match[1].matched;
      const std::string written = quoted ? match[1].str() : match[2].str();
      const std::string where = file.path + ":" + std::to_string(number) + " includes " + written;
      const std::string resolved = include_target(file.path, written, quoted, known);
      if (resolved.starts_with("../")) {
        out.push_back(where + ", which leaves src/");
        continue;
      }
      const std::string target = layer_of(resolved, rules);
      if (target.empty() || target == own) continue;  // system and generated files, the layer's own headers
      if (std::find(rule.uses.begin(), rule.uses.end(), target) != rule.uses.end()) continue;
      out.push_back(where + ", which " + own + " may not use");
    }
  }
  return out;
}

std::vector<SourceFile> source_files() {
  const std::filesystem::path src = std::filesystem::path(SONVIRA_SOURCE_DIR) / "src";
  std::vector<SourceFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    files.push_back({std::filesystem::relative(entry.path(), src).generic_string(),
                     sonvira::platform::testing::read_bytes(entry.path())});
  }
  return files;
}

TEST(LayerRules, TheTableNamesEveryLayerOnceAndUsesOnlyDeclaredLayers) {
  std::vector<std::string> folders;
  for (const LayerRule& rule : kRules) folders.push_back(rule.folder);
  for (const std::string expected :
       {"platform", "codec", "audio", "store", "library", "commands", "lib", "shell/web", "shell/gtk"}) {
    EXPECT_EQ(std::count(folders.begin(), folders.end(), expected), 1) << expected;
  }
  for (const LayerRule& rule : kRules) {
    for (const std::string& used : rule.uses) {
      EXPECT_NE(std::find(folders.begin(), folders.end(), used), folders.end())
          << rule.folder << " uses " << used;
      EXPECT_NE(used, rule.folder);
    }
  }
}

TEST(LayerRules, EveryIncludeOfSrcKeepsToItsLayer) {
  const std::vector<SourceFile> files = source_files();
  ASSERT_GT(files.size(), 100u);
  const std::vector<std::string> violations = layer_violations(files, kRules);
  EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

// The check itself, on files planted for it: each climb, each crossing between sibling layers, and the
// shells' reach past start-up are found in every spelling (quoted, angle brackets, a path that climbs from
// the file's folder); what a layer may include, and a system header, is not.
TEST(LayerRules, PlantedIncludesThatBreakTheTableAreFound) {
  const std::vector<SourceFile> planted = {
      {"codec/json_value.h", "#include \"platform/utf8.h\"\n#include \"store/app_store.h\"\n"},
      {"audio/metrics.cpp",
       "#include <cmath>\n#include \"codec/json_value.h\"\n  #  include \"store/store_file.h\"\n"},
      {"store/app_store.cpp", "#include \"audio/analysis/analysis.h\"\n"},
      {"shell/gtk/desktop_window.cpp",
       "#include \"lib/command_channel.h\"\n#include \"commands/invoke.h\"\n#include <commands/invoke.h>\n"},
      {"shell/gtk/x.cpp", "#include \"shell/web/web_shell.h\"\n#include <gtk/gtk.h>\n"},
      {"lib/run.cpp", "#include \"shell/gtk/desktop_window.h\"\n#include \"layer_rules.inc\"\n"},
      {"main.cpp", "#include \"shell/gtk/desktop_window.h\"\n"},
      {"audio/decode/probe.cpp",
       "#include \"../store/storage_error.h\"\n#include \"../../store/storage_error.h\"\n"
       "#include \"../../codec/enums.h\"\n#include \"./probe.h\"\n#include \"../meter/metrics.h\"\n"},
      {"audio/probe.cpp",
       "#include \"../commands/file_inspection.h\"\n#include \"decode/probe.cpp\"\n"
       "#include <../commands/invoke.h>\n#include \"../../tests/x.h\"\n"},
      {"store/record.cpp",
       "#include <codec/enums.h>\n#include <audio/jobs/jobs.h>\n#include \"audio/x.h\"\n"},
      {"store/audio/x.h", ""},
  };
  EXPECT_EQ(layer_violations(planted, kRules),
            (std::vector<std::string>{
                "codec/json_value.h:2 includes store/app_store.h, which codec may not use",
                "audio/metrics.cpp:3 includes store/store_file.h, which audio may not use",
                "store/app_store.cpp:1 includes audio/analysis/analysis.h, which store may not use",
                "shell/gtk/desktop_window.cpp:2 includes commands/invoke.h, which shell/gtk may not use",
                "shell/gtk/desktop_window.cpp:3 includes commands/invoke.h, which shell/gtk may not use",
                "shell/gtk/x.cpp:1 includes shell/web/web_shell.h, which shell/gtk may not use",
                "lib/run.cpp:1 includes shell/gtk/desktop_window.h, which lib may not use",
                // audio/decode/../store is audio/store, still the audio layer's own folder
                "audio/decode/probe.cpp:2 includes ../../store/storage_error.h, which audio may not use",
                "audio/probe.cpp:1 includes ../commands/file_inspection.h, which audio may not use",
                "audio/probe.cpp:3 includes ../commands/invoke.h, which leaves src/",
                "audio/probe.cpp:4 includes ../../tests/x.h, which leaves src/",
                "store/record.cpp:2 includes audio/jobs/jobs.h, which store may not use",
            }));
}

}  // namespace
