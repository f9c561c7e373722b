// Whole-file reads and atomic whole-file writes for the data folder, plus the
// small folder chores around them. Needs POSIX file calls (fsync, rename).
#include "engine/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void set_error(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
}

bool write_all(int fd, const std::string& content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename is only durable once the folder's entry is on disk too. Some file
// systems cannot flush a folder (EINVAL); there is nothing more to do on them.
bool sync_folder(const std::string& folder, int* err) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  if (!ok) *err = errno;
  ::close(fd);
  return ok;
}

}  // namespace

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool something_else_at(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return false;
  // A link to a regular file reads like one.
  return !(S_ISLNK(st.st_mode) && file_exists(path));
}

std::optional<std::string> read_file(const std::string& path) {
  // Non-blocking, so that opening a FIFO (or a device) put where a file should be
  // returns at once instead of waiting for a writer; only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string content;
  if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

namespace {

bool write_replacing(const std::string& path, const std::string& content, bool flush,
                     std::string* error) {
  if (path.empty() || path.back() == '/') {
    if (error) *error = "not a file name: \"" + path + "\"";
    return false;
  }
  // The temporary lives in the same folder so the rename never crosses file
  // systems, and it has a unique name so two writers never share one.
  std::string temp = path + ".tmp-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    set_error(error, "cannot create a temporary file beside " + path, errno);
    return false;
  }
  temp.assign(name.data());
  // Locked while it is ours: the start-up sweep of a crashed write's leftovers
  // (remove_stale_temporaries) skips a temporary that another running copy of
  // the game is still writing. The lock goes with the descriptor.
  ::flock(fd, LOCK_EX | LOCK_NB);
  auto fail = [&](const std::string& what, int err) {
    ::unlink(temp.c_str());
    ::close(fd);
    set_error(error, what, err);
    return false;
  };

  ::fchmod(fd, 0644);
  if (!write_all(fd, content)) return fail("cannot write " + temp, errno);
  if (flush && ::fsync(fd) != 0) return fail("cannot flush " + temp, errno);
  if (testing::fail_before_rename && testing::fail_before_rename(temp)) {
    return fail("write of " + path + " stopped before the rename (test)", EIO);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    return fail("cannot rename " + temp + " to " + path, errno);
  }
  // The content is flushed and in place; closing cannot lose it any more.
  ::close(fd);
  int err = 0;
  if (flush && !sync_folder(folder_of(path), &err)) {
    // The new file is in place; only the durability of its folder entry is in
    // doubt. Reporting failure here would make the caller believe the old file
    // is still there, so the write counts as done and the error is passed on.
    set_error(error, "cannot flush the folder of " + path, err);
  }
  return true;
}

}  // namespace

bool write_file_atomic(const std::string& path, const std::string& content,
                       std::string* error) {
  return write_replacing(path, content, /*flush=*/true, error);
}

bool replace_file(const std::string& path, const std::string& content, std::string* error) {
  return write_replacing(path, content, /*flush=*/false, error);
}

bool remove_file(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  return errno == ENOENT;
}

std::optional<std::string> set_aside(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  for (int n = 1; n < 1000000; ++n) {
    const std::string candidate = path + ".bad-" + std::to_string(n);
    struct stat taken {};
    if (::lstat(candidate.c_str(), &taken) == 0) continue;
    if (errno != ENOENT) return std::nullopt;
    if (::rename(path.c_str(), candidate.c_str()) != 0) return std::nullopt;
    int err = 0;
    sync_folder(folder_of(path), &err);
    return candidate;
  }
  return std::nullopt;
}

bool is_write_temporary(const std::string& name) {
  const std::string marker = ".tmp-";
  constexpr std::size_t kSuffix = 6;  // mkstemp's XXXXXX
  if (name.size() < marker.size() + kSuffix + 1) return false;
  const std::size_t at = name.size() - kSuffix - marker.size();
  if (name.compare(at, marker.size(), marker) != 0) return false;
  for (std::size_t i = name.size() - kSuffix; i < name.size(); ++i) {
    const char c = name[i];
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

int remove_stale_temporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!is_write_temporary(name)) continue;
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat st {};
    // A write still under way holds the lock; a crashed one left it free.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.c_str()) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

bool make_dirs(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

FileLock::State FileLock::take(const std::string& path) {
  release();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file that cannot be written is still one that can be locked.
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return State::kUnavailable;
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool elsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return elsewhere ? State::kHeldElsewhere : State::kUnavailable;
  }
  fd_ = fd;
  return State::kHeld;
}

void FileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // the lock goes with the last descriptor of the open file
  fd_ = -1;
}

}  // namespace engine
