// Every storage command's failures leave the store file's bytes as they were.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codec/records/record_codecs.h"
#include "history_fixtures.h"
#include "library/analysis_history.h"
#include "library/ear_training.h"
#include "library/history_import.h"
#include "library/project_files_checklist.h"
#include "library/project_plans.h"
#include "library/project_versions.h"
#include "library/recent_files.h"
#include "library/references.h"
#include "library/settings_commands.h"
#include "library/track_projects.h"
#include "library_fixture.h"
#include "store/app_data_dir.h"

namespace sonvira::library {
namespace {

using testing::FsStep;
using testing::StorageFixture;

struct Command {
  const char* name;
  bool changes;  // saves on success
  std::function<CommandResult<std::string>(const StorageContext&)> run;
};

template <class T>
CommandResult<std::string> written(CommandResult<T> result) {
  if (!result) return std::unexpected(result.error());
  return codec::write_compact(*result);
}

codec::EarTrainingSessionRecord valid_session() {
  codec::EarTrainingSessionRecord s;
  s.completedAtMs = 1;
  s.correct = 5;
  s.total = 5;
  s.bySkill = {{codec::EarTrainingSkillKind::Eq, 1, 1},
               {codec::EarTrainingSkillKind::Gain, 2, 2},
               {codec::EarTrainingSkillKind::Pan, 2, 2}};
  return s;
}

// Every storage command with arguments it accepts. `open_file` must name an existing file.
std::vector<Command> storage_commands(const std::string& open_file) {
  return {
      {"load_settings", false, [](const auto& c) { return written(load_settings(c)); }},
      {"save_settings", true, [](const auto& c) { return written(save_settings(c, codec::AppSettings{})); }},
      {"load_current_session", false, [](const auto& c) { return written(load_current_session(c)); }},
      {"clear_current_session", true, [](const auto& c) { return written(clear_current_session(c)); }},
      {"load_recent_files", false, [](const auto& c) { return written(load_recent_files(c)); }},
      {"add_recent_file", true, [](const auto& c) { return written(add_recent_file(c, "/music/new.wav")); }},
      {"open_recent_file", true,
       [open_file](const auto& c) { return written(open_recent_file(c, open_file)); }},
      {"clear_recent_files", true, [](const auto& c) { return written(clear_recent_files(c)); }},
      {"load_analysis_history", false, [](const auto& c) { return written(load_analysis_history(c)); }},
      {"add_analysis_history_entry", true,
       [](const auto& c) { return written(add_analysis_history_entry(c, testing::new_entry())); }},
      {"import_analysis_history_entry", true,
       [](const auto& c) { return written(import_analysis_history_entry(c, testing::exported_entry())); }},
      {"delete_analysis_history_entry", true,
       [](const auto& c) { return written(delete_analysis_history_entry(c, "kept")); }},
      {"clear_analysis_history", true, [](const auto& c) { return written(clear_analysis_history(c)); }},
      {"load_ear_training_progress", false,
       [](const auto& c) { return written(load_ear_training_progress(c)); }},
      {"record_ear_training_session", true,
       [](const auto& c) { return written(record_ear_training_session(c, valid_session())); }},
      {"reset_ear_training_progress", true,
       [](const auto& c) { return written(reset_ear_training_progress(c)); }},
      // The reference library and the projects, against the reference "r" and the project "p" of the
      // valid store.
      {"load_references", false, [](const auto& c) { return written(load_references(c)); }},
      {"add_reference_entry", true,
       [open_file](const auto& c) {
         codec::NewReferenceEntry entry;
         entry.path = open_file;
         entry.fileName = "a.wav";
         entry.title = "A";
         return written(add_reference_entry(c, entry));
       }},
      {"update_reference_entry", true,
       [](const auto& c) { return written(update_reference_entry(c, "r", "T", "", {}, "")); }},
      {"relink_reference_entry", true,
       [open_file](const auto& c) {
         return written(
             relink_reference_entry(c, "r", open_file, "a.wav", testing::file_info(open_file), std::nullopt));
       }},
      {"delete_reference_entry", true, [](const auto& c) { return written(delete_reference_entry(c, "r")); }},
      {"load_track_projects", false, [](const auto& c) { return written(load_track_projects(c)); }},
      {"create_track_project", true, [](const auto& c) { return written(create_track_project(c, "New")); }},
      {"rename_track_project", true,
       [](const auto& c) { return written(rename_track_project(c, "p", "N")); }},
      {"set_track_project_status", true,
       [](const auto& c) {
         return written(set_track_project_status(c, "p", codec::TrackProjectStatus::Mix));
       }},
      {"update_track_project_notes", true,
       [](const auto& c) { return written(update_track_project_notes(c, "p", "n")); }},
      {"delete_track_project", true, [](const auto& c) { return written(delete_track_project(c, "p")); }},
      {"set_track_project_reference", true,
       [](const auto& c) { return written(set_track_project_reference(c, "p", std::string("/x.wav"))); }},
      {"set_track_project_reference_entry", true,
       [](const auto& c) { return written(set_track_project_reference_entry(c, "p", std::string("r"))); }},
      {"add_project_linked_file", true,
       [open_file](const auto& c) { return written(add_project_linked_file(c, "p", "L", open_file)); }},
      {"delete_project_linked_file", true,
       [](const auto& c) { return written(delete_project_linked_file(c, "p", "l")); }},
      {"add_project_custom_item", true,
       [](const auto& c) { return written(add_project_custom_item(c, "p", "C")); }},
      {"update_project_custom_item", true,
       [](const auto& c) { return written(update_project_custom_item(c, "p", "c", "C", true, true)); }},
      {"update_project_manual_item", true,
       [](const auto& c) { return written(update_project_manual_item(c, "p", "cover-ready", true, true)); }},
      {"delete_project_custom_item", true,
       [](const auto& c) { return written(delete_project_custom_item(c, "p", "c")); }},
      {"reset_project_release_readiness", true,
       [](const auto& c) { return written(reset_project_release_readiness(c, "p")); }},
      {"add_project_version", true,
       [](const auto& c) {
         auto entry = testing::exported_entry();
         entry.id = "e2";
         return written(add_project_version(c, "p", "V", "", entry));
       }},
      {"update_project_version", true,
       [](const auto& c) { return written(update_project_version(c, "p", "v", "V", "")); }},
      {"delete_project_version", true,
       [](const auto& c) { return written(delete_project_version(c, "p", "v")); }},
      {"relink_project_version_source", true,
       [open_file](const auto& c) {
         return written(relink_project_version_source(c, "p", "v", open_file, "a.wav", "wav"));
       }},
      {"set_project_creative_brief", true,
       [](const auto& c) { return written(set_project_creative_brief(c, "p", std::nullopt)); }},
      {"set_project_production_profile", true,
       [](const auto& c) { return written(set_project_production_profile(c, "p", std::nullopt)); }},
      {"set_project_production_plan", true,
       [](const auto& c) { return written(set_project_production_plan(c, "p", std::nullopt)); }},
      {"set_project_final_analysis", true,
       [](const auto& c) { return written(set_project_final_analysis(c, "p", std::string("e"))); }},
  };
}

// A valid store holding one recent file, one history entry "kept", one session, a reference "r" and a
// project "p" with a version "v" of the entry "e", a linked file "l" and a custom item "c".
std::string valid_store_text() {
  codec::AppStorageData data = codec::default_app_storage_data();
  data.recentFiles.push_back({"/music/old.wav", 1});
  auto entry = testing::exported_entry();
  entry.id = "kept";
  data.analysisHistory.push_back(entry);
  data.earTrainingProgress.sessions.push_back(valid_session());
  codec::ReferenceEntry reference;
  reference.id = "r";
  reference.path = "/refs/r.wav";
  data.references.push_back(reference);
  codec::TrackProject project;
  project.id = "p";
  project.name = "P";
  project.referenceId = "r";
  project.referencePath = "/refs/r.wav";
  auto version_entry = testing::exported_entry();
  version_entry.id = "e";
  project.versions.push_back({"v", "V", "", 1, version_entry});
  project.linkedFiles.push_back({"l", "L", "/stems/l.wav", 1});
  project.releaseReadiness.customItems.push_back({"c", "C", true, false, 1});
  data.trackProjects.push_back(project);
  return *codec::write_store_json(data);
}

TEST(StorageErrors, ANewerSchemaIsRefusedByEveryCommandAndLeftByteIdentical) {
  StorageFixture fx;
  testing::write_bytes(fx.root / "a.wav", "RIFF");
  fx.write_store(
      R"({"schemaVersion": 11, "settings": {}, "recentFiles": [], "currentSession": {"activePath": null},
  "somethingNew": [1, 2]})");
  const auto before = fx.files();
  for (const Command& command : storage_commands(fx.root / "a.wav")) {
    const auto answer = command.run(fx.context());
    ASSERT_FALSE(answer) << command.name;
    EXPECT_EQ(answer.error(), "Storage schema version 11 is newer than supported version 10.")
        << command.name;
    EXPECT_EQ(fx.files(), before) << command.name;
  }
}

TEST(StorageErrors, AStoreThatBreaksItsRulesIsRefusedByEveryCommand) {
  StorageFixture fx;
  testing::write_bytes(fx.root / "a.wav", "RIFF");
  fx.write_store(
      R"({"schemaVersion": 10, "settings": {}, "recentFiles": [], "currentSession": {"activePath": null},
  "earTrainingProgress": {"progressVersion": 2, "sessions": []}})");
  const auto before = fx.files();
  for (const Command& command : storage_commands(fx.root / "a.wav")) {
    const auto answer = command.run(fx.context());
    ASSERT_FALSE(answer) << command.name;
    EXPECT_EQ(answer.error(), "Ear training progress is invalid: unsupported progress version 2")
        << command.name;
    EXPECT_EQ(fx.files(), before) << command.name;
  }
}

// A failed save leaves the store file as it was. The backup may already hold the store file's bytes
// when the failure comes after it was refreshed; nothing else changes. A refusal for want of permission
// names the store file that could not be written.
TEST(StorageErrors, AFailedSaveKeepsTheStoreFileAndAFollowingLoadSeesNoChange) {
  const std::string main = "com.sonvira.desktop/sonvira.storage.json";
  const std::string backup = "com.sonvira.desktop/sonvira.storage.backup.json";
  for (const FsStep step : {FsStep::open, FsStep::write, FsStep::flush, FsStep::rename}) {
    StorageFixture fx;
    testing::write_bytes(fx.root / "a.wav", "RIFF");
    fx.write_store(valid_store_text());
    const auto before = fx.files();
    for (const Command& command : storage_commands(fx.root / "a.wav")) {
      if (!command.changes) continue;
      fx.fs.fail(step, EACCES, "sonvira.storage");
      const auto answer = command.run(fx.context());
      fx.fs.clear_faults();
      ASSERT_FALSE(answer) << command.name;
      EXPECT_EQ(answer.error(), "Storage I/O error: the store file " + fx.store_file() +
                                    " cannot be written: Permission denied (os error 13)")
          << command.name;
      auto after = fx.files();
      if (after.contains(backup)) {
        EXPECT_EQ(after[backup], before.at(main)) << command.name;
        after.erase(backup);
      }
      EXPECT_EQ(after, before) << command.name << " with a failing step " << static_cast<int>(step);
    }
  }
}

TEST(StorageErrors, RefusedArgumentsAndLookupsWriteNothing) {
  StorageFixture fx;
  std::filesystem::create_directories(fx.root / "folder");
  fx.write_store(valid_store_text());
  const auto before = fx.files();
  auto blank_entry = testing::new_entry(" ");
  auto bad_import = testing::exported_entry();
  bad_import.format = "wave";
  auto bad_session = valid_session();
  bad_session.total = 11;
  const std::vector<std::pair<std::string, std::function<CommandResult<std::string>(const StorageContext&)>>>
      refusals{
          {"Path is empty.", [](const auto& c) { return written(add_recent_file(c, "  ")); }},
          {"Path is empty.", [](const auto& c) { return written(open_recent_file(c, "\t")); }},
          {"Recent file is unavailable or was moved: " + (fx.root / "folder"),
           [&](const auto& c) { return written(open_recent_file(c, fx.root / "folder")); }},
          {"Path is empty.",
           [&](const auto& c) { return written(add_analysis_history_entry(c, blank_entry)); }},
          {"Imported analysis history entry is invalid.",
           [&](const auto& c) { return written(import_analysis_history_entry(c, bad_import)); }},
          {"Analysis history entry was not found: kept ",
           [](const auto& c) { return written(delete_analysis_history_entry(c, "kept ")); }},
          {"Ear training progress is invalid: session total must be between 5 and 10",
           [&](const auto& c) { return written(record_ear_training_session(c, bad_session)); }},
      };
  for (const auto& [error, run] : refusals) {
    const auto answer = run(fx.context());
    ASSERT_FALSE(answer) << error;
    EXPECT_EQ(answer.error(), error);
    EXPECT_EQ(fx.files(), before) << error;
  }
}

TEST(StorageErrors, LoadsWriteNothingAndChangesKeepTheLastGoodFileAsBackup) {
  StorageFixture fx;
  fx.write_store(valid_store_text());
  const auto before = fx.files();
  for (const Command& command : storage_commands("/unused")) {
    if (command.changes) continue;
    ASSERT_TRUE(command.run(fx.context())) << command.name;
    EXPECT_EQ(fx.files(), before) << command.name;
  }
  ASSERT_TRUE(clear_recent_files(fx.context()));
  EXPECT_EQ(testing::read_bytes(store::backup_file_path(fx.folder())), valid_store_text());
}

// A file where the application-data folder, or the folder of user data above it, should be: there is no
// store and nothing to migrate, so every load answers what an empty folder gives, and every change fails
// with the plain I/O error of creating the folder.
TEST(StorageErrors, AFileInPlaceOfTheDataFolderGivesTheDefaultsAndRefusesChanges) {
  struct Case {
    const char* what;
    const char* file;   // below the root, a regular file
    const char* share;  // XDG_DATA_HOME below the root
    const char* save_error;
  };
  const Case cases[] = {
      {"the data folder is a file", "share/com.sonvira.desktop", "share",
       "Storage I/O error: File exists (os error 17)"},
      {"XDG_DATA_HOME is a file", "share", "share", "Storage I/O error: Not a directory (os error 20)"},
  };
  StorageFixture empty;
  testing::write_bytes(empty.root / "a.wav", "RIFF");
  for (const Case& c : cases) {
    StorageFixture fx;
    testing::write_bytes(fx.root / "a.wav", "RIFF");
    testing::write_bytes(fx.root / c.file, "not a folder");
    const std::string share = fx.root / c.share;
    const store::StoreIo io = fx.io();
    const store::Environment env = [share](std::string_view name) -> std::optional<std::string> {
      if (name == "XDG_DATA_HOME") return share;
      return std::nullopt;
    };
    const StorageContext context{io, [io, env] { return store::resolve_app_data_dir(io, env); }};
    ASSERT_EQ(context.app_data_dir(), share + "/com.sonvira.desktop") << c.what;
    const auto before = fx.files();
    for (const Command& command : storage_commands(fx.root / "a.wav")) {
      const auto answer = command.run(context);
      if (command.changes) {
        ASSERT_FALSE(answer) << c.what << ": " << command.name;
        EXPECT_EQ(answer.error(), c.save_error) << c.what << ": " << command.name;
      } else {
        ASSERT_TRUE(answer) << c.what << ": " << command.name << ": " << answer.error();
        EXPECT_EQ(answer, command.run(empty.context())) << c.what << ": " << command.name;
      }
      EXPECT_EQ(fx.files(), before) << c.what << ": " << command.name;
    }
  }
}

}  // namespace
}  // namespace sonvira::library
