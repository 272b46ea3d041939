#pragma once

// A fresh application-data folder, a clock that stands still and a file system that can be made to fail:
// what the storage command tests run against.

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "library/storage_frame.h"
#include "platform/clock.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/temp_folder.h"
#include "store/store_paths.h"

namespace sonvira::library::testing {

using platform::testing::FaultInjectingFileSystem;
using platform::testing::FsStep;
using platform::testing::read_bytes;
using platform::testing::snapshot;
using platform::testing::TempFolder;
using platform::testing::write_bytes;

class StorageFixture {
 public:
  explicit StorageFixture(std::uint64_t now_ms = 5000) : clock(platform::from_unix_ms(now_ms)) {}

  // The application-data folder: not created until something is saved.
  std::string folder() const { return root / "com.sonvira.desktop"; }
  std::string store_file() const { return store::store_file_path(folder()); }
  store::StoreIo io() { return store::StoreIo{fs, clock}; }
  StorageContext context() { return fixed_folder_context(io(), folder()); }

  // Everything below the root, to compare before and after a command; the folder's lock file, which holds
  // no data, is left out.
  std::map<std::string, std::string> files() const {
    return platform::testing::snapshot_without(root.path(), store::kLockFileName);
  }
  // A store file with this text.
  void write_store(const std::string& text) const { write_bytes(store_file(), text); }
  // Saves this whole store, at the current schema, the way the commands do; fails the test when it is
  // refused.
  void seed_store(codec::AppStorageData data) {
    data.schemaVersion = store::kCurrentSchemaVersion;
    const auto saved = save_app_store(io(), folder(), data);
    ASSERT_TRUE(saved) << store::storage_error_message(saved.error());
  }
  // A real file below the root (outside the application-data folder), answered by its path.
  std::string make_file(const std::string& name, const std::string& bytes = "RIFF") const {
    const std::string path = root / name;
    write_bytes(path, bytes);
    return path;
  }
  // The store file's bytes, empty when there is none.
  std::string store_bytes() const {
    return std::filesystem::exists(store_file()) ? read_bytes(store_file()) : std::string();
  }

  TempFolder root;
  platform::FixedClock clock;
  FaultInjectingFileSystem fs;
};

}  // namespace sonvira::library::testing
