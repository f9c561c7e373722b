// Whole-file reads and atomic whole-file writes for the data folder, plus the
// small folder chores around them. Needs POSIX file calls (fsync, rename).
#include "engine/files.h"

#include <fcntl.h>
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
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<std::string> read_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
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

bool write_file_atomic(const std::string& path, const std::string& content,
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
  auto fail = [&](const std::string& what, int err) {
    ::unlink(temp.c_str());
    set_error(error, what, err);
    return false;
  };

  ::fchmod(fd, 0644);
  if (!write_all(fd, content)) {
    const int err = errno;
    ::close(fd);
    return fail("cannot write " + temp, err);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail("cannot flush " + temp, err);
  }
  if (::close(fd) != 0) return fail("cannot close " + temp, errno);
  if (testing::fail_before_rename && testing::fail_before_rename(temp)) {
    return fail("write of " + path + " stopped before the rename (test)", EIO);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    return fail("cannot rename " + temp + " to " + path, errno);
  }
  int err = 0;
  if (!sync_folder(folder_of(path), &err)) {
    // The new file is in place; only the durability of its folder entry is in
    // doubt. Reporting failure here would make the caller believe the old file
    // is still there, so the write counts as done and the error is passed on.
    set_error(error, "cannot flush the folder of " + path, err);
  }
  return true;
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

bool make_dirs(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

}  // namespace engine
