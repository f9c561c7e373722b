// The app's log: prefixed lines to stderr and the log file, the last lines kept,
// and the log in use.
#include "engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

const char* prefix(Log::Level level) {
  return level == Log::Level::kError ? "error: " : "info: ";
}

void put_line(std::FILE* out, Log::Level level, const std::string& text) {
  std::fputs(prefix(level), out);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
}

// The logs in use, newest last. The audio thread of a back end may log while
// an engine comes or goes.
std::mutex& in_use_mutex() {
  static std::mutex m;
  return m;
}
std::vector<Log*>& in_use() {
  static std::vector<Log*> logs;
  return logs;
}

}  // namespace

LogInUse::LogInUse(Log& log) : log_(log) {
  std::lock_guard<std::mutex> lock(in_use_mutex());
  in_use().push_back(&log_);
}

LogInUse::~LogInUse() {
  std::lock_guard<std::mutex> lock(in_use_mutex());
  auto& logs = in_use();
  const auto it = std::find(logs.rbegin(), logs.rend(), &log_);
  if (it != logs.rend()) logs.erase(std::next(it).base());
}

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::set_file(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  file_path_.clear();
  if (path.empty()) return true;
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) {
    // The log cannot report its own failure anywhere but stderr.
    std::fprintf(stderr, "error: cannot open log file %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  file_path_ = path;
  return true;
}

void Log::write(Level level, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (echo_) put_line(stderr, level, text);
  if (file_) {
    put_line(file_, level, text);
    std::fflush(file_);
  }
  lines_.push_back(Line{level, text});
  ++written_;
  while (lines_.size() > kKeep) lines_.pop_front();
}

Log& log() {
  {
    std::lock_guard<std::mutex> lock(in_use_mutex());
    if (!in_use().empty()) return *in_use().back();
  }
  static Log fallback;
  return fallback;
}

void log_info(const std::string& text) { log().info(text); }
void log_error(const std::string& text) { log().error(text); }

}  // namespace engine
