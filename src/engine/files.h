// Whole-file access for the data folder. Every write replaces the file
// atomically: a crash leaves the old file or the new one, never half of one.
#pragma once

#include <optional>
#include <string>

namespace engine {

// True for a regular file (or a link to one); false for folders, FIFOs, devices.
bool file_exists(const std::string& path);
// True when something that does not read as a regular file (a folder, a FIFO, a
// dangling link) is at the path.
bool something_else_at(const std::string& path);
// The whole content of a regular file; nothing for anything else, without ever
// blocking on a FIFO.
std::optional<std::string> read_file(const std::string& path);
// Writes a temporary file beside `path`, flushes it to disk, renames it over
// `path` and flushes the folder. On failure the old file is untouched, the
// temporary is removed, and `error` (if given) says what went wrong. If only the
// final folder flush fails the new file is already in place: the call returns
// true and still fills `error`.
bool write_file_atomic(const std::string& path, const std::string& content,
                       std::string* error = nullptr);
// The same replacement without the two flushes: a crash leaves the old file or
// the new one, a power cut may leave the old one. For a file whose text is kept
// durably elsewhere (the preference store's kept files) and written out again.
bool replace_file(const std::string& path, const std::string& content,
                  std::string* error = nullptr);
// Removing a file that does not exist succeeds.
bool remove_file(const std::string& path);
// Moves a file aside (for a save that cannot be read): "<path>.bad-<n>" with the
// first free n. Returns the new name, or nothing on failure.
std::optional<std::string> set_aside(const std::string& path);
// True for the name of a write_file_atomic temporary ("<file>.tmp-XXXXXX").
bool is_write_temporary(const std::string& name);
// Removes the temporaries that writes interrupted by a crash left in `folder`
// (never one that a live write holds). Returns how many were removed.
int remove_stale_temporaries(const std::string& folder);
// Creates the folder and any missing parents; true when the folder exists after.
bool make_dirs(const std::string& path);

// An advisory lock on a file (made when missing), held until release or
// destruction: one copy of the game at a time owns a data folder. The lock
// belongs to the open file, so a second lock on the same file fails even
// within one process, and a crash lets go of it with the process.
class FileLock {
 public:
  enum class State { kHeld, kHeldElsewhere, kUnavailable };
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Never waits. kUnavailable when the file can be neither made nor opened (a
  // read-only folder without it): nobody can hold it then.
  State take(const std::string& path);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

namespace testing {
// Tests set this to make write_file_atomic fail after the temporary file is
// written and flushed, just before the rename: it is called with the temporary's
// path and the write fails when it returns true. Null in the game.
inline bool (*fail_before_rename)(const std::string& temp_path) = nullptr;
}  // namespace testing

}  // namespace engine
