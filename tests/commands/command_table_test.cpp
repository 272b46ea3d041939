#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace sonvira::commands {
namespace {

// The contract with the interface: exactly these names, in no other spelling.
const std::vector<std::string> kGoldenNames = {
    "set_playback_slot_volume",
    "set_playback_volume",
    "seek_playback",
    "select_playback_slot",
    "stop_playback",
    "clear_playback_slot",
    "play_playback",
    "pause_playback",
    "get_playback_state",
    "set_playback_loudness_match_enabled",
    "load_playback_slot",
    "load_playback_file",
    "analyze_audio_file",
    "compare_audio_spectrum",
    "cancel_audio_analysis",
    "inspect_audio_file",
    "scan_audio_folder",
    "load_settings",
    "save_settings",
    "load_current_session",
    "clear_current_session",
    "load_recent_files",
    "add_recent_file",
    "open_recent_file",
    "clear_recent_files",
    "load_analysis_history",
    "add_analysis_history_entry",
    "import_analysis_history_entry",
    "clear_analysis_history",
    "delete_analysis_history_entry",
    "check_analysis_history_paths",
    "load_references",
    "add_reference_entry",
    "update_reference_entry",
    "relink_reference_entry",
    "delete_reference_entry",
    "check_reference_paths",
    "load_track_projects",
    "create_track_project",
    "rename_track_project",
    "set_track_project_status",
    "update_track_project_notes",
    "delete_track_project",
    "set_track_project_reference",
    "set_track_project_reference_entry",
    "check_project_paths",
    "add_project_version",
    "update_project_version",
    "delete_project_version",
    "relink_project_version_source",
    "add_project_linked_file",
    "delete_project_linked_file",
    "add_project_custom_item",
    "update_project_custom_item",
    "update_project_manual_item",
    "delete_project_custom_item",
    "reset_project_release_readiness",
    "set_project_creative_brief",
    "set_project_production_profile",
    "set_project_production_plan",
    "set_project_final_analysis",
    "load_ear_training_progress",
    "record_ear_training_session",
    "reset_ear_training_progress",
    "save_pdf_report",
    "save_analysis_report",
    "save_analysis_json_report",
    "read_analysis_json_report",
    "check_export_name_destination",
    "rename_export_file",
    "reveal_in_finder",
    "open_daw_manual",
    "open_plugin_product_page",
    "open_creative_reference_search",
};

const std::set<std::string> kGoldenAsync = {"analyze_audio_file", "compare_audio_spectrum",
                                            "scan_audio_folder", "load_playback_slot", "load_playback_file"};

TEST(CommandTable, HoldsExactlyTheGoldenNamesAndTheFiveAsyncOnes) {
  ASSERT_EQ(kGoldenNames.size(), 74u);
  std::vector<std::string> names;
  std::set<std::string> async;
  for (const CommandSpec& spec : command_table()) {
    names.emplace_back(spec.name);
    if (spec.kind == CommandKind::Async) async.emplace(spec.name);
    EXPECT_NE(spec.handler, nullptr) << spec.name;
    EXPECT_EQ(spec.kind == CommandKind::Async, !spec.task_failure_prefix.empty()) << spec.name;
  }
  std::vector<std::string> golden = kGoldenNames;
  std::sort(names.begin(), names.end());
  std::sort(golden.begin(), golden.end());
  EXPECT_EQ(names, golden);
  EXPECT_EQ(async, kGoldenAsync);
}

TEST(CommandTable, EveryNameIsFoundAndHasTheLengthsOfTheContract) {
  for (const std::string& name : kGoldenNames) {
    const CommandSpec* spec = find_command(name);
    ASSERT_NE(spec, nullptr) << name;
    EXPECT_EQ(spec->name, name);
    EXPECT_GE(name.size(), 13u);
    EXPECT_LE(name.size(), 35u);
  }
}

TEST(CommandTable, MatchingIsExactByteForByte) {
  for (const char* name :
       {"Load_settings", "LOAD_SETTINGS", "load_settings ", " load_settings", "load_setting",
        "load_settingss", "load-settings", "loadSettings", "", "load_settings\n"}) {
    EXPECT_EQ(find_command(name), nullptr) << '"' << name << '"';
  }
  EXPECT_EQ(find_command(std::string("load_settings\0", 14)), nullptr);
  EXPECT_NE(find_command("load_settings"), nullptr);
}

TEST(CommandTable, AsyncFailurePrefixesNameTheirTask) {
  EXPECT_EQ(find_command("analyze_audio_file")->task_failure_prefix, "Audio analysis task failed: ");
  EXPECT_EQ(find_command("compare_audio_spectrum")->task_failure_prefix, "Spectrum comparison task failed: ");
  EXPECT_EQ(find_command("scan_audio_folder")->task_failure_prefix, "Folder scan task failed: ");
  EXPECT_EQ(find_command("load_playback_slot")->task_failure_prefix, "Playback load task failed: ");
  EXPECT_EQ(find_command("load_playback_file")->task_failure_prefix, "Playback load task failed: ");
}

}  // namespace
}  // namespace sonvira::commands
