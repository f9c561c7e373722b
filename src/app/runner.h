// The headless script runner (docs/scripting.md): parses a script, one command a
// line, and plays it on an AppSession, checking its `expect` lines. Needs app_session.h.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_session.h"
#include "engine/log.h"
#include "engine/math.h"

namespace engine {
class Engine;
}

namespace app {

struct Options;

// One command of a script: the line it is on and its words (words[0] is the
// command, quoted strings already unescaped).
struct ScriptCommand {
  int line = 0;
  std::vector<std::string> words;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Splits one line into words. Blanks separate words; '#' outside a quoted string
// starts a comment; a word may be "double-quoted" with \" \\ and \n escapes.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error);

// Parses a whole script and checks every command's name and arguments, so a typo
// near the end stops the run before anything has happened.
bool parse_script(std::string_view text, std::vector<ScriptCommand>& commands, ScriptError& error);
// Reads and parses a whole script file before anything runs, so a typo costs no
// run. On failure says why on `err` ("FILE:LINE: message") and gives nothing.
std::optional<std::vector<ScriptCommand>> read_script_file(const std::string& file, std::ostream& err);

// What `expect` and `dump` read: the running engine and the records of the run
// so far. The headless session keeps them, and so does the window's autoplay.
class RunRecords {
 public:
  virtual ~RunRecords() = default;
  virtual engine::Engine& engine() = 0;
  virtual std::string data_dir() const = 0;
  // Since the start of the run or the last `clear-sounds`, earlier launches first.
  virtual std::vector<SoundRecord> sounds() const = 0;
  virtual std::vector<std::string> opened_urls() const = 0;
  virtual std::vector<engine::Log::Line> log_lines() const = 0;
};

// The records of a headless session.
class SessionRecords : public RunRecords {
 public:
  explicit SessionRecords(AppSession& session) : session_(session) {}
  engine::Engine& engine() override { return session_.engine(); }
  std::string data_dir() const override { return session_.data_dir(); }
  std::vector<SoundRecord> sounds() const override { return session_.sounds(); }
  std::vector<std::string> opened_urls() const override { return session_.opened_urls(); }
  std::vector<engine::Log::Line> log_lines() const override { return session_.log_lines(); }

 private:
  AppSession& session_;
};

// Checks one `expect` command (words "expect", FORM, ...) against the run.
// Returns kExitOk when it holds, else kExitFailed (or kExitUsage for a form
// that is not known) with `message` saying what was expected and what is.
int check_expectation(RunRecords& run, const ScriptCommand& command, std::string& message);

// Where `click PATH` lands, worked out before the click (which may destroy the
// node): the node's screen pixel, and what to say after the click when another
// button, or none, will take it ("" when the node's own button does).
struct ClickAim {
  bool found = false;  // false: no node at PATH
  engine::Vec2 pixel;
  std::string warning;
};
ClickAim aim_click(engine::Engine& engine, const std::string& path);

// The script's `log` line: its words joined by one blank.
std::string log_text(const ScriptCommand& command);

class Runner {
 public:
  // `script_name` prefixes every message ("FILE:LINE: ..."); `out` gets the
  // script's `log` lines, `err` its failures and warnings.
  Runner(AppSession& session, std::string script_name, std::ostream& out, std::ostream& err);

  // Runs the commands on the (running) session. Returns kExitOk, kExitFailed
  // when an expect failed, or kExitUsage on any other script error.
  int run(const std::vector<ScriptCommand>& commands);
  // Parses, then runs.
  int run_text(std::string_view text);

  // The virtual frame length of `wait` and `frames`.
  static constexpr double kFrameSeconds = 1.0 / 60.0;

 private:
  struct Outcome;
  Outcome execute(const ScriptCommand& command);
  Outcome execute_expect(const ScriptCommand& command);
  void run_frames_for(double seconds);
  void report(int line, const std::string& message);

  AppSession& session_;
  std::string script_name_;
  std::ostream& out_;
  std::ostream& err_;
};

// The `escape --headless --script FILE` mode: reads the script, launches the app
// on the options' assets, scene and data folder, and runs it.
int run_script_file(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
