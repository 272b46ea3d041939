#include "store/app_data_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "codec/records/app_storage_data.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/temp_folder.h"
#include "store/app_store.h"
#include "store/legacy_migration.h"
#include "store/store_paths.h"
#include "support/unprivileged_child.h"

namespace sonvira::store {
namespace {

using platform::testing::FaultInjectingFileSystem;
using platform::testing::FsStep;
using platform::testing::read_bytes;
using platform::testing::snapshot;
using platform::testing::TempFolder;
using platform::testing::write_bytes;
using Files = std::map<std::string, std::string>;

Environment env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    const auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(UserDataFolder, FollowsTheXdgRules) {
  EXPECT_EQ(*user_data_folder(env_of({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}})), "/x/data");
  EXPECT_EQ(*user_data_folder(env_of({{"HOME", "/home/u"}})), "/home/u/.local/share");
  EXPECT_EQ(*user_data_folder(env_of({{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}})), "/home/u/.local/share");
  EXPECT_EQ(*user_data_folder(env_of({{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/u/"}})),
            "/home/u/.local/share");
  EXPECT_EQ(user_data_folder(env_of({})).error(), "unknown path");
  EXPECT_EQ(user_data_folder(env_of({{"HOME", ""}})).error(), "unknown path");
}

TEST(ResolveAppDataDir, NamesTheFolderWithoutCreatingIt) {
  TempFolder root;
  StoreIo io = system_store_io();
  EXPECT_EQ(*resolve_app_data_dir(io, env_of({{"XDG_DATA_HOME", root / "share"}})),
            root / "share/com.sonvira.desktop");
  EXPECT_EQ(*resolve_app_data_dir(io, env_of({{"HOME", root.path()}})),
            root / ".local/share/com.sonvira.desktop");
  EXPECT_EQ(resolve_app_data_dir(io, env_of({})).error(),
            "Could not resolve app data directory: unknown path");
  EXPECT_EQ(snapshot(root.path()), Files{});
}

TEST(ResolveAppDataDir, RealEnvironmentGivesAFolderOfTheIdentifier) {
  const auto env = process_environment();
  const auto base = user_data_folder(env);
  ASSERT_TRUE(base);
  EXPECT_EQ(base->front(), '/');
}

// The folders of a migration scenario: the user data folder with the current and the earlier folder.
struct Folders {
  TempFolder root;
  std::string share = root / "share";
  std::string current = share + "/com.sonvira.desktop";
  std::string earlier = share + "/com.ashgrovedesk.desktop";
  Environment env = env_of({{"XDG_DATA_HOME", share}});

  Folders() { std::filesystem::create_directories(share); }
  // The folder's lock file, which a migration takes, holds no data and is left out.
  Files files() const { return platform::testing::snapshot_without(share, kLockFileName); }
};

TEST(LegacyMigration, NothingAnywhereCreatesNothing) {
  Folders f;
  StoreIo io = system_store_io();
  ASSERT_EQ(*resolve_app_data_dir(io, f.env), f.current);
  EXPECT_EQ(f.files(), Files{});
  EXPECT_FALSE(*migrate_legacy_store_files(io, f.current, f.earlier));
}

TEST(LegacyMigration, CopiesFromTheEarlierFolderOnce) {
  Folders f;
  write_bytes(f.earlier + "/ashgrovedesk.storage.json", "{\"main\":1}\n");
  write_bytes(f.earlier + "/ashgrovedesk.storage.backup.json", "{\"backup\":1}");
  StoreIo io = system_store_io();
  ASSERT_EQ(*resolve_app_data_dir(io, f.env), f.current);
  const Files after_first{
      {"com.ashgrovedesk.desktop/", ""},
      {"com.ashgrovedesk.desktop/ashgrovedesk.storage.backup.json", "{\"backup\":1}"},
      {"com.ashgrovedesk.desktop/ashgrovedesk.storage.json", "{\"main\":1}\n"},
      {"com.sonvira.desktop/", ""},
      {"com.sonvira.desktop/sonvira.storage.backup.json", "{\"backup\":1}"},
      {"com.sonvira.desktop/sonvira.storage.json", "{\"main\":1}\n"},
  };
  EXPECT_EQ(f.files(), after_first);

  // The legacy file changes, but the current files exist now: nothing is copied again.
  write_bytes(f.earlier + "/ashgrovedesk.storage.json", "changed");
  ASSERT_EQ(*resolve_app_data_dir(io, f.env), f.current);
  Files expected = after_first;
  expected["com.ashgrovedesk.desktop/ashgrovedesk.storage.json"] = "changed";
  EXPECT_EQ(f.files(), expected);
}

TEST(LegacyMigration, ExistingBackupOrMainStopsIt) {
  for (const char* present : {"sonvira.storage.backup.json", "sonvira.storage.json"}) {
    Folders f;
    write_bytes(f.current + "/" + present, "kept");
    write_bytes(f.current + "/ashgrovedesk.storage.json", "legacy");
    write_bytes(f.earlier + "/ashgrovedesk.storage.json", "legacy");
    const Files before = f.files();
    StoreIo io = system_store_io();
    EXPECT_FALSE(*migrate_legacy_store_files(io, f.current, f.earlier));
    EXPECT_EQ(f.files(), before) << present;
  }
  // A folder of the current name counts as present, too.
  Folders f;
  std::filesystem::create_directories(f.current + "/sonvira.storage.json");
  write_bytes(f.earlier + "/ashgrovedesk.storage.json", "legacy");
  const Files before = f.files();
  StoreIo io = system_store_io();
  EXPECT_FALSE(*migrate_legacy_store_files(io, f.current, f.earlier));
  EXPECT_EQ(f.files(), before);
}

TEST(LegacyMigration, CurrentFolderWinsAndIsCopiedBesideItself) {
  Folders f;
  write_bytes(f.current + "/ashgrovedesk.storage.json", "current legacy");
  write_bytes(f.earlier + "/ashgrovedesk.storage.json", "earlier legacy");
  write_bytes(f.earlier + "/ashgrovedesk.storage.backup.json", "earlier backup");
  FaultInjectingFileSystem fs;
  StoreIo io{fs, platform::system_clock()};
  EXPECT_TRUE(*migrate_legacy_store_files(io, f.current, f.earlier));
  Files files = f.files();
  EXPECT_EQ(files["com.sonvira.desktop/sonvira.storage.json"], "current legacy");
  EXPECT_EQ(files.count("com.sonvira.desktop/sonvira.storage.backup.json"), 0u);
  EXPECT_EQ(files["com.sonvira.desktop/ashgrovedesk.storage.json"], "current legacy");
  // The earlier folder is never read.
  for (const std::string& call : fs.log()) EXPECT_FALSE(call.starts_with("read " + f.earlier)) << call;
}

TEST(LegacyMigration, AFolderOfTheLegacyNameIsNoLegacyFile) {
  Folders f;
  std::filesystem::create_directories(f.earlier + "/ashgrovedesk.storage.json");
  const Files before = f.files();
  StoreIo io = system_store_io();
  EXPECT_FALSE(*migrate_legacy_store_files(io, f.current, f.earlier));
  EXPECT_EQ(f.files(), before);

  // With a real backup beside it, the backup alone is copied.
  write_bytes(f.earlier + "/ashgrovedesk.storage.backup.json", "b");
  EXPECT_TRUE(*migrate_legacy_store_files(io, f.current, f.earlier));
  Files expected = before;
  expected["com.ashgrovedesk.desktop/ashgrovedesk.storage.backup.json"] = "b";
  expected["com.sonvira.desktop/"] = "";
  expected["com.sonvira.desktop/sonvira.storage.backup.json"] = "b";
  EXPECT_EQ(f.files(), expected);
}

TEST(LegacyMigration, OnlyACorruptCopyIsCopiedOnEveryCall) {
  Folders f;
  write_bytes(f.earlier + "/ashgrovedesk.storage.corrupt.json", "{ broken");
  StoreIo io = system_store_io();
  EXPECT_TRUE(*migrate_legacy_store_files(io, f.current, f.earlier));
  EXPECT_EQ(f.files()["com.sonvira.desktop/sonvira.storage.corrupt.json"], "{ broken");
  write_bytes(f.earlier + "/ashgrovedesk.storage.corrupt.json", "{ broken again");
  EXPECT_TRUE(*migrate_legacy_store_files(io, f.current, f.earlier));
  EXPECT_EQ(f.files(), (Files{
                           {"com.ashgrovedesk.desktop/", ""},
                           {"com.ashgrovedesk.desktop/ashgrovedesk.storage.corrupt.json", "{ broken again"},
                           {"com.sonvira.desktop/", ""},
                           {"com.sonvira.desktop/sonvira.storage.corrupt.json", "{ broken again"},
                       }));
}

TEST(LegacyMigration, SameFolderTwiceIsSearchedOnce) {
  Folders f;
  StoreIo io = system_store_io();
  EXPECT_FALSE(*migrate_legacy_store_files(io, f.current, f.current + "/"));
  EXPECT_FALSE(*migrate_legacy_store_files(io, f.current, std::nullopt));
}

// Every copy is written out before any is put in place, and the main file goes in last: a failure before
// that leaves no main file, and one at the main file's rename leaves the backup alone.
TEST(LegacyMigration, FailuresReportTheIoTextAndKeepWhatWasPutInPlace) {
  struct Case {
    FsStep step;
    std::string path_contains;
    Files copied;  // what the current folder holds afterwards
  };
  const Files folder_only{{"com.sonvira.desktop/", ""}};
  const Case cases[] = {
      {FsStep::create_dir, "", {}},
      {FsStep::read, "ashgrovedesk.storage.json", folder_only},
      {FsStep::read, "backup", folder_only},
      {FsStep::open, "", folder_only},
      {FsStep::write, "", folder_only},
      {FsStep::flush, "backup", folder_only},
      {FsStep::flush, ".sonvira.storage.json.", folder_only},
      {FsStep::rename, "backup", folder_only},
      {FsStep::rename,
       ".sonvira.storage.json.",
       {{"com.sonvira.desktop/", ""}, {"com.sonvira.desktop/sonvira.storage.backup.json", "B"}}},
  };
  for (const Case& c : cases) {
    Folders f;
    write_bytes(f.earlier + "/ashgrovedesk.storage.json", "M");
    write_bytes(f.earlier + "/ashgrovedesk.storage.backup.json", "B");
    FaultInjectingFileSystem fs;
    fs.fail(c.step, EACCES, c.path_contains);
    StoreIo io{fs, platform::system_clock()};
    const auto result = resolve_app_data_dir(io, f.env);
    const char* step = FaultInjectingFileSystem::step_name(c.step);
    ASSERT_FALSE(result) << step;
    EXPECT_EQ(result.error(),
              "Could not migrate legacy app data: Storage I/O error: Permission denied (os error 13)")
        << step;
    Files expected = c.copied;
    expected["com.ashgrovedesk.desktop/"] = "";
    expected["com.ashgrovedesk.desktop/ashgrovedesk.storage.json"] = "M";
    expected["com.ashgrovedesk.desktop/ashgrovedesk.storage.backup.json"] = "B";
    EXPECT_EQ(f.files(), expected) << step << " " << c.path_contains;

    // The next command finishes what was started: both copies are there.
    ASSERT_EQ(*resolve_app_data_dir(system_store_io(), f.env), f.current) << step;
    EXPECT_EQ(read_bytes(store_file_path(f.current)), "M") << step;
    EXPECT_EQ(read_bytes(backup_file_path(f.current)), "B") << step;
  }
}

// A store text told apart by its one recent file.
std::string store_with_recent(const std::string& path) {
  codec::AppStorageData data = codec::default_app_storage_data();
  data.recentFiles.push_back({path, 1});
  return *write_store_json(data);
}

// The first storage command (the folder's resolution with its migration, then the load) is stopped after
// each of its file-system calls, as a kill would stop it: nothing after that call reaches the disk, not even
// the clean-up of temporary files. The next command always answers the legacy data a good file holds: the
// backup's when the legacy main file is damaged, the main file's when it is whole (and newer).
TEST(LegacyMigration, AMigrationStoppedAtAnyPointIsRecoveredByTheNextCommand) {
  struct Case {
    const char* name;
    std::string legacy_main;
    std::string answered;  // the recent file of the store the next command answers
  };
  const Case cases[] = {
      {"damaged main file", "{\n  \"schemaVersion\": 10,\n", "/backup.wav"},
      {"whole main file", store_with_recent("/main.wav"), "/main.wav"},
  };
  for (const Case& c : cases) {
    int stops = 0;
    for (int calls = 0;; ++calls) {
      Folders f;
      write_bytes(f.earlier + "/ashgrovedesk.storage.json", c.legacy_main);
      write_bytes(f.earlier + "/ashgrovedesk.storage.backup.json", store_with_recent("/backup.wav"));
      write_bytes(f.earlier + "/ashgrovedesk.storage.corrupt.json", "{");
      FaultInjectingFileSystem fs;
      fs.crash_after(calls);
      const StoreIo stopped{fs, platform::system_clock()};
      if (const auto folder = resolve_app_data_dir(stopped, f.env); folder)
        (void)load_store(stopped, *folder);
      if (!fs.crashed()) break;
      ++stops;

      const StoreIo io = system_store_io();
      const auto folder = resolve_app_data_dir(io, f.env);
      ASSERT_TRUE(folder) << c.name << ", stopped after " << calls << " calls: " << folder.error();
      const auto loaded = load_store(io, *folder);
      ASSERT_TRUE(loaded) << c.name << ", stopped after " << calls
                          << " calls: " << storage_error_message(loaded.error());
      ASSERT_EQ(loaded->recentFiles.size(), 1u) << c.name << ", stopped after " << calls << " calls";
      EXPECT_EQ(loaded->recentFiles[0].path, c.answered) << c.name << ", stopped after " << calls << " calls";
      EXPECT_EQ(read_bytes(f.earlier + "/ashgrovedesk.storage.json"), c.legacy_main) << c.name;
    }
    EXPECT_GT(stops, 10) << c.name;
  }
}

// A folder that the migration makes has its entry flushed in its parent before anything is put in it.
TEST(LegacyMigration, FlushesTheParentOfTheFolderItMakes) {
  Folders f;
  write_bytes(f.earlier + "/ashgrovedesk.storage.json", "M");
  FaultInjectingFileSystem fs;
  StoreIo io{fs, platform::system_clock()};
  ASSERT_EQ(*resolve_app_data_dir(io, f.env), f.current);
  const auto& log = fs.log();
  const auto made = std::find(log.begin(), log.end(), "create_dir " + f.current);
  const auto flushed = std::find(log.begin(), log.end(), "sync_dir " + f.share);
  const auto first_copy =
      std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("open "); });
  ASSERT_NE(made, log.end());
  ASSERT_NE(flushed, log.end());
  EXPECT_LT(made, flushed);
  EXPECT_LT(flushed, first_copy);
}

TEST(LegacyMigration, UnreadableMetadataOfACurrentFileIsAnError) {
  Folders f;
  write_bytes(f.earlier + "/ashgrovedesk.storage.json", "M");
  const Files before = f.files();
  FaultInjectingFileSystem fs;
  fs.fail(FsStep::metadata, EACCES, "sonvira.storage.json");
  StoreIo io{fs, platform::system_clock()};
  EXPECT_EQ(resolve_app_data_dir(io, f.env).error(), "Storage I/O error: the data folder " + f.current +
                                                         " cannot be read: Permission denied (os error 13)");
  EXPECT_EQ(f.files(), before);
}

TEST(LegacyMigration, AFileInPlaceOfTheFolderHoldsNothingToMigrate) {
  Folders f;
  write_bytes(f.current, "not a folder");
  StoreIo io = system_store_io();
  EXPECT_EQ(*resolve_app_data_dir(io, f.env), f.current);
  EXPECT_FALSE(*migrate_legacy_store_files(io, f.current + "/inner", std::nullopt));

  // Legacy files beside it are still found; the copy then cannot make the folder.
  write_bytes(f.earlier + "/ashgrovedesk.storage.json", "M");
  const Files before = f.files();
  EXPECT_EQ(resolve_app_data_dir(io, f.env).error(),
            "Could not migrate legacy app data: Storage I/O error: File exists (os error 17)");
  EXPECT_EQ(f.files(), before);
}

// A data folder whose store files cannot be looked up is refused with a text that names what is in the way,
// not as a failed migration of legacy files that do not exist: a folder that may not be searched (its own
// mode 000, or its parent's), a link loop in its place, a store file that is a link to itself beside a
// good backup. The folder is never taken for one without a store.
TEST(ResolveAppDataDir, AFolderThatCannotBeReadIsNamed) {
  struct Case {
    std::string name;
    bool needs_permissions;  // only bites a process without root's privileges
    std::function<void(const Folders&)> make;
    std::function<std::string(const Folders&)> error;
  };
  const auto folder_error = [](const std::string& reason) {
    return [reason](const Folders& f) {
      return "Storage I/O error: the data folder " + f.current + " cannot be read: " + reason;
    };
  };
  const std::string denied = "Permission denied (os error 13)";
  const std::string loop = "Too many levels of symbolic links (os error 40)";
  const std::vector<Case> cases{
      {"folder of mode 000", true,
       [](const Folders& f) {
         write_bytes(store_file_path(f.current), "{}");
         ::chmod(f.current.c_str(), 0);
       },
       folder_error(denied)},
      {"parent of mode 000", true,
       [](const Folders& f) {
         write_bytes(store_file_path(f.current), "{}");
         ::chmod(f.share.c_str(), 0);
       },
       folder_error(denied)},
      {"link loop in the folder's place", false,
       [](const Folders& f) { std::filesystem::create_symlink(f.current, f.current); }, folder_error(loop)},
      {"store file linked to itself beside a good backup", false,
       [](const Folders& f) {
         write_bytes(backup_file_path(f.current), "{}");
         std::filesystem::create_symlink(store_file_path(f.current), store_file_path(f.current));
       },
       [loop](const Folders& f) {
         return "Storage I/O error: the store file " + store_file_path(f.current) +
                " cannot be read: " + loop;
       }},
      {"backup linked to itself", false,
       [](const Folders& f) {
         std::filesystem::create_directories(f.current);
         std::filesystem::create_symlink(backup_file_path(f.current), backup_file_path(f.current));
       },
       [loop](const Folders& f) {
         return "Storage I/O error: the backup file " + backup_file_path(f.current) +
                " cannot be read: " + loop;
       }},
  };
  for (const Case& c : cases) {
    Folders f;
    ::chmod(f.root.path().c_str(), 0755);
    write_bytes(f.earlier + "/unrelated.txt", "no legacy store here");
    c.make(f);
    std::string answer;
    const auto resolve = [&] {
      const auto resolved = resolve_app_data_dir(system_store_io(), f.env);
      return resolved ? "resolved " + *resolved : resolved.error();
    };
    // Root searches any folder, so the permission cases run as an unprivileged user.
    if (c.needs_permissions && test_support::can_run_unprivileged()) {
      answer = test_support::run_unprivileged(resolve);
    } else {
      answer = resolve();
    }
    EXPECT_EQ(answer, c.error(f)) << c.name;
    ::chmod(f.share.c_str(), 0755);
    ::chmod(f.current.c_str(), 0755);
  }
}

}  // namespace
}  // namespace sonvira::store
