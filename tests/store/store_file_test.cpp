#include "store/store_file.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <cmath>

#include "mini_store_format.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/temp_folder.h"
#include "support/unprivileged_child.h"

namespace sonvira::store {
namespace {

using platform::testing::FaultInjectingFileSystem;
using platform::testing::FsStep;
using platform::testing::read_bytes;
using platform::testing::snapshot;
using platform::testing::TempFolder;
using platform::testing::write_bytes;
using testing::mini;
using testing::mini_text;
using testing::MiniFormat;
using testing::MiniStore;
using Files = std::map<std::string, std::string>;

constexpr std::uint64_t kNs = 1'765'800'000'000'000'000u;

// A folder "data" inside a fresh temporary folder; the files are compared from the temporary folder, so
// whether "data" itself exists shows, too.
struct StoreFolder {
  TempFolder root;
  std::string folder = root / "data";
  FaultInjectingFileSystem fs;
  platform::FixedClock clock{std::chrono::system_clock::time_point(std::chrono::nanoseconds(kNs))};
  StoreIo io{fs, clock};

  void put(const std::string& name, const std::string& bytes) { write_bytes(folder + "/" + name, bytes); }
  Files files() const { return snapshot(root.path()); }
  std::expected<MiniStore, StorageError> load() { return load_store<MiniFormat>(io, folder); }
  std::expected<void, StorageError> save(const MiniStore& s) { return save_store<MiniFormat>(io, folder, s); }
  std::string error_of_load() {
    auto loaded = load();
    return loaded ? "loaded" : storage_error_message(loaded.error());
  }
};

std::string json_error_of(std::string_view text) {
  return "Storage JSON error: " + MiniFormat::read(text).error();
}

TEST(StoreFile, EmptyFolderGivesTheDefaultAndTheFirstSaveMakesOnlyTheMainFile) {
  StoreFolder s;
  EXPECT_EQ(*s.load(), MiniFormat::make_default());
  EXPECT_EQ(s.files(), Files{});
  ASSERT_TRUE(s.save(mini("first")));
  EXPECT_EQ(s.files(), (Files{{"data/", ""}, {"data/sonvira.storage.json", mini_text(mini("first"))}}));
}

TEST(StoreFile, BlankMainWithoutBackupIsTheDefaultAndIsNotBackedUp) {
  StoreFolder s;
  s.put("sonvira.storage.json", "\n \n\t\xC2\xA0\n");
  const Files before = s.files();
  EXPECT_EQ(*s.load(), MiniFormat::make_default());
  EXPECT_EQ(s.files(), before);
  ASSERT_TRUE(s.save(mini("saved")));
  EXPECT_EQ(s.files(), (Files{{"data/", ""}, {"data/sonvira.storage.json", mini_text(mini("saved"))}}));
}

TEST(StoreFile, BrokenMainIsRecoveredFromTheBackup) {
  StoreFolder s;
  const std::string backup = "{\"note\":\"from backup\",\"gain\":2,\"schemaVersion\":10,\"extra\":[1]}";
  s.put("sonvira.storage.json", "{");
  s.put("sonvira.storage.backup.json", backup);
  const auto loaded = s.load();
  ASSERT_TRUE(loaded) << storage_error_message(loaded.error());
  EXPECT_EQ(loaded->note, "from backup");
  // The main file holds the backup's store as the writer prints it; the backup stays as it was.
  EXPECT_EQ(s.files(),
            (Files{{"data/", ""},
                   {"data/sonvira.storage.backup.json", backup},
                   {"data/sonvira.storage.corrupt.json", "{"},
                   {"data/sonvira.storage.json", mini_text(MiniStore{10, "from backup", 2.0, {}})}}));
  // The next load reads the rewritten main file and writes nothing.
  const Files after = s.files();
  EXPECT_EQ(*s.load(), *loaded);
  EXPECT_EQ(s.files(), after);
}

TEST(StoreFile, MissingOrBlankMainIsRecoveredFromTheBackup) {
  for (const bool blank : {false, true}) {
    StoreFolder s;
    s.put("sonvira.storage.backup.json", mini_text(mini("b")));
    if (blank) s.put("sonvira.storage.json", "  ");
    EXPECT_EQ(*s.load(), mini("b"));
    Files expected{{"data/", ""},
                   {"data/sonvira.storage.backup.json", mini_text(mini("b"))},
                   {"data/sonvira.storage.json", mini_text(mini("b"))}};
    if (blank) expected["data/sonvira.storage.corrupt.json"] = "  ";
    EXPECT_EQ(s.files(), expected) << blank;
  }
}

TEST(StoreFile, BrokenMainWithoutUsableBackupReportsAndWritesNothing) {
  struct Case {
    const char* what;
    const char* main;
    std::optional<std::string> backup;
    std::string error;
  };
  const Case cases[] = {
      {"no backup", "{", std::nullopt, json_error_of("{")},
      {"blank backup", "{", "\n", json_error_of("{")},
      {"broken backup: its error wins", "{\"note\":", "[1,", json_error_of("[1,")},
      {"second object after the store", "{\"note\":\"a\",\"gain\":1} {}", std::nullopt,
       json_error_of("{\"note\":\"a\",\"gain\":1} {}")},
      {"no-break space before the object", "\xC2\xA0{\"note\":\"a\",\"gain\":1}", std::nullopt,
       json_error_of("\xC2\xA0{\"note\":\"a\",\"gain\":1}")},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    s.put("sonvira.storage.json", c.main);
    if (c.backup) s.put("sonvira.storage.backup.json", *c.backup);
    const Files before = s.files();
    EXPECT_EQ(s.error_of_load(), c.error) << c.what;
    EXPECT_EQ(s.files(), before) << c.what;
  }
  EXPECT_EQ(json_error_of("{"), "Storage JSON error: EOF while parsing an object at line 1 column 1");
  EXPECT_EQ(json_error_of("{\"note\":\"a\",\"gain\":1} {}"),
            "Storage JSON error: trailing characters at line 1 column 23");
}

TEST(StoreFile, TrailingObjectIsRecoveredFromTheBackup) {
  StoreFolder s;
  const std::string main = mini_text(mini("main")) + "\n" + mini_text(mini("second"));
  s.put("sonvira.storage.json", main);
  s.put("sonvira.storage.backup.json", mini_text(mini("backup")));
  EXPECT_EQ(*s.load(), mini("backup"));
  EXPECT_EQ(s.files()["data/sonvira.storage.corrupt.json"], main);
}

TEST(StoreFile, UnreadableMainIsAnIoErrorWithoutRecovery) {
  struct Case {
    const char* what;
    std::function<void(StoreFolder&)> arrange;
    const char* error;
  };
  const Case cases[] = {
      {"not UTF-8", [](StoreFolder& s) { s.put("sonvira.storage.json", "{\"note\":\"\xFF\"}"); },
       "Storage I/O error: stream did not contain valid UTF-8"},
      {"a folder of that name",
       [](StoreFolder& s) { std::filesystem::create_directories(s.folder + "/sonvira.storage.json"); },
       "Storage I/O error: Is a directory (os error 21)"},
      {"metadata refused",
       [](StoreFolder& s) {
         s.put("sonvira.storage.json", "{");
         s.fs.fail(FsStep::metadata, EACCES, "sonvira.storage.json");
       },
       "Storage I/O error: Permission denied (os error 13)"},
      {"metadata refused for a missing file",
       [](StoreFolder& s) { s.fs.fail(FsStep::metadata, ENOTDIR, "sonvira.storage.json"); },
       "Storage I/O error: Not a directory (os error 20)"},
      {"read refused",
       [](StoreFolder& s) {
         s.put("sonvira.storage.json", mini_text(mini("m")));
         s.fs.fail(FsStep::read, EIO, "sonvira.storage.json");
       },
       "Storage I/O error: Input/output error (os error 5)"},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    s.put("sonvira.storage.backup.json", mini_text(mini("valid backup")));
    c.arrange(s);
    const Files before = s.files();
    EXPECT_EQ(s.error_of_load(), c.error) << c.what;
    EXPECT_EQ(s.files(), before) << c.what;
  }
}

TEST(StoreFile, UnreadableBackupIsReportedWhenConsulted) {
  StoreFolder s;
  s.put("sonvira.storage.backup.json", "\xFE");
  EXPECT_EQ(s.error_of_load(), "Storage I/O error: stream did not contain valid UTF-8");
  EXPECT_EQ(s.files(), (Files{{"data/", ""}, {"data/sonvira.storage.backup.json", "\xFE"}}));
}

// A store file of `bytes` bytes that holds almost nothing on the disk (a hole), as a damaged file grown
// to gigabytes may.
void put_sparse(const std::string& path, std::uint64_t bytes) {
  write_bytes(path, "");
  std::filesystem::resize_file(path, bytes);
}

constexpr std::uint64_t kTwoGiB = 2ull << 30;

std::string too_large_error(std::uint64_t bytes) {
  return "Storage file size " + std::to_string(bytes) + " bytes is larger than supported size " +
         std::to_string(kMaxStoreFileBytes) + " bytes.";
}

// Whether any call read the file whose path ends with `name`.
bool read_any(const FaultInjectingFileSystem& fs, std::string_view name) {
  for (const std::string& call : fs.log()) {
    if (call.starts_with("read ") && call.ends_with(name)) return true;
  }
  return false;
}

TEST(StoreFile, MainFileLargerThanTheCapIsRefusedUnreadWithoutUsableBackup) {
  struct Case {
    const char* what;
    std::optional<std::string> backup;
    std::string error;
  };
  const Case cases[] = {
      {"no backup", std::nullopt, too_large_error(kTwoGiB)},
      {"blank backup", "\n", too_large_error(kTwoGiB)},
      {"broken backup: its error wins", "[1,", json_error_of("[1,")},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    put_sparse(s.folder + "/sonvira.storage.json", kTwoGiB);
    if (c.backup) s.put("sonvira.storage.backup.json", *c.backup);
    EXPECT_EQ(s.error_of_load(), c.error) << c.what;
    EXPECT_FALSE(read_any(s.fs, "/sonvira.storage.json")) << c.what;
    // Nothing was moved or written.
    EXPECT_EQ(std::filesystem::file_size(s.folder + "/sonvira.storage.json"), kTwoGiB) << c.what;
    EXPECT_FALSE(std::filesystem::exists(s.folder + "/sonvira.storage.corrupt.json")) << c.what;
  }
  // One byte over the cap is enough; the size in the text is the file's.
  StoreFolder s;
  put_sparse(s.folder + "/sonvira.storage.json", kMaxStoreFileBytes + 1);
  EXPECT_EQ(s.error_of_load(), too_large_error(kMaxStoreFileBytes + 1));
  EXPECT_EQ(too_large_error(kTwoGiB),
            "Storage file size 2147483648 bytes is larger than supported size 2100000000 bytes.");
}

TEST(StoreFile, MainFileLargerThanTheCapIsMovedAsideAndRecoveredFromTheBackup) {
  StoreFolder s;
  s.put("sonvira.storage.corrupt.json", "older damage");
  put_sparse(s.folder + "/sonvira.storage.json", kTwoGiB);
  s.put("sonvira.storage.backup.json", mini_text(mini("b")));
  const auto loaded = s.load();
  ASSERT_TRUE(loaded) << storage_error_message(loaded.error());
  EXPECT_EQ(*loaded, mini("b"));
  EXPECT_FALSE(read_any(s.fs, "/sonvira.storage.json"));
  EXPECT_EQ(s.fs.calls(FsStep::copy), 0);
  // The large file is kept as the corrupt copy, moved rather than copied; the earlier copy keeps its bytes.
  EXPECT_EQ(std::filesystem::file_size(s.folder + "/sonvira.storage.corrupt.json"), kTwoGiB);
  EXPECT_EQ(read_bytes(s.folder + "/sonvira.storage.corrupt." + std::to_string(kNs) + ".json"),
            "older damage");
  EXPECT_EQ(read_bytes(s.folder + "/sonvira.storage.json"), mini_text(mini("b")));
  EXPECT_EQ(read_bytes(s.folder + "/sonvira.storage.backup.json"), mini_text(mini("b")));
}

TEST(StoreFile, FailedMoveOfTheLargeMainFileLeavesItInPlace) {
  StoreFolder s;
  put_sparse(s.folder + "/sonvira.storage.json", kTwoGiB);
  s.put("sonvira.storage.backup.json", mini_text(mini("b")));
  s.fs.fail(FsStep::rename, EACCES, "sonvira.storage.json");
  EXPECT_EQ(s.error_of_load(), "Storage I/O error: Permission denied (os error 13)");
  EXPECT_TRUE(s.fs.all_faults_hit());
  EXPECT_EQ(std::filesystem::file_size(s.folder + "/sonvira.storage.json"), kTwoGiB);
  EXPECT_FALSE(std::filesystem::exists(s.folder + "/sonvira.storage.corrupt.json"));
  // Once the fault is gone the recovery goes through.
  EXPECT_EQ(*s.load(), mini("b"));
}

TEST(StoreFile, BackupLargerThanTheCapIsReportedWhenConsulted) {
  StoreFolder s;
  s.put("sonvira.storage.json", "{");
  put_sparse(s.folder + "/sonvira.storage.backup.json", kTwoGiB);
  EXPECT_EQ(s.error_of_load(), too_large_error(kTwoGiB));
  EXPECT_FALSE(read_any(s.fs, "/sonvira.storage.backup.json"));
  EXPECT_EQ(read_bytes(s.folder + "/sonvira.storage.json"), "{");
}

TEST(StoreFile, SaveOverAMainFileLargerThanTheCapWritesNothing) {
  StoreFolder s;
  put_sparse(s.folder + "/sonvira.storage.json", kTwoGiB);
  const auto saved = s.save(mini("new"));
  ASSERT_FALSE(saved);
  EXPECT_EQ(storage_error_message(saved.error()), too_large_error(kTwoGiB));
  EXPECT_FALSE(read_any(s.fs, "/sonvira.storage.json"));
  EXPECT_EQ(std::filesystem::file_size(s.folder + "/sonvira.storage.json"), kTwoGiB);
  EXPECT_FALSE(std::filesystem::exists(s.folder + "/sonvira.storage.backup.json"));
}

TEST(StoreFile, SchemaStep) {
  // Newer: refused, nothing written.
  {
    StoreFolder s;
    s.put("sonvira.storage.json", mini_text(mini("new", 11)));
    const Files before = s.files();
    EXPECT_EQ(s.error_of_load(), "Storage schema version 11 is newer than supported version 10.");
    EXPECT_EQ(s.files(), before);
  }
  // Current but invalid: the validation error, no recovery from a valid backup.
  {
    StoreFolder s;
    s.put("sonvira.storage.json", mini_text(mini("invalid")));
    s.put("sonvira.storage.backup.json", mini_text(mini("fine")));
    const Files before = s.files();
    EXPECT_EQ(s.error_of_load(), "Creative brief is invalid: moods must contain 1-3 values");
    EXPECT_EQ(s.files(), before);
  }
  // Older or unnamed: upgraded and saved with the old text as the backup, the main file read once; the
  // next load writes nothing.
  for (const std::string& old_text : {std::string("{\"note\":\"old\",\"gain\":0.5}"),
                                      mini_text(mini("old", 9)), mini_text(mini("old", 0))}) {
    StoreFolder s;
    s.put("sonvira.storage.json", old_text);
    const auto loaded = s.load();
    ASSERT_TRUE(loaded) << old_text;
    EXPECT_EQ(std::as_const(s.fs).calls(FsStep::read), 1) << old_text;
    EXPECT_EQ(*loaded, mini("old", 10, {"upgraded"}));
    const Files after{{"data/", ""},
                      {"data/sonvira.storage.backup.json", old_text},
                      {"data/sonvira.storage.json", mini_text(mini("old", 10, {"upgraded"}))}};
    EXPECT_EQ(s.files(), after);
    EXPECT_EQ(*s.load(), *loaded);
    EXPECT_EQ(s.files(), after);
  }
  // Older and invalid after the upgrade: nothing is saved.
  {
    StoreFolder s;
    s.put("sonvira.storage.json", mini_text(mini("invalid", 3)));
    const Files before = s.files();
    EXPECT_EQ(s.error_of_load(), "Creative brief is invalid: moods must contain 1-3 values");
    EXPECT_EQ(s.files(), before);
  }
}

TEST(StoreFile, RecoveryRefusesABackupTheLoadWouldRefuseAndTouchesNothing) {
  struct Case {
    MiniStore backup;
    const char* error;
  };
  const Case cases[] = {
      {mini("newer", 12), "Storage schema version 12 is newer than supported version 10."},
      {mini("invalid"), "Creative brief is invalid: moods must contain 1-3 values"},
      {mini("invalid", 4), "Creative brief is invalid: moods must contain 1-3 values"},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    s.put("sonvira.storage.json", "{ broken");
    s.put("sonvira.storage.backup.json", mini_text(c.backup));
    const Files before = s.files();
    EXPECT_EQ(s.error_of_load(), c.error);
    EXPECT_EQ(s.files(), before);
  }
}

TEST(StoreFile, RecoveryOfAnOlderBackupUpgradesAndSavesIt) {
  StoreFolder s;
  s.put("sonvira.storage.json", "{ broken");
  s.put("sonvira.storage.backup.json", mini_text(mini("old", 5)));
  EXPECT_EQ(*s.load(), mini("old", 10, {"upgraded"}));
  // Recovery rewrote the main file from the old backup; the upgrade's save then made that the backup.
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", mini_text(mini("old", 5))},
                              {"data/sonvira.storage.corrupt.json", "{ broken"},
                              {"data/sonvira.storage.json", mini_text(mini("old", 10, {"upgraded"}))}}));
}

TEST(StoreFile, RecoveryKeepsAnEarlierCorruptCopy) {
  StoreFolder s;
  s.put("sonvira.storage.corrupt.json", "first damage");
  s.put("sonvira.storage.json", "second damage");
  s.put("sonvira.storage.backup.json", mini_text(mini("b")));
  ASSERT_TRUE(s.load());
  s.put("sonvira.storage.json", "third damage");
  ASSERT_TRUE(s.load());
  EXPECT_EQ(s.files(),
            (Files{{"data/", ""},
                   {"data/sonvira.storage.backup.json", mini_text(mini("b"))},
                   {"data/sonvira.storage.corrupt." + std::to_string(kNs) + ".json", "first damage"},
                   {"data/sonvira.storage.corrupt." + std::to_string(kNs + 1) + ".json", "second damage"},
                   {"data/sonvira.storage.corrupt.json", "third damage"},
                   {"data/sonvira.storage.json", mini_text(mini("b"))}}));
}

TEST(StoreFile, EarlierCorruptCopyIsKeptWhereRenamesCannotRefuseToReplace) {
  StoreFolder s;
  s.put("sonvira.storage.corrupt.json", "first damage");
  s.put("sonvira.storage.json", "second damage");
  s.put("sonvira.storage.backup.json", mini_text(mini("b")));
  s.fs.fail(FsStep::rename_no_replace, EPERM);
  ASSERT_TRUE(s.load());
  EXPECT_TRUE(s.fs.all_faults_hit());
  EXPECT_EQ(s.files(),
            (Files{{"data/", ""},
                   {"data/sonvira.storage.backup.json", mini_text(mini("b"))},
                   {"data/sonvira.storage.corrupt." + std::to_string(kNs) + ".json", "first damage"},
                   {"data/sonvira.storage.corrupt.json", "second damage"},
                   {"data/sonvira.storage.json", mini_text(mini("b"))}}));
}

TEST(StoreFile, SaveKeepsThePreviousFileAsBackup) {
  StoreFolder s;
  ASSERT_TRUE(s.save(mini("one")));
  ASSERT_TRUE(s.save(mini("two")));
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", mini_text(mini("one"))},
                              {"data/sonvira.storage.json", mini_text(mini("two"))}}));
  // The backup gets the exact bytes of the main file, even when another writer formatted them.
  s.put("sonvira.storage.json", "{\"note\":\"hand\",\"gain\":1}");
  ASSERT_TRUE(s.save(mini("three")));
  EXPECT_EQ(s.files()["data/sonvira.storage.backup.json"], "{\"note\":\"hand\",\"gain\":1}");
  // A main file that does not read as a store is not made the backup.
  s.put("sonvira.storage.json", "{ broken");
  ASSERT_TRUE(s.save(mini("four")));
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", "{\"note\":\"hand\",\"gain\":1}"},
                              {"data/sonvira.storage.json", mini_text(mini("four"))}}));
}

TEST(StoreFile, SaveRefusesWhatTheNextLoadWouldRefuse) {
  struct Case {
    MiniStore store;
    std::string error;
  };
  const Case cases[] = {
      {mini("invalid"), "Creative brief is invalid: moods must contain 1-3 values"},
      {MiniStore{10, "nan", std::nan(""), {}}, "Storage JSON error: gain is not a finite number"},
      {MiniStore{10, "inf", HUGE_VAL, {}}, "Storage JSON error: gain is not a finite number"},
      {MiniStore{10, "bad \xC3", 1.0, {}}, "Storage JSON error: stream did not contain valid UTF-8"},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    const auto saved = s.save(c.store);
    ASSERT_FALSE(saved) << c.store.note;
    EXPECT_EQ(storage_error_message(saved.error()), c.error);
    EXPECT_EQ(s.files(), Files{}) << c.store.note;
  }
}

// Every injected failure gives its I/O text, leaves the main file old (or new) and loadable, and leaves
// no temporary file behind. The backup is normally a second name of the previous main file; the cases
// marked without links run on a file system that cannot make one, where the bytes are written out. A
// failure once the main file holds the new store leaves the save done, as its answer says: the backup's
// rename leaves the backup one save older, the folder's flush after both renames leaves both in place.
TEST(StoreFile, InjectedFailuresDuringSave) {
  struct Case {
    FsStep step;
    std::string path_contains;
    int pass_first;
    const char* main_after;  // "old" or "new"
    bool without_links = false;
    const char* backup_after = nullptr;  // for a save that is done: "older" or "old"
  };
  const Case cases[] = {
      {FsStep::create_dir, "", 0, "old"},
      {FsStep::metadata, "sonvira.storage.json", 0, "old"},
      {FsStep::read, "sonvira.storage.json", 0, "old"},  // the bytes for the backup
      {FsStep::open, "backup", 0, "old", true},
      {FsStep::write, "backup", 0, "old", true},
      {FsStep::flush, "backup", 0, "old", true},
      {FsStep::open, ".sonvira.storage.json.", 0, "old"},
      {FsStep::write, ".sonvira.storage.json.", 0, "old"},
      {FsStep::flush, ".sonvira.storage.json.", 0, "old"},
      {FsStep::rename, ".sonvira.storage.json.", 0, "old"},
      {FsStep::rename, "backup", 0, "new", false, "older"},
      {FsStep::rename, "backup", 0, "new", true, "older"},
      {FsStep::sync_dir, "", 0, "new", false, "old"},
      {FsStep::sync_dir, "", 0, "new", true, "old"},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    ASSERT_TRUE(s.save(mini("older")));
    ASSERT_TRUE(s.save(mini("old")));
    if (c.without_links) s.fs.fail(FsStep::hard_link, EPERM, "backup");
    s.fs.fail(c.step, EIO, c.path_contains, c.pass_first);
    const auto saved = s.save(mini("new"));
    const std::string what = std::string(FaultInjectingFileSystem::step_name(c.step)) + " " +
                             c.path_contains + (c.without_links ? " without links" : "");
    EXPECT_TRUE(s.fs.all_faults_hit()) << what;
    if (c.backup_after != nullptr) {
      EXPECT_TRUE(saved) << what;
      EXPECT_EQ(s.files()["data/sonvira.storage.backup.json"], mini_text(mini(c.backup_after))) << what;
    } else {
      ASSERT_FALSE(saved) << what;
      EXPECT_EQ(storage_error_message(saved.error()), "Storage I/O error: Input/output error (os error 5)")
          << what;
    }
    for (const auto& [name, bytes] : s.files()) EXPECT_FALSE(name.ends_with(".tmp")) << what << ": " << name;
    EXPECT_EQ(*s.load(), mini(c.main_after)) << what;
  }
}

// The inode and the count of names of a file.
std::pair<ino_t, nlink_t> identity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, st.st_nlink};
}

// Changes a file in place, as a sync tool or an editor that rewrites in place does: same file, new bytes.
void damage_in_place(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  out << "{\"note\": \"half";
}

// A save whose main file cannot be replaced after the backup's second name was made (the disk fills up
// while the text is written, an I/O error, the rename refused) leaves the main file and the backup two
// files, the backup holding the last saved store; a change then made to the main file in place leaves the
// backup whole, and the next load recovers from it.
TEST(StoreFile, FailedSaveLeavesTheBackupAFileOfItsOwn) {
  struct Case {
    FsStep step;
    int errnum;
  };
  const Case cases[] = {{FsStep::open, EDQUOT},
                        {FsStep::write, ENOSPC},
                        {FsStep::flush, EIO},
                        {FsStep::close, EIO},
                        {FsStep::rename, EIO}};
  for (const Case& c : cases) {
    const std::string what = FaultInjectingFileSystem::step_name(c.step);
    StoreFolder s;
    ASSERT_TRUE(s.save(mini("one")));
    ASSERT_TRUE(s.save(mini("two")));
    s.fs.fail(c.step, c.errnum, ".sonvira.storage.json.");
    ASSERT_FALSE(s.save(mini("three"))) << what;
    ASSERT_TRUE(s.fs.all_faults_hit()) << what;
    const std::string main = s.folder + "/sonvira.storage.json";
    const std::string backup = s.folder + "/sonvira.storage.backup.json";
    const auto [main_inode, main_links] = identity(main);
    EXPECT_NE(main_inode, identity(backup).first) << what;
    EXPECT_EQ(main_links, 1u) << what;
    // The backup holds the last store that a save acknowledged.
    EXPECT_EQ(read_bytes(backup), mini_text(mini("two"))) << what;

    damage_in_place(main);
    EXPECT_EQ(identity(main).first, main_inode) << what;
    EXPECT_EQ(*s.load(), mini("two")) << what;
    EXPECT_EQ(read_bytes(s.folder + "/sonvira.storage.corrupt.json"), "{\"note\": \"half") << what;
  }
}

// A small disk of its own for one test: a tmpfs mounted on a fresh folder (only root may mount one), and
// unmounted at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    std::filesystem::create_directories(path);
    const std::string options = "size=64k,nr_inodes=64";
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (mounted_) (void)::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Writes a filler file until the disk is full.
  void fill() const {
    std::FILE* filler = std::fopen((path_ + "/filler").c_str(), "wb");
    if (filler == nullptr) return;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  void free() const { std::filesystem::remove(path_ + "/filler"); }

 private:
  std::string path_;
  bool mounted_ = false;
};

// On a disk that fills up, a save that cannot write the main file leaves the main file and the backup two
// files; once space is freed and the main file is damaged in place, the load recovers the backup's store.
TEST(StoreFile, SaveOnAFullDiskLeavesTheBackupAFileOfItsOwn) {
  TempFolder root;
  SmallDisk disk(root / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root)";
  platform::FixedClock clock{std::chrono::system_clock::time_point(std::chrono::nanoseconds(kNs))};
  const StoreIo io{platform::system_file_system(), clock};
  const std::string folder = root / "disk/data";
  ASSERT_TRUE((save_store<MiniFormat>(io, folder, mini("one"))));
  ASSERT_TRUE((save_store<MiniFormat>(io, folder, mini("two"))));
  disk.fill();

  const auto saved = save_store<MiniFormat>(io, folder, mini("three", 10, std::vector<std::string>(64, "x")));
  ASSERT_FALSE(saved);
  EXPECT_EQ(storage_error_message(saved.error()), "Storage I/O error: No space left on device (os error 28)");
  const std::string main = folder + "/sonvira.storage.json";
  const std::string backup = folder + "/sonvira.storage.backup.json";
  EXPECT_EQ(read_bytes(main), mini_text(mini("two")));
  EXPECT_NE(identity(main).first, identity(backup).first);
  EXPECT_EQ(identity(main).second, 1u);
  // The copy of the main file needs room too, so the backup may still be the store before it.
  const std::string backup_bytes = read_bytes(backup);
  EXPECT_TRUE(backup_bytes == mini_text(mini("two")) || backup_bytes == mini_text(mini("one")))
      << backup_bytes;

  disk.free();
  damage_in_place(main);
  const auto loaded = load_store<MiniFormat>(io, folder);
  ASSERT_TRUE(loaded) << storage_error_message(loaded.error());
  EXPECT_EQ(*loaded, *MiniFormat::read(backup_bytes));
}

// A backup that is another name of the main file, as a save of an earlier build left it, is made a file
// of its own by the next load before anything else; a load that may not write says it would write.
TEST(StoreFile, LoadSeparatesABackupThatIsASecondNameOfTheMainFile) {
  StoreFolder s;
  ASSERT_TRUE(s.save(mini("one")));
  ASSERT_TRUE(s.save(mini("two")));
  const std::string main = s.folder + "/sonvira.storage.json";
  const std::string backup = s.folder + "/sonvira.storage.backup.json";
  std::filesystem::remove(backup);
  std::filesystem::create_hard_link(main, backup);
  ASSERT_EQ(identity(main).second, 2u);

  const auto peeked = load_store_without_writing<MiniFormat>(s.io, s.folder);
  ASSERT_TRUE(peeked);
  EXPECT_FALSE(*peeked);
  EXPECT_EQ(identity(main).second, 2u);

  ASSERT_EQ(*s.load(), mini("two"));
  EXPECT_NE(identity(main).first, identity(backup).first);
  EXPECT_EQ(identity(main).second, 1u);
  EXPECT_EQ(read_bytes(backup), mini_text(mini("two")));
  damage_in_place(main);
  EXPECT_EQ(*s.load(), mini("two"));

  // A separation that cannot be written stops the load with its error and leaves both names as they were.
  std::filesystem::remove(backup);
  std::filesystem::create_hard_link(main, backup);
  s.fs.fail(FsStep::write, ENOSPC, "backup");
  EXPECT_EQ(s.error_of_load(), "Storage I/O error: No space left on device (os error 28)");
  EXPECT_EQ(identity(main).second, 2u);
}

// What a load that may not write answers: the stored store or the load's own error where the load writes
// nothing, none where it would write.
TEST(StoreFile, LoadWithoutWritingAnswersOnlyWhatNeedsNoWrite) {
  struct Case {
    std::string name;
    Files files;
    std::string answer;  // a store's note, "none", or the error text
  };
  const std::string older = "{\"schemaVersion\": 9, \"note\": \"old\", \"gain\": 1}";
  const std::vector<Case> cases{
      {"empty folder", {}, "default"},
      {"current main", {{"sonvira.storage.json", mini_text(mini("main"))}}, "main"},
      {"older main", {{"sonvira.storage.json", older}}, "none"},
      {"broken main, good backup",
       {{"sonvira.storage.json", "{"}, {"sonvira.storage.backup.json", mini_text(mini("b"))}},
       "none"},
      {"missing main, good backup", {{"sonvira.storage.backup.json", mini_text(mini("b"))}}, "none"},
      {"broken main, no backup", {{"sonvira.storage.json", "{"}}, json_error_of("{")},
      {"newer main",
       {{"sonvira.storage.json", "{\"schemaVersion\": 11, \"note\": \"n\", \"gain\": 1}"}},
       "Storage schema version 11 is newer than supported version 10."},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    std::filesystem::create_directories(s.folder);
    for (const auto& [name, bytes] : c.files) s.put(name, bytes);
    const Files before = s.files();
    const auto answer = load_store_without_writing<MiniFormat>(s.io, s.folder);
    const std::string got = !answer                                  ? storage_error_message(answer.error())
                            : !*answer                               ? "none"
                            : **answer == MiniFormat::make_default() ? "default"
                                                                     : (*answer)->note;
    EXPECT_EQ(got, c.answer) << c.name;
    EXPECT_EQ(s.files(), before) << c.name;
  }
}

// Where the backup cannot be a second name of the main file, for whatever reason, its bytes are copied
// and the save goes on; the backup ends up the same either way.
TEST(StoreFile, BackupIsCopiedWhereItCannotBeLinked) {
  for (const int errnum : {EPERM, EIO}) {
    StoreFolder s;
    ASSERT_TRUE(s.save(mini("one")));
    ASSERT_TRUE(s.save(mini("two")));
    s.fs.fail(FsStep::hard_link, errnum, "backup");
    ASSERT_TRUE(s.save(mini("three")));
    EXPECT_TRUE(s.fs.all_faults_hit());
    EXPECT_EQ(s.files(), (Files{{"data/", ""},
                                {"data/sonvira.storage.backup.json", mini_text(mini("two"))},
                                {"data/sonvira.storage.json", mini_text(mini("three"))}}))
        << errnum;
  }
}

// A main file that is a symbolic link to a store elsewhere is backed up as a copy of that store; the
// file it points to is left alone.
TEST(StoreFile, MainFileThatIsASymbolicLinkIsBackedUpByItsBytes) {
  StoreFolder s;
  ASSERT_TRUE(s.save(mini("one")));
  write_bytes(s.root / "elsewhere.json", mini_text(mini("kept")));
  std::filesystem::remove(s.folder + "/sonvira.storage.json");
  std::filesystem::create_symlink(s.root / "elsewhere.json", s.folder + "/sonvira.storage.json");
  ASSERT_TRUE(s.save(mini("two")));
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", mini_text(mini("kept"))},
                              {"data/sonvira.storage.json", mini_text(mini("two"))},
                              {"elsewhere.json", mini_text(mini("kept"))}}));
}

// The backup keeps its bytes when the main file that it was made from is replaced, and a save that cannot
// write its text leaves both files as they were.
TEST(StoreFile, BackupOutlivesTheMainFileItWasMadeFrom) {
  StoreFolder s;
  ASSERT_TRUE(s.save(mini("one")));
  ASSERT_TRUE(s.save(mini("two")));
  ASSERT_TRUE(s.save(mini("three")));
  EXPECT_EQ(s.files()["data/sonvira.storage.backup.json"], mini_text(mini("two")));
  const auto refused = s.save(MiniStore{10, "bad \xC3", 1.0, {}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", mini_text(mini("two"))},
                              {"data/sonvira.storage.json", mini_text(mini("three"))}}));

  // A save that cannot write the main file leaves the backup a copy of the main file's bytes, a file of
  // its own; the next save ends with the two files apart and no temporary file.
  s.fs.fail(FsStep::open, EIO, ".sonvira.storage.json.");
  ASSERT_FALSE(s.save(mini("four")));
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", mini_text(mini("three"))},
                              {"data/sonvira.storage.json", mini_text(mini("three"))}}));
  EXPECT_NE(identity(s.folder + "/sonvira.storage.json").first,
            identity(s.folder + "/sonvira.storage.backup.json").first);
  ASSERT_TRUE(s.save(mini("five")));
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", mini_text(mini("three"))},
                              {"data/sonvira.storage.json", mini_text(mini("five"))}}));
}

// A save that follows the same command's load goes by what the load read: the main file is read once for
// both, and the save makes the backup from it with two flushes (the new text's temporary file, then the
// folder once for both renames). The backup holds the previous main file's bytes, a file of its own.
TEST(StoreFile, ASaveGoesByWhatItsLoadRead) {
  StoreFolder s;
  ASSERT_TRUE(s.save(mini("one")));
  ASSERT_TRUE(s.save(mini("two")));
  const StoreFolder& cs = s;
  const int reads = cs.fs.calls(FsStep::read);
  const int flushes = cs.fs.calls(FsStep::flush);
  const int folder_flushes = cs.fs.calls(FsStep::sync_dir);
  MainFileSeen seen;
  ASSERT_EQ(*load_store<MiniFormat>(s.io, s.folder, &seen), mini("two"));
  ASSERT_TRUE((save_store<MiniFormat>(s.io, s.folder, mini("three"), &seen)));
  EXPECT_EQ(cs.fs.calls(FsStep::read) - reads, 1);
  EXPECT_EQ(cs.fs.calls(FsStep::flush) - flushes, 1);
  EXPECT_EQ(cs.fs.calls(FsStep::sync_dir) - folder_flushes, 1);
  EXPECT_EQ(s.files()["data/sonvira.storage.backup.json"], mini_text(mini("two")));
  EXPECT_NE(identity(s.folder + "/sonvira.storage.json").first,
            identity(s.folder + "/sonvira.storage.backup.json").first);

  // What the save leaves describes the new main file: a second save of the command reads nothing either.
  ASSERT_TRUE((save_store<MiniFormat>(s.io, s.folder, mini("four"), &seen)));
  EXPECT_EQ(cs.fs.calls(FsStep::read) - reads, 1);
  EXPECT_EQ(s.files()["data/sonvira.storage.backup.json"], mini_text(mini("three")));
  EXPECT_EQ(*s.load(), mini("four"));
}

// What the load saw counts only while the main file is still that file: one put in its place since (by a
// tool that does not take the folder's lock), or one that appeared or went away, is read again, and the
// backup is made from what is there now.
TEST(StoreFile, ASaveReadsAgainWhenTheMainFileChangedSinceItsLoad) {
  struct Case {
    const char* what;
    std::function<void(StoreFolder&)> change;
    std::string backup_after;  // empty: the backup as it was
  };
  const Case cases[] = {
      {"replaced by another store",
       [](StoreFolder& s) { s.put("sonvira.storage.json", mini_text(mini("other"))); },
       mini_text(mini("other"))},
      {"replaced by a blank file", [](StoreFolder& s) { s.put("sonvira.storage.json", "\n"); }, ""},
      {"removed", [](StoreFolder& s) { std::filesystem::remove(s.folder + "/sonvira.storage.json"); }, ""},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    ASSERT_TRUE(s.save(mini("one")));
    ASSERT_TRUE(s.save(mini("two")));
    MainFileSeen seen;
    ASSERT_EQ(*load_store<MiniFormat>(s.io, s.folder, &seen), mini("two"));
    c.change(s);
    ASSERT_TRUE((save_store<MiniFormat>(s.io, s.folder, mini("three"), &seen))) << c.what;
    EXPECT_EQ(s.files()["data/sonvira.storage.backup.json"],
              c.backup_after.empty() ? mini_text(mini("one")) : c.backup_after)
        << c.what;
    EXPECT_EQ(*s.load(), mini("three")) << c.what;
  }

  // A main file that appeared after a load that found none becomes the backup.
  StoreFolder s;
  MainFileSeen seen;
  ASSERT_EQ(*load_store<MiniFormat>(s.io, s.folder, &seen), MiniFormat::make_default());
  s.put("sonvira.storage.json", mini_text(mini("appeared")));
  ASSERT_TRUE((save_store<MiniFormat>(s.io, s.folder, mini("saved"), &seen)));
  EXPECT_EQ(s.files()["data/sonvira.storage.backup.json"], mini_text(mini("appeared")));
}

// A load that recovers from the backup or upgrades an older store hands its save what it wrote, so the
// command's save reads nothing more.
TEST(StoreFile, ALoadThatWritesHandsItsSaveTheFileItWrote) {
  const std::pair<const char*, std::function<void(StoreFolder&)>> cases[] = {
      {"recovery",
       [](StoreFolder& s) {
         s.put("sonvira.storage.json", "{");
         s.put("sonvira.storage.backup.json", mini_text(mini("backup")));
       }},
      {"upgrade", [](StoreFolder& s) { s.put("sonvira.storage.json", mini_text(mini("backup", 9))); }},
  };
  for (const auto& [what, arrange] : cases) {
    StoreFolder s;
    arrange(s);
    MainFileSeen seen;
    ASSERT_TRUE((load_store<MiniFormat>(s.io, s.folder, &seen))) << what;
    const int reads = std::as_const(s.fs).calls(FsStep::read);
    const std::string written = s.files()["data/sonvira.storage.json"];
    ASSERT_TRUE((save_store<MiniFormat>(s.io, s.folder, mini("saved"), &seen))) << what;
    EXPECT_EQ(std::as_const(s.fs).calls(FsStep::read), reads) << what;
    EXPECT_EQ(s.files()["data/sonvira.storage.backup.json"], written) << what;
  }
}

// A store file that another user's permissions keep from this one is named in the refusal: a main file of
// mode 600 that cannot be read, and one in a sticky folder that may not be replaced.
TEST(StoreFile, PermissionRefusalsNameTheStoreFile) {
  if (!test_support::can_run_unprivileged()) GTEST_SKIP() << "needs root to act as another user";
  struct Case {
    const char* what;
    mode_t folder_mode;
    bool save;
    std::string error;  // after "Storage I/O error: the store file {path} "
  };
  const Case cases[] = {
      {"main file of mode 600", 0755, false, "cannot be read: Permission denied (os error 13)"},
      {"sticky data folder", 01777, true, "cannot be written: Operation not permitted (os error 1)"},
  };
  for (const Case& c : cases) {
    TempFolder root;
    ::chmod(root.path().c_str(), 0755);
    const std::string folder = root / "data";
    platform::FixedClock clock{std::chrono::system_clock::time_point(std::chrono::nanoseconds(kNs))};
    const StoreIo io{platform::system_file_system(), clock};
    ASSERT_TRUE((save_store<MiniFormat>(io, folder, mini("theirs"))));
    const std::string main = folder + "/sonvira.storage.json";
    ::chmod(main.c_str(), c.save ? 0644 : 0600);
    ::chmod(folder.c_str(), c.folder_mode);
    const std::string answer = test_support::run_unprivileged([&] {
      if (c.save) {
        const auto saved = save_store<MiniFormat>(io, folder, mini("mine"));
        return saved ? std::string("saved") : storage_error_message(saved.error());
      }
      const auto loaded = load_store<MiniFormat>(io, folder);
      return loaded ? std::string("loaded") : storage_error_message(loaded.error());
    });
    EXPECT_EQ(answer, "Storage I/O error: the store file " + main + " " + c.error) << c.what;
    EXPECT_EQ(read_bytes(main), mini_text(mini("theirs"))) << c.what;
  }
}

TEST(StoreFile, InjectedFailuresDuringRecovery) {
  struct Case {
    FsStep step;
    std::string path_contains;
  };
  const Case cases[] = {
      {FsStep::read, "backup"},
      {FsStep::create_dir, ""},
      {FsStep::rename_no_replace, "corrupt"},
      {FsStep::copy, ""},
      {FsStep::open, ".sonvira.storage.json."},
      {FsStep::write, ".sonvira.storage.json."},
      {FsStep::flush, ".sonvira.storage.json."},
      {FsStep::rename, ".sonvira.storage.json."},
  };
  for (const Case& c : cases) {
    StoreFolder s;
    s.put("sonvira.storage.json", "{ broken");
    s.put("sonvira.storage.corrupt.json", "older damage");
    s.put("sonvira.storage.backup.json", mini_text(mini("b")));
    s.fs.fail(c.step, ENOSPC, c.path_contains);
    const std::string what = std::string(FaultInjectingFileSystem::step_name(c.step)) + " " + c.path_contains;
    EXPECT_EQ(s.error_of_load(), "Storage I/O error: No space left on device (os error 28)") << what;
    EXPECT_TRUE(s.fs.all_faults_hit()) << what;
    const Files files = s.files();
    for (const auto& [name, bytes] : files) EXPECT_FALSE(name.ends_with(".tmp")) << what << ": " << name;
    // The damaged main file is untouched, and the earlier corrupt copy survives under one name or another.
    EXPECT_EQ(files.at("data/sonvira.storage.json"), "{ broken") << what;
    int older = 0;
    for (const auto& [name, bytes] : files) older += bytes == "older damage";
    EXPECT_EQ(older, 1) << what;
    // Once the fault is gone the recovery goes through.
    EXPECT_EQ(*s.load(), mini("b")) << what;
  }
}

}  // namespace
}  // namespace sonvira::store
