// The app's log: information and error lines, to standard error and to a log
// file in the data folder. The last lines are kept for state dumps.
#pragma once

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  enum class Level { kInfo, kError };
  static constexpr std::size_t kKeep = 1000;  // lines kept for dumps
  struct Line {
    Level level;
    std::string text;
  };

  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  // Appends to the file ("" closes it). False, with a line on stderr, when the
  // file cannot be opened; lines then go to stderr and the kept lines only.
  bool set_file(const std::string& path);
  const std::string& file() const { return file_path_; }
  void set_echo(bool to_stderr) { echo_ = to_stderr; }
  bool echo() const { return echo_; }

  void info(const std::string& text) { write(Level::kInfo, text); }
  void error(const std::string& text) { write(Level::kError, text); }
  // The kept line holds the bare text; stderr and the file get "info: " or
  // "error: " in front, and are flushed at once so a crash keeps the line.
  void write(Level level, const std::string& text);

  const std::deque<Line>& lines() const { return lines_; }
  void clear_lines() { lines_.clear(); }
  // Every line written so far, kept or not: what a stretch of work logged is the
  // last (written() after - written() before) of lines(), as many as are kept.
  std::size_t written() const { return written_; }

 private:
  std::mutex mutex_;  // the audio thread of a back end may log too
  std::FILE* file_ = nullptr;
  std::string file_path_;
  bool echo_ = true;
  std::deque<Line> lines_;  // the last kKeep lines
  std::size_t written_ = 0;
};

// While one lives, log() is `log`: an engine holds one for its own log from
// its first member to its last, so the newest running engine's log is in use.
class LogInUse {
 public:
  explicit LogInUse(Log& log);
  ~LogInUse();
  LogInUse(const LogInUse&) = delete;
  LogInUse& operator=(const LogInUse&) = delete;

 private:
  Log& log_;
};

// The log in use (standard error alone when no engine runs).
Log& log();
void log_info(const std::string& text);
void log_error(const std::string& text);

}  // namespace engine
