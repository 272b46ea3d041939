#include "lib/window_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/app_config.h"

namespace sonvira::lib {
namespace {

// A window whose state the test sets, writing down what the table asks of it, in order, with the answers.
class FakeWindow final : public WindowPort {
 public:
  void page_listens(std::string_view event) override { log.push_back("listens " + std::string(event)); }
  void hold_close(bool held) override { log.push_back(held ? "hold close" : "release close"); }
  double scale_factor() override { return scale; }
  WindowSize size() override { return {1680, 1080}; }
  bool is_maximized() override { return maximized; }
  void toggle_maximize() override {
    maximized = !maximized;
    log.emplace_back("toggle");
  }
  void destroy() override { log.emplace_back("destroy"); }
  void file_dialog(const FileDialogRequest& request, const ReplyFn& reply) override {
    log.emplace_back(request.save ? "save dialog" : "open dialog");
    dialogs.push_back(request);
    pending.push_back(reply);
  }

  double scale = 1.5;
  bool maximized = false;
  std::vector<std::string> log;
  std::vector<FileDialogRequest> dialogs;
  std::vector<ReplyFn> pending;
};

struct Call {
  FakeWindow window;
  std::vector<CommandReply> replies;

  void run(const AppConfig& config, std::string_view op, std::string_view options = "") {
    answer_window_operation(config, window, op, options, [this](CommandReply reply) {
      window.log.emplace_back("reply");
      replies.push_back(std::move(reply));
    });
  }
};

AppConfig test_config() {
  auto config = build_app_config();
  EXPECT_TRUE(config);
  return config ? *config : AppConfig{};
}

TEST(WindowOperations, AnswersEveryOperationThroughThePort) {
  AppConfig config = test_config();
  struct Case {
    std::string op;
    std::string options;
    std::string answer;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"event:listen", R"({"event":"window:visibility"})", "null", {"reply", "listens window:visibility"}},
      {"event:unlisten", R"({"event":"window:visibility"})", "null", {"reply"}},
      {"event:emit", R"({"event":"x","payload":1})", "null", {"reply"}},
      {"window:close_listener", R"({"enabled":true})", "null", {"hold close", "reply"}},
      {"window:close_listener", R"({"enabled":false})", "null", {"release close", "reply"}},
      // Only a true flag holds the close.
      {"window:close_listener", R"({"enabled":"yes"})", "null", {"release close", "reply"}},
      {"window:scale_factor", "", "1.5", {"reply"}},
      {"window:inner_size", "", R"({"width":1680,"height":1080})", {"reply"}},
      {"window:outer_size", "", R"({"width":1680,"height":1080})", {"reply"}},
      {"window:is_maximized", "", "false", {"reply"}},
      {"window:toggle_maximize", "", "null", {"toggle", "reply"}},
      {"window:title", "", R"("Sonvira")", {"reply"}},
      // The answer goes out before the window closes.
      {"window:destroy", "", "null", {"reply", "destroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op + " " + c.options);
    Call call;
    call.run(config, c.op, c.options);
    ASSERT_EQ(call.replies.size(), 1u);
    EXPECT_TRUE(call.replies[0].ok);
    EXPECT_EQ(call.replies[0].text, c.answer);
    EXPECT_EQ(call.window.log, c.log);
  }

  Call toggled;
  toggled.run(config, "window:toggle_maximize");
  toggled.run(config, "window:is_maximized");
  EXPECT_EQ(toggled.replies.at(1).text, "true");
}

TEST(WindowOperations, TitleIsTheConfiguredOne) {
  AppConfig config = test_config();
  config.window.title = "Сведение \"A\"";
  Call call;
  call.run(config, "window:title");
  ASSERT_EQ(call.replies.size(), 1u);
  EXPECT_TRUE(call.replies[0].ok);
  EXPECT_EQ(call.replies[0].text, "\"Сведение \\\"A\\\"\"");
}

TEST(WindowOperations, RefusesWhatIsNotPermittedOrNotKnown) {
  AppConfig config = test_config();
  config.permissions.erase(std::remove(config.permissions.begin(), config.permissions.end(), "window:title"),
                           config.permissions.end());
  // Permitted, yet no shell operation of that name exists.
  config.permissions.emplace_back("window:fly");
  for (std::string op : {"window:title", "window:fly", "fs:read_file", ""}) {
    SCOPED_TRACE(op);
    Call call;
    call.run(config, op, R"({"enabled":true})");
    ASSERT_EQ(call.replies.size(), 1u);
    EXPECT_FALSE(call.replies[0].ok);
    EXPECT_EQ(call.replies[0].text, op + " not allowed. Permissions associated with this command: none");
    EXPECT_EQ(call.window.log, std::vector<std::string>{"reply"});
  }
}

TEST(WindowOperations, DialogOptionsAreReadAndTheAnswerMayComeLater) {
  AppConfig config = test_config();
  Call call;
  call.run(
      config, "dialog:open",
      R"({"title":"Add tracks","defaultPath":"/music/a.wav","multiple":true,"directory":false,)"
      R"("canCreateDirectories":true,"language":"ru","filters":[{"name":"Audio","extensions":["wav","FLAC",3]},)"
      R"("not a filter",{"extensions":["mp3"]}]})");
  ASSERT_EQ(call.window.dialogs.size(), 1u);
  EXPECT_TRUE(call.replies.empty());
  const FileDialogRequest& open = call.window.dialogs[0];
  EXPECT_FALSE(open.save);
  EXPECT_EQ(open.title, "Add tracks");
  EXPECT_EQ(open.default_path, "/music/a.wav");
  EXPECT_TRUE(open.multiple);
  EXPECT_FALSE(open.directory);
  EXPECT_TRUE(open.can_create_directories);
  EXPECT_EQ(open.language, "ru");
  ASSERT_EQ(open.filters.size(), 2u);
  EXPECT_EQ(open.filters[0].name, "Audio");
  EXPECT_EQ(open.filters[0].extensions, (std::vector<std::string>{"wav", "FLAC"}));
  EXPECT_EQ(open.filters[1].name, "");
  EXPECT_EQ(open.filters[1].extensions, std::vector<std::string>{"mp3"});
  EXPECT_NE(open.options_json.find(R"("title":"Add tracks")"), std::string::npos);

  // The port answers when the dialog closes.
  call.window.pending[0]({true, R"(["/music/a.wav"])"});
  ASSERT_EQ(call.replies.size(), 1u);
  EXPECT_TRUE(call.replies[0].ok);
  EXPECT_EQ(call.replies[0].text, R"(["/music/a.wav"])");

  // A save dialog picks one path; options that are not an object, or not JSON, count as none.
  for (std::string options : {R"({"multiple":true,"directory":true})", R"(["title"])", "{oops", ""}) {
    SCOPED_TRACE(options);
    Call save;
    save.run(config, "dialog:save", options);
    ASSERT_EQ(save.window.dialogs.size(), 1u);
    const FileDialogRequest& request = save.window.dialogs[0];
    EXPECT_TRUE(request.save);
    EXPECT_FALSE(request.multiple);
    EXPECT_EQ(request.directory, options.starts_with("{\"multiple"));
    EXPECT_EQ(request.title, "");
    EXPECT_TRUE(request.filters.empty());
  }
}

}  // namespace
}  // namespace sonvira::lib
