// The storage commands end to end: the built sonvira-invoke as a child process with a fresh XDG_DATA_HOME.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/json_writer.h"
#include "codec/records/record_codecs.h"
#include "history_fixtures.h"
#include "platform/temp_folder.h"
#include "support/invoke_driver.h"

namespace sonvira::library {
namespace {

using platform::testing::read_bytes;
using platform::testing::snapshot;
using platform::testing::TempFolder;
using platform::testing::write_bytes;

// Runs the tool against a data folder of its own, so no test sees the store of another. Each run
// starts a new process, and only the files under data_home carry over to the next, so a later run
// also shows that earlier changes reached the disk. Within one run a single process answers the
// requests in order. A test may write files under data_home beforehand to set the starting state.
class InvokeTool {
 public:
  std::string data_home() const { return home_ / "data"; }
  std::string app_folder() const { return data_home() + "/com.sonvira.desktop"; }
  std::string store_file() const { return app_folder() + "/sonvira.storage.json"; }
  // The lock file of the folder holds no data and is left out.
  std::map<std::string, std::string> files() const {
    return platform::testing::snapshot_without(data_home(), "sonvira.storage.lock");
  }

  // One request line per call; answers the reply lines.
  std::vector<std::string> run(const std::vector<std::string>& requests) {
    std::string input;
    // A line end closes each request, so a request must not contain a raw newline.
    for (const auto& request : requests) input += request + "\n";
    const std::string tool = test_support::built_program("sonvira-invoke");
    EXPECT_TRUE(std::filesystem::exists(tool)) << tool << " is built with the tests";
    auto run = test_support::run_invoke(data_home(), input);
    // A refused command does not change the exit status; the refusal shows only in its err line.
    EXPECT_EQ(run.end.status, 0);
    std::vector<std::string> lines = std::move(run.lines);
    // ASSERT cannot be used here, as it returns without a value. The test goes on after a
    // mismatch, so the result may be shorter than the list of requests.
    EXPECT_EQ(lines.size(), requests.size());
    return lines;
  }
  // On an empty reply list at throws, which fails the test instead of reading past the end.
  std::string run_one(const std::string& request) { return run({request}).at(0); }

  // Only cmd is quoted and escaped. args_json is pasted in as it stands, so it must already be
  // valid JSON on one line. With load_settings and the default the result is
  // {"cmd":"load_settings","args":{}}.
  static std::string request(std::string_view cmd, const std::string& args_json = "{}") {
    std::string line = "{\"cmd\":";
    codec::append_json_text(line, cmd);
    return line + ",\"args\":" + args_json + "}";
  }
  static std::string error_line(std::string_view text) {
    std::string line = "{\"err\":";
    codec::append_json_text(line, text);
    return line + "}";
  }

 private:
  TempFolder home_;
};

// Returns a copy, because the parsed document ends with this function. A reply without ok, such as
// an error line, is recorded as a failure and yields a default value instead of following a null
// pointer.
codec::JsonValue ok_value(const std::string& line) {
  auto parsed = codec::parse_json(line);
  EXPECT_TRUE(parsed.ok) << line;
  const codec::JsonValue* ok = parsed.value.find("ok");
  EXPECT_NE(ok, nullptr) << line;
  return ok ? *ok : codec::JsonValue();
}

TEST(InvokeTool, LoadSettingsAnswersTheDefaultsAndCreatesNoFile) {
  InvokeTool tool;
  const std::string reply = tool.run_one(InvokeTool::request("load_settings"));
  // Ties the reply to the defaults of AppSettings; the literal below then fixes those defaults and
  // the key order as text. A changed default would pass here and fail there.
  EXPECT_EQ(reply, "{\"ok\":" + codec::write_compact(codec::AppSettings{}) + "}");
  EXPECT_EQ(
      reply,
      R"({"ok":{"language":"ru","activeSection":"analyzer","interfaceDensity":"comfortable",)"
      R"("reduceMotion":false,"showTechnicalDetailsByDefault":false,"onboardingVersion":0,)"
      R"("referencePlayer":{"trackAVolume":1.0,"referenceBVolume":1.0,"loudnessMatchEnabled":false}}})");
  EXPECT_TRUE(tool.files().empty());
}

// Replies are matched to requests by index: 0 to 20 are the adds, 21 and 22 the opens, 23 the
// save, 24 and 25 the loads, 26 the refused save. Inserting a request shifts the indexes after it.
TEST(InvokeTool, SettingsSessionAndRecentFiles) {
  InvokeTool tool;
  // This path exists but is not a file, so the first open shows that existence alone is not
  // enough.
  std::filesystem::create_directories(tool.data_home() + "/folder");
  write_bytes(tool.data_home() + "/track.wav", "RIFF");
  std::vector<std::string> requests;
  for (int i = 0; i < 21; ++i) {
    requests.push_back(
        InvokeTool::request("add_recent_file", R"({"path":" /music/)" + std::to_string(i) + R"(.wav "})"));
  }
  requests.push_back(
      InvokeTool::request("open_recent_file", R"({"path":")" + tool.data_home() + R"(/folder"})"));
  requests.push_back(
      InvokeTool::request("open_recent_file", R"({"path":")" + tool.data_home() + R"(/track.wav"})"));
  requests.push_back(
      InvokeTool::request("save_settings", R"({"settings":{"language":"en","onboardingVersion":5}})"));
  requests.push_back(InvokeTool::request("load_current_session"));
  requests.push_back(InvokeTool::request("load_recent_files"));
  requests.push_back(InvokeTool::request("save_settings", R"({"settings":{"language":"de"}})"));
  const auto replies = tool.run(requests);
  ASSERT_EQ(replies.size(), requests.size());

  const codec::JsonValue list = ok_value(replies[20]);
  ASSERT_TRUE(list.is_list());
  ASSERT_EQ(list.as_list().size(), 20u);
  // The list is newest first and holds 20. Of the 21 paths added, number 20 leads, number 1 is
  // last and number 0 has dropped out. The blanks around each path were trimmed.
  EXPECT_EQ(list.as_list()[0].find("path")->as_text(), "/music/20.wav");
  EXPECT_EQ(list.as_list()[19].find("path")->as_text(), "/music/1.wav");
  EXPECT_EQ(replies[21], InvokeTool::error_line(
                             "Recent file is unavailable or was moved: " + tool.data_home() + "/folder"));
  EXPECT_EQ(replies[22], R"({"ok":{"activePath":")" + tool.data_home() + R"(/track.wav"}})");
  EXPECT_NE(replies[23].find(R"("language":"en")"), std::string::npos) << replies[23];
  EXPECT_NE(replies[23].find(R"("onboardingVersion":5)"), std::string::npos) << replies[23];
  EXPECT_EQ(replies[24], R"({"ok":{"activePath":")" + tool.data_home() + R"(/track.wav"}})");
  EXPECT_EQ(ok_value(replies[25]).as_list().size(), 20u);
  // The unknown language is refused as a bad argument, so the message names the argument and the
  // command. Only that part of the text is matched.
  EXPECT_NE(replies[26].find("invalid args `settings` for command `save_settings`"), std::string::npos)
      << replies[26];
}

TEST(InvokeTool, ANewerStoreIsRefusedAndLeftByteIdentical) {
  InvokeTool tool;
  // The version is one above the supported 10 while the rest has the usual shape of a store, so
  // the version is the reason for the refusal.
  const std::string text =
      "{\n  \"schemaVersion\": 11,\n  \"settings\": {},\n  \"recentFiles\": [],\n  \"currentSession\": "
      "{\"activePath\": "
      "null}\n}\n";
  write_bytes(tool.store_file(), text);
  const auto before = tool.files();
  // The list mixes a load with commands that change data: even reading a newer store must be
  // refused rather than answered with defaults.
  const auto replies = tool.run(
      {InvokeTool::request("load_settings"), InvokeTool::request("add_recent_file", R"({"path":"/a.wav"})"),
       InvokeTool::request("clear_analysis_history"), InvokeTool::request("reset_ear_training_progress")});
  for (const auto& reply : replies) {
    EXPECT_EQ(reply, InvokeTool::error_line("Storage schema version 11 is newer than supported version 10."));
  }
  // Looks beyond the store file: a backup or temporary file left beside it would show up as well.
  EXPECT_EQ(tool.files(), before);
  EXPECT_EQ(read_bytes(tool.store_file()), text);
}

TEST(InvokeTool, PathChecksAndTheirLimit) {
  InvokeTool tool;
  write_bytes(tool.data_home() + "/a.wav", "RIFF");
  std::string many = "[";
  // Puts a comma before each element but the first, giving 251 empty paths, one over the limit.
  // Since all of them are blank, the refusal shows that the limit counts what was sent, before any
  // blank is dropped.
  for (int i = 0; i < 251; ++i) many += i ? ",\"\"" : "\"\"";
  many += "]";
  const std::string a = tool.data_home() + "/a.wav";
  const auto replies = tool.run({
      InvokeTool::request("check_reference_paths", "{\"paths\":" + many + "}"),
      InvokeTool::request("check_project_paths",
                          R"({"paths":[" )" + a + R"( ","", ")" + a + R"(","/nope"]})"),
      InvokeTool::request("check_analysis_history_paths", R"({"paths":[]})"),
  });
  EXPECT_EQ(replies[0], InvokeTool::error_line("Too many reference paths to check. Maximum: 250."));
  // Four paths go in and two come out: the padded and the plain a.wav are the same after trimming,
  // the empty one is dropped, and the missing file is answered with false instead of an error.
  EXPECT_EQ(replies[1],
            R"({"ok":[{"path":")" + a + R"(","available":true},{"path":"/nope","available":false}]})");
  EXPECT_EQ(replies[2], R"({"ok":[]})");
  EXPECT_TRUE(tool.files().count("a.wav"));
  EXPECT_EQ(tool.files().size(), 1u);  // no store folder
}

TEST(InvokeTool, TheTwentyFifthEarTrainingSessionDropsTheOldest) {
  InvokeTool tool;
  std::vector<std::string> requests;
  // The time doubles as a serial number, so the surviving sessions can be read off completedAtMs.
  // The seven skills, each 1 of 1, add up to the session's 7 of 7.
  for (int i = 1; i <= 25; ++i) {
    requests.push_back(InvokeTool::request(
        "record_ear_training_session",
        R"({"session":{"completedAtMs":)" + std::to_string(i) +
            R"(,"course":"dynamics-effects","difficulty":"standard","correct":7,"total":7,"bySkill":[)"
            R"({"skill":"filter","correct":1,"total":1},{"skill":"compression-ratio","correct":1,"total":1},)"
            R"({"skill":"compression-attack","correct":1,"total":1},{"skill":"compression-release","correct":1,"total":1},)"
            R"({"skill":"distortion","correct":1,"total":1},{"skill":"delay","correct":1,"total":1},)"
            R"({"skill":"reverb","correct":1,"total":1}]}})"));
  }
  requests.push_back(InvokeTool::request(
      "record_ear_training_session",
      R"({"session":{"completedAtMs":1,"course":"fundamentals","difficulty":"starter","correct":-1,"total":5,"bySkill":[]}})"));
  requests.push_back(InvokeTool::request("load_ear_training_progress"));
  const auto replies = tool.run(requests);
  // Index 24 answers the 25th record: session 1 has been pushed out and sessions 2 to 25 remain,
  // oldest first.
  const codec::JsonValue progress = ok_value(replies[24]);
  const auto& sessions = progress.find("sessions")->as_list();
  ASSERT_EQ(sessions.size(), 24u);
  EXPECT_EQ(sessions.front().find("completedAtMs")->as_unsigned(), 2u);
  EXPECT_EQ(sessions.back().find("completedAtMs")->as_unsigned(), 25u);
  EXPECT_NE(replies[25].find("invalid args `session` for command `record_ear_training_session`"),
            std::string::npos)
      << replies[25];
  // The refused session with its negative count ran in between, so equality also shows that it
  // stored nothing.
  EXPECT_TRUE(ok_value(replies[26]) == progress) << "the load answers what the last record answered";
}

TEST(InvokeTool, HistoryAddImportAndDelete) {
  InvokeTool tool;
  const std::string added = codec::write_compact(testing::new_entry(" /music/mix.wav "));
  auto exported = testing::exported_entry();
  const std::string imported = codec::write_compact(exported);
  // Changed only after the valid text has been written out, so the two imports differ in the
  // format alone.
  exported.format = "wave";
  const std::string invalid = codec::write_compact(exported);
  const auto replies = tool.run({
      InvokeTool::request("add_analysis_history_entry", "{\"entry\":" + added + "}"),
      InvokeTool::request("import_analysis_history_entry", "{\"entry\":" + imported + "}"),
      InvokeTool::request("import_analysis_history_entry", "{\"entry\":" + invalid + "}"),
      InvokeTool::request("delete_analysis_history_entry", R"({"entryId":"nope"})"),
      InvokeTool::request("load_analysis_history"),
  });
  const codec::JsonValue history = ok_value(replies[1]);
  ASSERT_EQ(history.as_list().size(), 2u);
  EXPECT_EQ(history.as_list()[0].find("id")->as_text().rfind("analysis-import-", 0), 0u);
  EXPECT_EQ(history.as_list()[1].find("path")->as_text(), "/music/mix.wav");
  EXPECT_EQ(replies[2], InvokeTool::error_line("Imported analysis history entry is invalid."));
  EXPECT_EQ(replies[3], InvokeTool::error_line("Analysis history entry was not found: nope"));
  // Compares whole reply lines, so neither the refused import nor the failed delete may have
  // changed the history in between.
  EXPECT_EQ(replies[4], replies[1]);
}

TEST(InvokeTool, TheLegacyStoreIsMigratedOnceByTheFirstStorageCommand) {
  InvokeTool tool;
  const std::string legacy = tool.data_home() + "/com.ashgrovedesk.desktop/ashgrovedesk.storage.json";
  const std::string text = R"({"schemaVersion": 10, "settings": {"language": "en"},
    "recentFiles": [{"path": "/old/mix.wav", "addedAtMs": 7}], "currentSession": {"activePath": "/old/mix.wav"}})";
  write_bytes(legacy, text);
  // The first command is a plain load, so reading is enough to start the migration. The add then
  // works on the migrated list, giving two entries.
  const auto replies = tool.run({InvokeTool::request("load_recent_files"),
                                 InvokeTool::request("add_recent_file", R"({"path":"/new.wav"})"),
                                 InvokeTool::request("load_current_session")});
  EXPECT_EQ(replies[0], R"({"ok":[{"path":"/old/mix.wav","addedAtMs":7}]})");
  EXPECT_EQ(ok_value(replies[1]).as_list().size(), 2u);
  EXPECT_EQ(replies[2], R"({"ok":{"activePath":"/old/mix.wav"}})");
  EXPECT_EQ(read_bytes(legacy), text);  // the legacy files are copied, never changed
  // Once the current store exists, a changed legacy file is not migrated again.
  write_bytes(legacy, R"({"schemaVersion": 10, "settings": {}, "recentFiles": [], "currentSession": {}})");
  // The legacy list is empty by now, so a second migration would leave no entries. Two shows that
  // this new process kept the current store.
  EXPECT_EQ(ok_value(tool.run_one(InvokeTool::request("load_recent_files"))).as_list().size(), 2u);
}

// The projects' answer as a list of (name, referenceId, referencePath) texts, "-" for null.
std::vector<std::string> project_references(const codec::JsonValue& list) {
  std::vector<std::string> out;
  for (const auto& p : list.as_list()) {
    const auto text = [&](const char* key) {
      const codec::JsonValue* v = p.find(key);
      return v && v->is_text() ? v->as_text() : std::string("-");
    };
    out.push_back(text("name") + " " + text("referenceId") + " " + text("referencePath"));
  }
  return out;
}

TEST(InvokeTool, RelinkingAReferenceMovesEveryProjectNamingItAndDeletingItLeavesThePath) {
  InvokeTool tool;
  const std::string old_path = tool.data_home() + "/ref.wav";
  const std::string new_path = tool.data_home() + "/moved/ref.wav";
  write_bytes(old_path, "RIFF");
  write_bytes(new_path, "RIFF");
  // Describes the file under its old path and is sent again, unchanged, with the relink. There the
  // command must replace the inner path with the new one, as checked below.
  const std::string file = codec::write_compact(testing::file_info(old_path));
  auto replies = tool.run({
      InvokeTool::request("create_track_project", R"({"name":"One"})"),
      InvokeTool::request("create_track_project", R"({"name":"Two"})"),
      InvokeTool::request("create_track_project", R"({"name":"Three"})"),
      InvokeTool::request("add_reference_entry",
                          R"({"entry":{"path":")" + old_path + R"(","fileName":"ref.wav","title":"Ref",)" +
                              R"("artist":"","tags":[" Lo-Fi ","lo-fi"],"comment":"","file":)" + file +
                              R"(,"analysis":null}})"),
  });
  const codec::JsonValue refs = ok_value(replies[3]);
  ASSERT_TRUE(refs.is_list());
  const std::string ref_id = refs.as_list()[0].find("id")->as_text();
  // Projects are listed newest first, so after One, Two and Three the oldest, One, is at index 2.
  const std::string one = ok_value(replies[2]).as_list()[2].find("id")->as_text();
  const std::string two = ok_value(replies[2]).as_list()[1].find("id")->as_text();

  // These requests need ids that only the replies of the first run reveal, hence a second run.
  // Four is created after the references are set, so One and Two can lead the list later only
  // because the relink moves them to the front.
  replies = tool.run({
      InvokeTool::request("set_track_project_reference_entry",
                          R"({"projectId":")" + one + R"(","referenceId":")" + ref_id + R"("})"),
      InvokeTool::request("set_track_project_reference_entry",
                          R"({"projectId":")" + two + R"(","referenceId":")" + ref_id + R"("})"),
      InvokeTool::request("create_track_project", R"({"name":"Four"})"),
      InvokeTool::request("relink_reference_entry", R"({"referenceId":")" + ref_id + R"(","path":" )" +
                                                        new_path + R"( ","fileName":"ref.wav","file":)" +
                                                        file + "}"),
      InvokeTool::request("load_track_projects"),
      InvokeTool::request("delete_reference_entry", R"({"referenceId":")" + ref_id + R"("})"),
      InvokeTool::request("load_track_projects"),
  });
  for (const auto& reply : replies) EXPECT_EQ(reply.rfind("{\"ok\":", 0), 0u) << reply;
  const codec::JsonValue relinked = ok_value(replies[3]);
  EXPECT_EQ(relinked.as_list()[0].find("path")->as_text(), new_path);
  EXPECT_EQ(relinked.as_list()[0].find("file")->find("path")->as_text(), new_path);
  // Both relinked projects come first; which of the two leads depends on whether they were set in one
  // millisecond.
  auto moved = project_references(ok_value(replies[4]));
  // Sorts just the first two, so the order of Four and Three behind them is still checked.
  std::sort(moved.begin(), moved.begin() + 2);
  EXPECT_EQ(moved, (std::vector<std::string>{"One " + ref_id + " " + new_path,
                                             "Two " + ref_id + " " + new_path, "Four - -", "Three - -"}));
  EXPECT_EQ(ok_value(replies[5]).as_list().size(), 0u);
  auto kept = project_references(ok_value(replies[6]));
  std::sort(kept.begin(), kept.begin() + 2);
  EXPECT_EQ(kept,
            (std::vector<std::string>{"One - " + new_path, "Two - " + new_path, "Four - -", "Three - -"}));
}

TEST(InvokeTool, AVersionAddedTwiceLeavesTheStoreBytesAndTheFiftyFirstProjectIsRefused) {
  InvokeTool tool;
  auto replies = tool.run({InvokeTool::request("create_track_project", R"({"name":"P"})")});
  const std::string project = ok_value(replies[0]).as_list()[0].find("id")->as_text();
  codec::AnalysisHistoryEntry entry;
  entry.id = "analysis-1-0";
  entry.path = "/music/mix.wav";
  entry.fileName = "mix.wav";
  entry.format = "wav";
  entry.analysis = testing::valid_analysis();
  const std::string add =
      InvokeTool::request("add_project_version", R"({"projectId":")" + project +
                                                     R"(","label":" Mix 1 ","notes":"","historyEntry":)" +
                                                     codec::write_compact(entry) + "}");
  replies = tool.run({add});
  // Copies the list out, because the parsed value it belongs to lives only until the end of this
  // statement.
  const codec::JsonValue versions = *ok_value(replies[0]).as_list()[0].find("versions");
  ASSERT_EQ(versions.as_list().size(), 1u);
  EXPECT_EQ(versions.as_list()[0].find("label")->as_text(), "Mix 1");
  // Read between two runs, so the comparison below would reveal even a new time stamp written by
  // the second add.
  const std::string before = read_bytes(tool.store_file());
  replies = tool.run({add});
  EXPECT_EQ(ok_value(replies[0]).as_list()[0].find("versions")->as_list().size(), 1u);
  EXPECT_EQ(read_bytes(tool.store_file()), before);

  std::vector<std::string> creates;
  // Sends 50 requests. Project P already takes one place, so 49 succeed and index 48 answers 50
  // projects, while the last, at index 49, is refused. All are named N, so names need not be
  // unique.
  for (int i = 1; i < 51; ++i)
    creates.push_back(InvokeTool::request("create_track_project", R"({"name":"N"})"));
  replies = tool.run(creates);
  EXPECT_EQ(ok_value(replies[48]).as_list().size(), 50u);
  EXPECT_EQ(replies[49], InvokeTool::error_line("The project list cannot contain more than 50 projects."));
  EXPECT_EQ(ok_value(tool.run_one(InvokeTool::request("load_track_projects"))).as_list().size(), 50u);
}

}  // namespace
}  // namespace sonvira::library
