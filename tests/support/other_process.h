// Another process for tests of what two processes do to one data folder: a
// second copy of the game holding the folder, or a folder this process cannot
// write. Needs POSIX (fork, pipes) and, for the mounts, Linux.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testing_support {

// Runs `hold` in a child process. `hold` gets a call to make once it holds
// what it means to (a store open on the folder): the child then waits there
// until this value goes, and the constructor returns only after that call.
class OtherProcess {
 public:
  using Hold = std::function<void(const std::function<void()>& held)>;
  explicit OtherProcess(const Hold& hold) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready_[0]);
      ::close(release_[1]);
      hold([this] {
        const char byte = 1;
        (void)!::write(ready_[1], &byte, 1);
        char back = 0;
        (void)!::read(release_[0], &back, 1);  // returns when the parent closes its end
      });
      ::_exit(0);
    }
    ::close(ready_[1]);
    ::close(release_[0]);
    char byte = 0;
    started_ = pid_ > 0 && ::read(ready_[0], &byte, 1) == 1;
  }
  ~OtherProcess() { release(); }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool started() const { return started_; }
  // Lets the child go and waits for it to end.
  void release() {
    if (pid_ <= 0) return;
    ::close(release_[1]);
    ::close(ready_[0]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool started_ = false;
};

// Runs `body` in a child process with mounts of its own, a small file system
// (tmpfs of `kib` KiB) mounted on `folder`, and returns what `body` returned:
// "" when all went well, otherwise what went wrong. "skip: ..." when the
// mounts cannot be made here (no root, no mount namespaces).
inline std::string with_small_file_system(const std::string& folder, int kib,
                                          const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "cannot make a pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    std::string result;
    const std::string size = "size=" + std::to_string(kib) + "k";
    if (::unshare(CLONE_NEWNS) != 0) {
      result = "skip: cannot make a mount namespace (needs root)";
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
               ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      result = "skip: cannot mount a small file system here";
    } else {
      result = body();
    }
    (void)!::write(out[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string result;
  char buffer[256];
  ssize_t n = 0;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child process did not end well)";
  return result;
}

// Makes the small file system on `folder` read-only (true) or writable again.
inline bool remount_read_only(const std::string& folder, bool read_only) {
  const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
  return ::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
}

}  // namespace testing_support
