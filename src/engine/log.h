// The app's log: information and error lines, to standard error and to a log
// file in the data folder. The last lines are kept for state dumps.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

namespace engine {

class Log {
 public:
  enum class Level { kInfo, kError };
  struct Line {
    Level level;
    std::string text;
  };

  Log() = default;
  ~Log();
  void set_file(const std::string& path);  // appends; "" closes
  void set_echo(bool to_stderr) { echo_ = to_stderr; }

  void info(const std::string& text) { write(Level::kInfo, text); }
  void error(const std::string& text) { write(Level::kError, text); }
  void write(Level level, const std::string& text);

  const std::deque<Line>& lines() const { return lines_; }
  void clear_lines() { lines_.clear(); }

 private:
  std::FILE* file_ = nullptr;
  bool echo_ = true;
  std::deque<Line> lines_;  // the last kKeep lines
};

// The running engine's log (standard error alone when no engine runs).
Log& log();
void log_info(const std::string& text);
void log_error(const std::string& text);

}  // namespace engine
