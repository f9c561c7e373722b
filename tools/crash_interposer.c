/* Records what the game writes into its data folder, for the power-cut mode of
 * tools/crash_test.py: every write and truncation with its bytes, every flush of
 * a file or of the folder, every rename, removal and creation, in order. Loaded
 * with LD_PRELOAD; ESCAPE_POWERCUT_DIR names the folder and ESCAPE_POWERCUT_LOG
 * the record. With ESCAPE_POWERCUT_IGNORE_SYNC set, a flush is recorded as one the
 * game asked for but that made nothing durable (the harness's own check).
 *
 * Records: "W path\toffset\tlength\n" then the bytes; "T path\tlength\n";
 * "S path\n" (a flush that counts), "s path\n" (one that does not); "R from\tto\n";
 * "U path\n"; "C path\n" (created empty). A path that is a folder is the folder. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int log_fd = -1;
static char folder[PATH_MAX];
static size_t folder_len;
static int ignore_sync;
static int ready;

static ssize_t (*real_write)(int, const void *, size_t);
static ssize_t (*real_pwrite64)(int, const void *, size_t, off64_t);
static int (*real_open)(const char *, int, ...);
static int (*real_openat)(int, const char *, int, ...);
static int (*real_fsync)(int);
static int (*real_fdatasync)(int);
static int (*real_ftruncate64)(int, off64_t);
static int (*real_rename)(const char *, const char *);
static int (*real_unlink)(const char *);

static void setup(void) {
  if (ready) return;
  real_write = dlsym(RTLD_NEXT, "write");
  real_pwrite64 = dlsym(RTLD_NEXT, "pwrite64");
  real_open = dlsym(RTLD_NEXT, "open");
  real_openat = dlsym(RTLD_NEXT, "openat");
  real_fsync = dlsym(RTLD_NEXT, "fsync");
  real_fdatasync = dlsym(RTLD_NEXT, "fdatasync");
  real_ftruncate64 = dlsym(RTLD_NEXT, "ftruncate64");
  real_rename = dlsym(RTLD_NEXT, "rename");
  real_unlink = dlsym(RTLD_NEXT, "unlink");
  const char *dir = getenv("ESCAPE_POWERCUT_DIR");
  const char *log = getenv("ESCAPE_POWERCUT_LOG");
  ignore_sync = getenv("ESCAPE_POWERCUT_IGNORE_SYNC") != NULL;
  if (dir && log && realpath(dir, folder)) {
    folder_len = strlen(folder);
    log_fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  ready = 1;
}

/* The path of a file in the folder (absolute, resolved), or 0. */
static int in_folder(const char *path, char *out) {
  char dir[PATH_MAX];
  if (!path || log_fd < 0) return 0;
  if (realpath(path, out)) {
  } else {
    /* Not there (yet, or any more): resolve its folder instead. */
    const char *slash = strrchr(path, '/');
    if (!slash) {
      if (!getcwd(dir, sizeof dir)) return 0;
      if (strlen(dir) + strlen(path) + 2 > PATH_MAX) return 0;
      snprintf(out, PATH_MAX, "%.*s/%s", (int)(PATH_MAX - 2 - strlen(path)), dir, path);
    } else {
      char parent[PATH_MAX];
      size_t n = (size_t)(slash - path);
      if (n == 0) n = 1;
      if (n >= sizeof parent) return 0;
      memcpy(parent, path, n);
      parent[n] = 0;
      if (!realpath(parent, dir)) return 0;
      if (strlen(dir) + strlen(slash + 1) + 2 > PATH_MAX) return 0;
      snprintf(out, PATH_MAX, "%.*s/%s", (int)(PATH_MAX - 2 - strlen(slash + 1)), dir, slash + 1);
    }
  }
  return strncmp(out, folder, folder_len) == 0 && (out[folder_len] == '/' || out[folder_len] == 0);
}

static int fd_in_folder(int fd, char *out) {
  char link[64];
  char target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0 || log_fd < 0) return 0;
  target[n] = 0;
  strcpy(out, target);
  return strncmp(out, folder, folder_len) == 0 && (out[folder_len] == '/' || out[folder_len] == 0);
}

static void record(const char *head, const void *data, size_t size) {
  real_write(log_fd, head, strlen(head));
  const char *p = data;
  while (size > 0) {
    ssize_t n = real_write(log_fd, p, size);
    if (n <= 0) break;
    p += n;
    size -= (size_t)n;
  }
}

static void note_write(int fd, const void *buf, ssize_t done, off64_t at) {
  char path[PATH_MAX];
  char head[PATH_MAX + 64];
  if (done <= 0 || !fd_in_folder(fd, path)) return;
  snprintf(head, sizeof head, "W %s\t%lld\t%zd\n", path, (long long)at, done);
  pthread_mutex_lock(&lock);
  record(head, buf, (size_t)done);
  pthread_mutex_unlock(&lock);
}

static void note(const char *kind, const char *a, const char *b) {
  char head[2 * PATH_MAX + 8];
  if (b) snprintf(head, sizeof head, "%s %s\t%s\n", kind, a, b);
  else snprintf(head, sizeof head, "%s %s\n", kind, a);
  pthread_mutex_lock(&lock);
  record(head, NULL, 0);
  pthread_mutex_unlock(&lock);
}

ssize_t write(int fd, const void *buf, size_t n) {
  setup();
  off64_t at = lseek64(fd, 0, SEEK_CUR);
  ssize_t done = real_write(fd, buf, n);
  /* A file opened to append writes at its end, wherever the offset was. */
  if (done > 0 && at >= 0 && (fcntl(fd, F_GETFL) & O_APPEND)) at = lseek64(fd, 0, SEEK_CUR) - done;
  if (at >= 0 && fd != log_fd) note_write(fd, buf, done, at);
  return done;
}

ssize_t pwrite64(int fd, const void *buf, size_t n, off64_t at) {
  setup();
  ssize_t done = real_pwrite64(fd, buf, n, at);
  note_write(fd, buf, done, at);
  return done;
}

ssize_t pwrite(int fd, const void *buf, size_t n, off_t at) { return pwrite64(fd, buf, n, at); }

static void note_open(const char *path, int flags, int fd, int existed) {
  char full[PATH_MAX];
  if (fd < 0 || !in_folder(path, full)) return;
  if ((flags & O_CREAT) && !existed) note("C", full, NULL);
  if ((flags & O_TRUNC) && existed) {
    char head[PATH_MAX + 32];
    snprintf(head, sizeof head, "T %s\t0\n", full);
    pthread_mutex_lock(&lock);
    record(head, NULL, 0);
    pthread_mutex_unlock(&lock);
  }
}

int open(const char *path, int flags, ...) {
  setup();
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  const int existed = access(path, F_OK) == 0;
  int fd = real_open(path, flags, mode);
  note_open(path, flags, fd, existed);
  return fd;
}

int open64(const char *path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  return open(path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...) {
  setup();
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  if (dirfd == AT_FDCWD || path[0] == '/') return open(path, flags, mode);
  return real_openat(dirfd, path, flags, mode);
}

static int note_sync(int fd, int (*real)(int)) {
  char path[PATH_MAX];
  setup();
  int rc = ignore_sync ? 0 : real(fd);
  if (rc == 0 && fd_in_folder(fd, path)) note(ignore_sync ? "s" : "S", path, NULL);
  return rc;
}

int fsync(int fd) { return note_sync(fd, real_fsync); }
int fdatasync(int fd) { return note_sync(fd, real_fdatasync); }

int ftruncate64(int fd, off64_t size) {
  char path[PATH_MAX];
  char head[PATH_MAX + 32];
  setup();
  int rc = real_ftruncate64(fd, size);
  if (rc == 0 && fd_in_folder(fd, path)) {
    snprintf(head, sizeof head, "T %s\t%lld\n", path, (long long)size);
    pthread_mutex_lock(&lock);
    record(head, NULL, 0);
    pthread_mutex_unlock(&lock);
  }
  return rc;
}

int ftruncate(int fd, off_t size) { return ftruncate64(fd, size); }

int rename(const char *from, const char *to) {
  char a[PATH_MAX];
  char b[PATH_MAX];
  setup();
  const int ours = in_folder(from, a) && in_folder(to, b);
  int rc = real_rename(from, to);
  if (rc == 0 && ours) note("R", a, b);
  return rc;
}

int unlink(const char *path) {
  char full[PATH_MAX];
  setup();
  const int ours = in_folder(path, full);
  int rc = real_unlink(path);
  if (rc == 0 && ours) note("U", full, NULL);
  return rc;
}
