// Every storage command, from its folder to its answer, on two stores whose every analysis is a real one
// (the analysis driver's result for a three-minute MP3 master, the committed full-scale fixture played over
// and over): a typical store (100 history entries, 50 projects with 2 versions, 200 references) and one at
// the caps (50 projects with 100 versions each). Besides the time, each command reports what
// it asked of the disk: the bytes it read and wrote (the process's own counts in /proc/self/io) and how many
// times it forced a file or folder to stable storage (fsync, counted below).
//
// A command that changes the store runs on a fresh copy of it each time, put in place outside the timing,
// so that every run changes the same store. A command the store's caps refuse at the caps (a new project,
// version or reference) is timed as the refusal it is, and says so in its "refused" counter.

#include <benchmark/benchmark.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../tests/audio/audio_files.h"
#include "../tests/library/history_fixtures.h"
#include "../tests/store/store_fixtures.h"
#include "audio/analysis.h"
#include "bench_folder.h"
#include "codec/records/record_codecs.h"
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
#include "store/app_store.h"

namespace {

std::atomic<std::uint64_t> fsync_calls{0};

}  // namespace

// Every fsync of the process passes here first (the program's own definition is the one its calls bind
// to), so that the commands' flushes can be counted.
extern "C" int fsync(int fd) {
  fsync_calls.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

namespace codec = sonvira::codec;
namespace library = sonvira::library;
namespace store = sonvira::store;
using library::CommandResult;
using library::StorageContext;

// The bytes the process has read and written so far, through any system call.
struct IoCounts {
  std::uint64_t read = 0;
  std::uint64_t written = 0;
};

IoCounts io_counts() {
  std::ifstream in("/proc/self/io");
  IoCounts counts;
  std::string key;
  std::uint64_t value = 0;
  while (in >> key >> value) {
    if (key == "rchar:") counts.read = value;
    if (key == "wchar:") counts.written = value;
  }
  return counts;
}

// What the analysis driver answers for a three-minute master: the committed two-second MP3 played 90 times.
const codec::AudioAnalysisResult& real_analysis() {
  static const codec::AudioAnalysisResult result = [] {
    const auto path = sonvira::bench::bench_folder_named("storage-commands") / "master.mp3";
    std::ofstream(path, std::ios::binary) << sonvira::audio::testing::repeated("full_scale_master.mp3", 90);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto analysed =
        sonvira::audio::run_audio_analysis(path.string(), cancel, sonvira::audio::ProgressTarget{});
    if (!analysed) std::abort();
    return *analysed;
  }();
  return result;
}

// The store at the limits with the real analysis in every history entry and version.
codec::AppStorageData store_of_real_records(int versions_per_project) {
  codec::AppStorageData data = store::testing::store_at_limits(versions_per_project);
  for (auto& entry : data.analysisHistory) entry.analysis = real_analysis();
  for (auto& project : data.trackProjects) {
    for (auto& version : project.versions) version.historyEntry.analysis = real_analysis();
  }
  return data;
}

// A store of the given versions per project in a data folder of its own, with its backup, and a pristine
// copy of both files to put back before each run of a command that changes them.
struct StoreOnDisk {
  std::filesystem::path home;
  std::string folder;
  std::filesystem::path pristine;
  std::string open_file;
  double megabytes = 0;

  explicit StoreOnDisk(int versions_per_project) {
    home = sonvira::bench::bench_folder_named("storage-commands") / std::to_string(versions_per_project);
    folder = (home / "com.sonvira.desktop").string();
    pristine = home / "pristine";
    std::filesystem::create_directories(pristine);
    const codec::AppStorageData data = store_of_real_records(versions_per_project);
    if (!store::save_store(folder, data) || !store::save_store(folder, data)) std::abort();
    for (const char* name : {"sonvira.storage.json", "sonvira.storage.backup.json"}) {
      std::filesystem::copy_file(std::filesystem::path(folder) / name, pristine / name);
    }
    open_file = (home / "a.wav").string();
    std::ofstream(open_file) << "RIFF";
    megabytes = static_cast<double>(std::filesystem::file_size(pristine / "sonvira.storage.json")) / 1e6;
  }
  void restore() const {
    for (const char* name : {"sonvira.storage.json", "sonvira.storage.backup.json"}) {
      std::filesystem::copy_file(pristine / name, std::filesystem::path(folder) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
};

const StoreOnDisk& on_disk(int versions_per_project) {
  if (versions_per_project == 100) {
    static const StoreOnDisk caps(100);
    return caps;
  }
  static const StoreOnDisk typical(2);
  return typical;
}

template <class T>
bool answered(const CommandResult<T>& result) {
  return result.has_value();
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

struct Command {
  const char* name;
  bool changes;
  // Whether the command answered; false where the store's caps refuse it.
  std::function<bool(const StorageContext&, const std::string& open_file)> run;
};

// The stored records the commands name: the first project (with its first version, linked file and custom
// item), the first reference and the first history entry of the store.
const std::string kProject = "project-1765000000000-0";
const std::string kVersion = "version-1765000000000-0";
const std::string kReference = "reference-1765000000000-0";
const std::string kEntry = "analysis-1765000000000-0";

std::vector<Command> storage_commands() {
  using namespace library;
  return {
      {"load_settings", false, [](const auto& c, const auto&) { return answered(load_settings(c)); }},
      {"save_settings", true,
       [](const auto& c, const auto&) { return answered(save_settings(c, codec::AppSettings{})); }},
      {"load_current_session", false,
       [](const auto& c, const auto&) { return answered(load_current_session(c)); }},
      {"clear_current_session", true,
       [](const auto& c, const auto&) { return answered(clear_current_session(c)); }},
      {"load_recent_files", false, [](const auto& c, const auto&) { return answered(load_recent_files(c)); }},
      {"add_recent_file", true,
       [](const auto& c, const auto&) { return answered(add_recent_file(c, "/music/new.wav")); }},
      {"open_recent_file", true,
       [](const auto& c, const auto& f) { return answered(open_recent_file(c, f)); }},
      {"clear_recent_files", true,
       [](const auto& c, const auto&) { return answered(clear_recent_files(c)); }},
      {"load_analysis_history", false,
       [](const auto& c, const auto&) { return answered(load_analysis_history(c)); }},
      {"add_analysis_history_entry", true,
       [](const auto& c, const auto&) {
         return answered(add_analysis_history_entry(c, library::testing::new_entry()));
       }},
      {"import_analysis_history_entry", true,
       [](const auto& c, const auto&) {
         return answered(import_analysis_history_entry(c, library::testing::exported_entry()));
       }},
      {"delete_analysis_history_entry", true,
       [](const auto& c, const auto&) { return answered(delete_analysis_history_entry(c, kEntry)); }},
      {"clear_analysis_history", true,
       [](const auto& c, const auto&) { return answered(clear_analysis_history(c)); }},
      {"load_ear_training_progress", false,
       [](const auto& c, const auto&) { return answered(load_ear_training_progress(c)); }},
      {"record_ear_training_session", true,
       [](const auto& c, const auto&) { return answered(record_ear_training_session(c, valid_session())); }},
      {"reset_ear_training_progress", true,
       [](const auto& c, const auto&) { return answered(reset_ear_training_progress(c)); }},
      {"load_references", false, [](const auto& c, const auto&) { return answered(load_references(c)); }},
      {"add_reference_entry", true,
       [](const auto& c, const auto& f) {
         codec::NewReferenceEntry entry;
         entry.path = f;
         entry.fileName = "a.wav";
         entry.title = "A";
         return answered(add_reference_entry(c, entry));
       }},
      {"update_reference_entry", true,
       [](const auto& c, const auto&) {
         return answered(update_reference_entry(c, kReference, "T", "", {}, ""));
       }},
      {"relink_reference_entry", true,
       [](const auto& c, const auto& f) {
         return answered(
             relink_reference_entry(c, kReference, f, "a.wav", library::testing::file_info(f), std::nullopt));
       }},
      {"delete_reference_entry", true,
       [](const auto& c, const auto&) { return answered(delete_reference_entry(c, kReference)); }},
      {"load_track_projects", false,
       [](const auto& c, const auto&) { return answered(load_track_projects(c)); }},
      {"create_track_project", true,
       [](const auto& c, const auto&) { return answered(create_track_project(c, "New")); }},
      {"rename_track_project", true,
       [](const auto& c, const auto&) { return answered(rename_track_project(c, kProject, "N")); }},
      {"set_track_project_status", true,
       [](const auto& c, const auto&) {
         return answered(set_track_project_status(c, kProject, codec::TrackProjectStatus::Mastering));
       }},
      {"update_track_project_notes", true,
       [](const auto& c, const auto&) { return answered(update_track_project_notes(c, kProject, "n")); }},
      {"delete_track_project", true,
       [](const auto& c, const auto&) { return answered(delete_track_project(c, kProject)); }},
      {"set_track_project_reference", true,
       [](const auto& c, const auto&) {
         return answered(set_track_project_reference(c, kProject, std::string("/x.wav")));
       }},
      {"set_track_project_reference_entry", true,
       [](const auto& c, const auto&) {
         return answered(set_track_project_reference_entry(c, kProject, std::string(kReference)));
       }},
      {"add_project_linked_file", true,
       [](const auto& c, const auto& f) { return answered(add_project_linked_file(c, kProject, "L", f)); }},
      {"delete_project_linked_file", true,
       [](const auto& c, const auto&) {
         return answered(delete_project_linked_file(c, kProject, "linked-1765000000000-0"));
       }},
      {"add_project_custom_item", true,
       [](const auto& c, const auto&) { return answered(add_project_custom_item(c, kProject, "C")); }},
      {"update_project_custom_item", true,
       [](const auto& c, const auto&) {
         return answered(update_project_custom_item(c, kProject, "custom-1765000000000-0", "C", true, true));
       }},
      {"update_project_manual_item", true,
       [](const auto& c, const auto&) {
         return answered(update_project_manual_item(c, kProject, "cover-ready", true, true));
       }},
      {"delete_project_custom_item", true,
       [](const auto& c, const auto&) {
         return answered(delete_project_custom_item(c, kProject, "custom-1765000000000-0"));
       }},
      {"reset_project_release_readiness", true,
       [](const auto& c, const auto&) { return answered(reset_project_release_readiness(c, kProject)); }},
      {"add_project_version", true,
       [](const auto& c, const auto&) {
         auto entry = library::testing::exported_entry();
         entry.id = "e2";
         return answered(add_project_version(c, kProject, "V", "", entry));
       }},
      {"update_project_version", true,
       [](const auto& c, const auto&) {
         return answered(update_project_version(c, kProject, kVersion, "V", ""));
       }},
      {"delete_project_version", true,
       [](const auto& c, const auto&) { return answered(delete_project_version(c, kProject, kVersion)); }},
      {"relink_project_version_source", true,
       [](const auto& c, const auto& f) {
         return answered(relink_project_version_source(c, kProject, kVersion, f, "a.wav", "wav"));
       }},
      {"set_project_creative_brief", true,
       [](const auto& c, const auto&) {
         return answered(set_project_creative_brief(c, kProject, std::nullopt));
       }},
      {"set_project_production_profile", true,
       [](const auto& c, const auto&) {
         return answered(set_project_production_profile(c, kProject, std::nullopt));
       }},
      {"set_project_production_plan", true,
       [](const auto& c, const auto&) {
         return answered(set_project_production_plan(c, kProject, std::nullopt));
       }},
      {"set_project_final_analysis", true,
       [](const auto& c, const auto&) {
         return answered(set_project_final_analysis(c, kProject, std::string("analysis-1765000000000-1")));
       }},
  };
}

void run_command(benchmark::State& state, const Command& command, int versions_per_project) {
  const StoreOnDisk& disk = on_disk(versions_per_project);
  const StorageContext context = library::fixed_folder_context(store::system_store_io(), disk.folder);
  IoCounts total;
  std::uint64_t fsyncs = 0;
  bool refused = false;
  for (auto _ : state) {
    if (command.changes) {
      state.PauseTiming();
      disk.restore();
      state.ResumeTiming();
    }
    const IoCounts before = io_counts();
    const std::uint64_t fsyncs_before = fsync_calls.load();
    if (!command.run(context, disk.open_file)) refused = true;
    const std::uint64_t fsyncs_after = fsync_calls.load();
    const IoCounts after = io_counts();
    total.read += after.read - before.read;
    total.written += after.written - before.written;
    fsyncs += fsyncs_after - fsyncs_before;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["store_MB"] = disk.megabytes;
  state.counters["read_MB"] = static_cast<double>(total.read) / 1e6 / runs;
  state.counters["written_MB"] = static_cast<double>(total.written) / 1e6 / runs;
  state.counters["fsyncs"] = static_cast<double>(fsyncs) / runs;
  state.counters["refused"] = refused ? 1 : 0;
}

// Registered at start-up: every command on the typical store, then on the store at the caps.
const bool registered = [] {
  for (const int versions : {2, 100}) {
    for (const Command& command : storage_commands()) {
      const std::string name = std::string(versions == 2 ? "typical/" : "caps/") + command.name;
      benchmark::RegisterBenchmark(
          name.c_str(),
          [command, versions](benchmark::State& state) { run_command(state, command, versions); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(versions == 2 ? 10 : 1);
    }
  }
  return true;
}();

}  // namespace
