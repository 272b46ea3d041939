#pragma once

#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace sonvira::platform::testing {

// The steps of the file-system interface at which a failure can be injected.
enum class FsStep {
  metadata,
  read,
  create_dir,
  open,
  write,
  flush,
  close,
  rename,
  rename_no_replace,
  copy,
  remove,
  hard_link,
  sync_dir,
  list_dir,
};

// A file system that passes every call to a real one, except the calls chosen to fail. A fault names a
// step, optionally a piece of the path that the call must contain, how many matching calls to let pass
// first, and the errno value to fail with. An injected write failure writes half of the bytes first,
// as a full disk would, so that a left-over partial file shows.
class FaultInjectingFileSystem final : public FileSystem {
 public:
  explicit FaultInjectingFileSystem(FileSystem& inner = system_file_system()) : inner_(inner) {}

  void fail(FsStep step, int errnum = EIO, std::string path_contains = {}, int pass_first = 0) {
    faults_.push_back(Fault{step, errnum, std::move(path_contains), pass_first, true});
  }
  void clear_faults() { faults_.clear(); }
  // Lets `calls` calls pass and fails every call after them with EIO, as if the process had been killed at
  // that point: nothing more reaches the disk, not even the clean-up of what was left half done.
  void crash_after(int calls) { crash_after_ = calls; }
  // Whether a call came after the crash point.
  bool crashed() const { return crashed_; }
  // Whether every injected fault was hit.
  bool all_faults_hit() const {
    for (const Fault& fault : faults_) {
      if (fault.armed) return false;
    }
    return true;
  }
  int calls(FsStep step) const {
    const auto it = calls_.find(step);
    return it == calls_.end() ? 0 : it->second;
  }
  // Every call, in order: the step's name and its first path.
  const std::vector<std::string>& log() const { return log_; }

  std::expected<FileMetadata, IoError> metadata(const std::string& path) override {
    if (auto error = check(FsStep::metadata, path)) return std::unexpected(*error);
    return inner_.metadata(path);
  }
  std::expected<std::string, IoError> read_file(const std::string& path) override {
    if (auto error = check(FsStep::read, path)) return std::unexpected(*error);
    return inner_.read_file(path);
  }
  std::expected<void, IoError> create_dir_all(const std::string& path) override {
    if (auto error = check(FsStep::create_dir, path)) return std::unexpected(*error);
    return inner_.create_dir_all(path);
  }
  std::expected<std::unique_ptr<WritableFile>, IoError> open_for_write(const std::string& path,
                                                                       CreateMode mode) override {
    if (auto error = check(FsStep::open, path)) return std::unexpected(*error);
    auto file = inner_.open_for_write(path, mode);
    if (!file) return std::unexpected(file.error());
    return std::make_unique<File>(*this, path, std::move(*file));
  }
  std::expected<void, IoError> rename_replace(const std::string& from, const std::string& to) override {
    if (auto error = check(FsStep::rename, from)) return std::unexpected(*error);
    return inner_.rename_replace(from, to);
  }
  std::expected<void, IoError> rename_no_replace(const std::string& from, const std::string& to) override {
    if (auto error = check(FsStep::rename_no_replace, from)) return std::unexpected(*error);
    return inner_.rename_no_replace(from, to);
  }
  std::expected<void, IoError> copy_file(const std::string& from, const std::string& to) override {
    if (auto error = check(FsStep::copy, from)) return std::unexpected(*error);
    return inner_.copy_file(from, to);
  }
  std::expected<void, IoError> remove_file(const std::string& path) override {
    if (auto error = check(FsStep::remove, path)) return std::unexpected(*error);
    return inner_.remove_file(path);
  }
  std::expected<void, IoError> hard_link(const std::string& from, const std::string& to) override {
    if (auto error = check(FsStep::hard_link, to)) return std::unexpected(*error);
    return inner_.hard_link(from, to);
  }
  std::expected<void, IoError> sync_dir(const std::string& path) override {
    if (auto error = check(FsStep::sync_dir, path)) return std::unexpected(*error);
    return inner_.sync_dir(path);
  }
  std::expected<std::vector<std::string>, IoError> list_dir(const std::string& path) override {
    if (auto error = check(FsStep::list_dir, path)) return std::unexpected(*error);
    return inner_.list_dir(path);
  }

  static const char* step_name(FsStep step) {
    switch (step) {
      case FsStep::metadata:
        return "metadata";
      case FsStep::read:
        return "read";
      case FsStep::create_dir:
        return "create_dir";
      case FsStep::open:
        return "open";
      case FsStep::write:
        return "write";
      case FsStep::flush:
        return "flush";
      case FsStep::close:
        return "close";
      case FsStep::rename:
        return "rename";
      case FsStep::rename_no_replace:
        return "rename_no_replace";
      case FsStep::copy:
        return "copy";
      case FsStep::remove:
        return "remove";
      case FsStep::hard_link:
        return "hard_link";
      case FsStep::sync_dir:
        return "sync_dir";
      case FsStep::list_dir:
        return "list_dir";
    }
    return "?";
  }

 private:
  struct Fault {
    FsStep step;
    int errnum;
    std::string path_contains;
    int pass_first;
    bool armed;
  };

  class File final : public WritableFile {
   public:
    File(FaultInjectingFileSystem& owner, std::string path, std::unique_ptr<WritableFile> inner)
        : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}
    std::expected<void, IoError> write_all(std::string_view bytes) override {
      if (auto error = owner_.check(FsStep::write, path_)) {
        (void)inner_->write_all(bytes.substr(0, bytes.size() / 2));
        return std::unexpected(*error);
      }
      return inner_->write_all(bytes);
    }
    std::expected<void, IoError> flush() override {
      if (auto error = owner_.check(FsStep::flush, path_)) return std::unexpected(*error);
      return inner_->flush();
    }
    std::expected<void, IoError> close() override {
      if (auto error = owner_.check(FsStep::close, path_)) {
        (void)inner_->close();
        return std::unexpected(*error);
      }
      return inner_->close();
    }
    std::expected<void, IoError> set_permissions(std::uint32_t mode) override {
      return inner_->set_permissions(mode);
    }

   private:
    FaultInjectingFileSystem& owner_;
    std::string path_;
    std::unique_ptr<WritableFile> inner_;
  };

  std::optional<IoError> check(FsStep step, const std::string& path) {
    if (crash_after_ >= 0 && total_calls_++ >= crash_after_) {
      crashed_ = true;
      return os_error(EIO);
    }
    ++calls_[step];
    log_.push_back(std::string(step_name(step)) + " " + path);
    for (Fault& fault : faults_) {
      if (!fault.armed || fault.step != step) continue;
      if (!fault.path_contains.empty() && path.find(fault.path_contains) == std::string::npos) continue;
      if (fault.pass_first > 0) {
        --fault.pass_first;
        continue;
      }
      fault.armed = false;
      return os_error(fault.errnum);
    }
    return std::nullopt;
  }

  FileSystem& inner_;
  std::vector<Fault> faults_;
  std::map<FsStep, int> calls_;
  std::vector<std::string> log_;
  int crash_after_ = -1;
  int total_calls_ = 0;
  bool crashed_ = false;
};

}  // namespace sonvira::platform::testing
