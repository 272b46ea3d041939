// Two processes on one application-data folder, and what a storage command finds in place of its files.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "history_fixtures.h"
#include "library/references.h"
#include "library/settings_commands.h"
#include "library/track_projects.h"
#include "library_fixture.h"
#include "platform/file_lock.h"
#include "store/app_store.h"
#include "store/store_paths.h"
#include "support/unprivileged_child.h"

namespace sonvira::library {
namespace {

using testing::StorageFixture;
using testing::TempFolder;

codec::NewReferenceEntry reference_to(const std::string& path) {
  codec::NewReferenceEntry entry;
  entry.path = path;
  entry.fileName = "take.wav";
  entry.title = "Take";
  entry.file = testing::file_info(path);
  return entry;
}

// The audio file that child process `child` adds as its `i`th reference.
std::string take_name(int child, int i) {
  return "take-" + std::to_string(child) + "-" + std::to_string(i) + ".wav";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Each of two processes sends 200 changes, references and projects by turns, as fast as it can. Every
// change that was acknowledged is in the final store, and the project limit holds across both.
TEST(StoreLock, TwoProcessesInterleavingAdditionsLoseNothingAndKeepTheLimits) {
  TempFolder root = TempFolder::in_memory();
  const std::string folder = root / "com.sonvira.desktop";
  constexpr int kChanges = 200;
  for (int child = 0; child < 2; ++child) {
    for (int i = 0; i < kChanges; i += 2) testing::write_bytes(root / take_name(child, i), "RIFF");
  }

  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char byte = 0;
      (void)!::read(go[0], &byte, 1);
      // The other process holds the lock for whole commands; under a sanitizer on a busy machine one wait can
      // outlast the product's few seconds, and this test is about lost changes, not about that bound.
      store::StoreIo io = store::system_store_io();
      io.lock_wait = std::chrono::minutes(2);
      const StorageContext context = fixed_folder_context(io, folder);
      std::string acknowledged;
      int failures = 0;
      for (int i = 0; i < kChanges; ++i) {
        if (i % 2 == 0) {
          const std::string path = root / take_name(child, i);
          if (add_reference_entry(context, reference_to(path)))
            acknowledged += "reference " + path + "\n";
          else
            ++failures;
        } else {
          const std::string name = "p" + std::to_string(child) + "-" + std::to_string(i);
          auto answer = create_track_project(context, name);
          if (answer)
            acknowledged += "project " + name + "\n";
          else if (answer.error().find("more than 50") == std::string::npos)
            ++failures;
        }
      }
      testing::write_bytes(root / ("acknowledged-" + std::to_string(child)), acknowledged);
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  ::close(go[1]);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a change failed for another reason than the project limit";
  }

  const auto data = store::load_store(folder);
  ASSERT_TRUE(data) << store::storage_error_message(data.error());
  std::set<std::string> references;
  for (const auto& entry : data->references) references.insert("reference " + entry.path);
  std::set<std::string> projects;
  for (const auto& project : data->trackProjects) projects.insert("project " + project.name);
  std::size_t acknowledged_projects = 0;
  for (int child = 0; child < 2; ++child) {
    for (const std::string& line :
         lines_of(testing::read_bytes(root / ("acknowledged-" + std::to_string(child))))) {
      if (line.starts_with("reference ")) {
        EXPECT_TRUE(references.contains(line)) << line;
      } else {
        EXPECT_TRUE(projects.contains(line)) << line;
        ++acknowledged_projects;
      }
    }
  }
  EXPECT_EQ(references.size(), 200u);
  EXPECT_EQ(data->trackProjects.size(), 50u);
  EXPECT_EQ(acknowledged_projects, 50u);
}

// While another holds the folder's lock, a command waits for it, then answers a storage error and writes
// nothing; once the lock is free the same command goes through.
TEST(StoreLock, ALockHeldElsewhereAnswersAStorageErrorAfterTheWait) {
  StorageFixture fx;
  fx.seed_store(codec::default_app_storage_data());
  store::StoreIo io{fx.fs, fx.clock, std::chrono::milliseconds(50)};
  const StorageContext context = fixed_folder_context(io, fx.folder());
  auto held = platform::lock_file_exclusive(store::lock_file_path(fx.folder()), std::chrono::milliseconds(0));
  ASSERT_TRUE(held) << held.error().text;
  const auto before = fx.files();
  for (const bool change : {true, false}) {
    const auto answer = change ? create_track_project(context, "Song") : load_track_projects(context);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(),
              "Storage I/O error: the data folder is in use by another process (its lock was not free within "
              "50 ms)");
  }
  EXPECT_EQ(fx.files(), before);
  held->release();
  const auto created = create_track_project(context, "Song");
  ASSERT_TRUE(created) << created.error();
  EXPECT_EQ(created->size(), 1u);
}

// A command that only reads a folder that does not exist creates nothing; one that changes it makes the
// folder with its lock file.
TEST(StoreLock, TheLockFileIsMadeOnlyByACommandThatMaySave) {
  StorageFixture fx;
  ASSERT_TRUE(load_settings(fx.context()));
  EXPECT_FALSE(std::filesystem::exists(fx.folder()));
  ASSERT_TRUE(create_track_project(fx.context(), "Song"));
  EXPECT_TRUE(std::filesystem::is_regular_file(store::lock_file_path(fx.folder())));
}

// Temporary files that killed saves left behind are removed by the next command; nothing else is.
TEST(StoreLock, StaleTemporariesOfTheStoreFilesAreRemoved) {
  StorageFixture fx;
  fx.seed_store(codec::default_app_storage_data());
  const std::vector<std::string> stale{".sonvira.storage.json.1765843200000000000.tmp",
                                       ".sonvira.storage.backup.json.17.tmp",
                                       ".sonvira.storage.corrupt.json.5.tmp"};
  const std::vector<std::string> kept{".sonvira.storage.json.tmp", ".sonvira.storage.json.12a.tmp",
                                      ".other.json.12.tmp", "sonvira.storage.json.12.tmp",
                                      ".sonvira.storage.json.12.tmpx"};
  for (const auto& name : stale) testing::write_bytes(fx.folder() + "/" + name, "left by a crash");
  // A hard link to the store file, as a killed backup refresh leaves it.
  ASSERT_EQ(::link(fx.store_file().c_str(), (fx.folder() + "/.sonvira.storage.backup.json.18.tmp").c_str()),
            0);
  for (const auto& name : kept) testing::write_bytes(fx.folder() + "/" + name, "not ours");
  const std::string store_before = fx.store_bytes();

  ASSERT_TRUE(load_settings(fx.context()));
  for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(fx.folder() + "/" + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(fx.folder() + "/.sonvira.storage.backup.json.18.tmp"));
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(fx.folder() + "/" + name)) << name;
  EXPECT_EQ(fx.store_bytes(), store_before);
}

// A store file, backup or corrupt copy that is not a regular file is never read: a FIFO (which would block
// a read for ever), a link to /dev/zero (which would read until memory runs out) or a folder answers a
// storage I/O error at once, and nothing is written.
TEST(StoreLock, AStoreFileThatIsNoRegularFileAnswersAtOnce) {
  struct Case {
    std::string name;  // which store file
    std::string kind;
    std::string error;
  };
  const std::vector<Case> cases{
      {"sonvira.storage.json", "fifo", "Storage I/O error: not a regular file"},
      {"sonvira.storage.json", "zero", "Storage I/O error: not a regular file"},
      {"sonvira.storage.json", "folder", "Storage I/O error: Is a directory (os error 21)"},
      {"sonvira.storage.backup.json", "fifo", "Storage I/O error: not a regular file"},
      {"sonvira.storage.backup.json", "zero", "Storage I/O error: not a regular file"},
  };
  for (const Case& c : cases) {
    StorageFixture fx;
    std::filesystem::create_directories(fx.folder());
    const std::string path = fx.folder() + "/" + c.name;
    if (c.kind == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    if (c.kind == "zero") std::filesystem::create_symlink("/dev/zero", path);
    if (c.kind == "folder") std::filesystem::create_directory(path);
    const auto before = fx.files();
    for (const bool change : {false, true}) {
      const auto answer =
          change ? create_track_project(fx.context(), "Song") : load_track_projects(fx.context());
      ASSERT_FALSE(answer) << c.name << " " << c.kind;
      EXPECT_EQ(answer.error(), c.error) << c.name << " " << c.kind;
    }
    EXPECT_EQ(fx.files(), before) << c.name << " " << c.kind;
  }

  // A corrupt copy that is a FIFO is moved aside, never read or written through, when a recovery makes a
  // new one.
  StorageFixture fx;
  fx.seed_store(codec::default_app_storage_data());
  ASSERT_TRUE(create_track_project(fx.context(), "Song"));  // the backup now holds a store
  testing::write_bytes(fx.store_file(), "{");
  ASSERT_EQ(::mkfifo(store::corrupt_file_path(fx.folder()).c_str(), 0600), 0);
  const auto recovered = load_track_projects(fx.context());
  ASSERT_TRUE(recovered) << recovered.error();
  EXPECT_EQ(testing::read_bytes(store::corrupt_file_path(fx.folder())), "{");
}

// A folder, a FIFO, a device, a link loop or a link into nowhere in the lock file's place: every change is
// refused with a text that names the lock file and writes nothing; a load that writes nothing still
// answers what is stored, and one that would write (a recovery from the backup) answers the same refusal.
TEST(StoreLock, ALockFileInTheWayIsNamedAndLoadsStillAnswer) {
  struct Case {
    std::string kind;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"folder", "Is a directory (os error 21)"},
      {"fifo", "it is a FIFO, a device or a socket, not a file"},
      {"zero", "it is a FIFO, a device or a socket, not a file"},
      {"loop", "Too many levels of symbolic links (os error 40)"},
      {"nowhere", "No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    StorageFixture fx;
    ASSERT_TRUE(create_track_project(fx.context(), "Kept"));
    ASSERT_TRUE(create_track_project(fx.context(), "Also kept"));  // the backup now holds a store
    const std::string lock = store::lock_file_path(fx.folder());
    std::filesystem::remove(lock);
    if (c.kind == "folder") std::filesystem::create_directory(lock);
    if (c.kind == "fifo") {
      ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    }
    if (c.kind == "zero") std::filesystem::create_symlink("/dev/zero", lock);
    if (c.kind == "loop") std::filesystem::create_symlink(lock, lock);
    if (c.kind == "nowhere") std::filesystem::create_symlink(fx.root / "gone/sonvira.storage.lock", lock);
    const std::string refusal = "Storage I/O error: the lock file " + lock + " cannot be used: " + c.reason;
    const auto before = fx.files();

    const auto changed = create_track_project(fx.context(), "Lost");
    ASSERT_FALSE(changed) << c.kind;
    EXPECT_EQ(changed.error(), refusal) << c.kind;
    const auto loaded = load_track_projects(fx.context());
    ASSERT_TRUE(loaded) << c.kind << ": " << loaded.error();
    EXPECT_EQ(loaded->size(), 2u) << c.kind;
    EXPECT_EQ(fx.files(), before) << c.kind;

    fx.write_store("{");
    const auto recovering = load_track_projects(fx.context());
    ASSERT_FALSE(recovering) << c.kind;
    EXPECT_EQ(recovering.error(), refusal) << c.kind;
    EXPECT_EQ(fx.store_bytes(), "{") << c.kind;
  }
}

// A lock file that the user may not write (made by root with umask 077, or of mode 200 or 000) is still
// locked wherever it can be opened at all, for reading or for writing: two processes of an unprivileged
// user that add references on one folder at the same time lose none that was acknowledged. One that
// cannot be opened refuses every change with a text that names it (never an unserialised save), while
// loads still answer.
TEST(StoreLock, ALockFileThatMayNotBeWrittenStillSerialisesTwoWriters) {
  if (!test_support::can_run_unprivileged()) GTEST_SKIP() << "needs root to start processes of another user";
  struct Case {
    std::string name;
    bool owned_by_root;
    mode_t mode;
    bool refused;
  };
  const std::vector<Case> cases{
      {"root's, 0600", true, 0600, true},       {"root's, 0444", true, 0444, false},
      {"the user's, 0400", false, 0400, false}, {"the user's, 0200", false, 0200, false},
      {"the user's, 0000", false, 0000, true},
  };
  constexpr int kChanges = 30;
  for (const Case& c : cases) {
    TempFolder root = TempFolder::in_memory();
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const std::string folder = root / "com.sonvira.desktop";
    const store::StoreIo io = store::system_store_io();
    ASSERT_TRUE(create_track_project(fixed_folder_context(io, folder), "Seed"));
    ASSERT_EQ(::chown(folder.c_str(), test_support::kUnprivilegedUid, test_support::kUnprivilegedGid), 0);
    const std::string lock = store::lock_file_path(folder);
    if (!c.owned_by_root) {
      ASSERT_EQ(::chown(lock.c_str(), test_support::kUnprivilegedUid, test_support::kUnprivilegedGid), 0);
    }
    ASSERT_EQ(::chmod(lock.c_str(), c.mode), 0);
    for (int child = 0; child < 2; ++child) {
      for (int i = 0; i < kChanges; ++i) testing::write_bytes(root / take_name(child, i), "RIFF");
    }
    const auto before = platform::testing::snapshot(root.path());

    std::vector<std::unique_ptr<test_support::UnprivilegedChild>> children;
    for (int child = 0; child < 2; ++child) {
      children.push_back(std::make_unique<test_support::UnprivilegedChild>([&, child] {
        store::StoreIo slow = store::system_store_io();
        slow.lock_wait = std::chrono::minutes(2);
        const StorageContext context = fixed_folder_context(slow, folder);
        std::string answers;
        for (int i = 0; i < kChanges; ++i) {
          const std::string path = root / take_name(child, i);
          const auto added = add_reference_entry(context, reference_to(path));
          answers += added ? "acknowledged " + path + "\n" : "refused " + added.error() + "\n";
        }
        const auto loaded = load_references(context);
        answers += loaded ? "loaded " + std::to_string(loaded->size()) + "\n"
                          : "load failed " + loaded.error() + "\n";
        return answers;
      }));
    }
    std::vector<std::string> answers;
    for (auto& child : children) {
      for (const std::string& line : lines_of(child->finish())) answers.push_back(line);
    }
    ASSERT_EQ(answers.size(), 2u * (kChanges + 1)) << c.name;

    const auto data = store::load_store(folder);
    ASSERT_TRUE(data) << store::storage_error_message(data.error());
    std::set<std::string> stored;
    for (const auto& entry : data->references) stored.insert(entry.path);
    const std::string refusal = "refused Storage I/O error: the lock file " + lock +
                                " cannot be used: Permission denied (os error 13)";
    std::size_t acknowledged = 0;
    for (const std::string& line : answers) {
      if (line.starts_with("acknowledged ")) {
        ++acknowledged;
        EXPECT_TRUE(stored.contains(line.substr(13))) << c.name << ": lost " << line;
      } else if (line.starts_with("refused ")) {
        EXPECT_EQ(line, refusal) << c.name;
      } else if (!c.refused) {
        EXPECT_EQ(line.substr(0, 7), "loaded ") << c.name;
      } else {
        EXPECT_EQ(line, "loaded 0") << c.name;
      }
    }
    EXPECT_EQ(acknowledged, c.refused ? 0u : 2u * kChanges) << c.name;
    EXPECT_EQ(stored.size(), acknowledged) << c.name;
    if (c.refused) {
      EXPECT_EQ(platform::testing::snapshot(root.path()), before) << c.name;
    }
  }
}

}  // namespace
}  // namespace sonvira::library
