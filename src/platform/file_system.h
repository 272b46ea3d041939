#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_error.h"

// The few file-system operations that the store and the file commands need, behind one interface so
// that tests can make any single step fail. Paths are byte strings with "/" as separator.
namespace sonvira::platform {

enum class FileKind { regular, directory, other };

struct FileMetadata {
  FileKind kind = FileKind::other;
  std::uint64_t size = 0;
  // Which file it is (the device and the file's number on it; both 0 when unknown) and how many names the
  // file has: two names of one file share their content, so a change to one is a change to the other.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t links = 1;
  // When the file's content was last changed, in nanoseconds since the epoch (0 when unknown).
  std::uint64_t modified_ns = 0;
};

// Whether two metadata name one and the same file (never when either is unknown).
inline bool same_file(const FileMetadata& a, const FileMetadata& b) {
  return a.inode != 0 && a.device == b.device && a.inode == b.inode;
}

// Whether two metadata of one path show the same file with the same content as far as metadata can tell:
// the same file, size and time of the last change.
inline bool unchanged_since(const FileMetadata& before, const FileMetadata& now) {
  return same_file(before, now) && before.kind == now.kind && before.size == now.size &&
         before.modified_ns == now.modified_ns;
}

// How `open_for_write` treats an existing file.
enum class CreateMode {
  create_new,          // fail with "File exists" when the path exists (O_EXCL)
  create_or_truncate,  // create it, or empty an existing file
};

// A file open for writing. Destroying it closes the file and ignores a failure of that close; call
// `close` to see it.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes every byte, retrying short writes.
  virtual std::expected<void, IoError> write_all(std::string_view bytes) = 0;
  // Forces what was written to stable storage (fsync).
  virtual std::expected<void, IoError> flush() = 0;
  virtual std::expected<void, IoError> close() = 0;
  // Gives the open file the permission bits `mode` (fchmod). A file that cannot carry them says so.
  virtual std::expected<void, IoError> set_permissions(std::uint32_t mode);
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The metadata of what the path names, symbolic links followed.
  virtual std::expected<FileMetadata, IoError> metadata(const std::string& path) = 0;
  // The whole content of a regular file (links followed) as bytes. Anything else there (a folder, a FIFO,
  // a device) is refused without waiting and without reading: EISDIR for a folder, else
  // `kNotRegularFileText`.
  virtual std::expected<std::string, IoError> read_file(const std::string& path) = 0;
  // Creates the folder and every missing parent; an existing folder is fine.
  virtual std::expected<void, IoError> create_dir_all(const std::string& path) = 0;
  virtual std::expected<std::unique_ptr<WritableFile>, IoError> open_for_write(const std::string& path,
                                                                               CreateMode mode) = 0;
  // Renames `from` to `to`, replacing a file at `to` in one step.
  virtual std::expected<void, IoError> rename_replace(const std::string& from, const std::string& to) = 0;
  // Renames `from` to `to` and fails with "File exists" when `to` exists; never replaces anything.
  virtual std::expected<void, IoError> rename_no_replace(const std::string& from, const std::string& to) = 0;
  // Copies a regular file's bytes over `to` (created or truncated) and flushes the copy.
  virtual std::expected<void, IoError> copy_file(const std::string& from, const std::string& to) = 0;
  virtual std::expected<void, IoError> remove_file(const std::string& path) = 0;
  // Gives the regular file `from` the second name `to` (fails with "File exists" when `to` exists). The new
  // name holds the file's bytes as durably as the old one does; the folder's entry needs `sync_dir`.
  virtual std::expected<void, IoError> hard_link(const std::string& from, const std::string& to) = 0;
  // Forces the folder's entries (a rename into it) to stable storage.
  virtual std::expected<void, IoError> sync_dir(const std::string& path) = 0;
  // The names in a folder, "." and ".." left out, sorted bytewise.
  virtual std::expected<std::vector<std::string>, IoError> list_dir(const std::string& path) = 0;
};

// Creates the folder and every missing parent, like `create_dir_all`, and flushes the folder that holds
// each folder it made, so that the new folders survive a power cut: a file flushed into a folder whose own
// entry was never flushed can vanish with it. An existing folder is left as it is and nothing is flushed.
std::expected<void, IoError> create_dir_all_durably(FileSystem& fs, const std::string& path);

// The rename that never replaces, for file systems that do not offer RENAME_NOREPLACE (the real file
// system falls back to it by itself).
std::expected<void, IoError> rename_no_replace_by_link(const std::string& from, const std::string& to);

// The failure of `read_file` for a path that names a FIFO, a device or a socket.
inline constexpr std::string_view kNotRegularFileText = "not a regular file";

// The failure of every operation on a path text that holds U+0000.
inline constexpr std::string_view kNulInPathText = "file name contained an unexpected NUL byte";

// Whether a path text can name a file at all. The operating system reads a path only up to its first
// U+0000, so a text holding one would name another file (its prefix); every operation of
// `system_file_system` refuses such a path with `kNulInPathText` instead.
bool names_a_file(std::string_view path);

// The operating system's file system.
FileSystem& system_file_system();

// The text of "stream did not contain valid UTF-8", the failure of `read_text_file` for other bytes.
inline constexpr std::string_view kNotUtf8Text = "stream did not contain valid UTF-8";

// The whole content of a file that must be UTF-8 text.
std::expected<std::string, IoError> read_text_file(FileSystem& fs, const std::string& path);

}  // namespace sonvira::platform
