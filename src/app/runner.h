// The headless script runner (docs/scripting.md): parses a script, one command a
// line, and plays it on an AppSession, checking its `expect` lines. Needs app_session.h.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class AppSession;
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
