// The headless script runner (docs/scripting.md): parses a script, one command a
// line, and plays it on an AppSession, checking its `expect` lines. Needs app_session.h.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_session.h"
#include "app/options.h"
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
  std::string missing;  // when not found: "no node at PATH (did you mean ...)"
  engine::Vec2 pixel;
  std::string warning;  // "no button took the click: why", "taken by PATH"
};
ClickAim aim_click(engine::Engine& engine, const std::string& path);

// The script's `log` line: its words joined by one blank.
std::string log_text(const ScriptCommand& command);

// What a script's commands act on: the headless session, or the window while
// autoplay plays. The executor below does all that the two share (argument
// handling, pause checks, expect, dump, log, preferences, the time scale); a
// host does only what differs between a virtual clock and a real window.
class ScriptHost : public RunRecords {
 public:
  virtual bool paused() const = 0;
  // The app goes to the background (true) or comes back.
  virtual void set_paused(bool paused) = 0;
  // Presses and releases at `pixel` (aimed at `path` when there is one, which
  // the window follows while its pointer glides), then lets a frame run.
  // "" when done, else a script error; `warning` gets what to say when another
  // button, or none, took the click.
  virtual std::string click(const std::string* path, engine::Vec2 pixel, std::string& warning) = 0;
  virtual void wait(double seconds) = 0;
  virtual void frames(long long n) = 0;
  virtual bool relaunch(std::string& error) = 0;
  virtual void set_offline(bool offline) = 0;
  virtual void set_screen(engine::Vec2 size) = 0;
  // Hands an event to the ad network: "" when done, else a note for stderr.
  virtual std::string ad(const std::string& event) = 0;
  virtual bool screenshot(const std::string& file, std::string& error) = 0;
  virtual void clear_sounds() = 0;
};

struct ScriptOutcome {
  int code = kExitOk;
  std::string message;  // shown as "FILE:LINE: message" when code is not kExitOk
};

// The one executor of script commands, for the runner and for autoplay.
class ScriptExecutor {
 public:
  // `script_name` prefixes every message ("FILE:LINE: ..."); `out` gets the
  // script's `log` lines, `err` its failures and warnings.
  ScriptExecutor(ScriptHost& host, std::string script_name, std::ostream& out, std::ostream& err)
      : host_(host), script_name_(std::move(script_name)), out_(out), err_(err) {}

  // Runs one (parsed and checked) command.
  ScriptOutcome execute(const ScriptCommand& command);
  void report(int line, const std::string& message);

 private:
  ScriptHost& host_;
  std::string script_name_;
  std::ostream& out_;
  std::ostream& err_;
};

class Runner {
 public:
  // `script_name` prefixes every message ("FILE:LINE: ..."); `out` gets the
  // script's `log` lines, `err` its failures and warnings.
  Runner(AppSession& session, std::string script_name, std::ostream& out, std::ostream& err);
  ~Runner();

  // Runs the commands on the (running) session. Returns kExitOk, kExitFailed
  // when an expect failed, or kExitUsage on any other script error.
  int run(const std::vector<ScriptCommand>& commands);
  // Parses, then runs.
  int run_text(std::string_view text);

  // The virtual frame length of `wait` and `frames`.
  static constexpr double kFrameSeconds = 1.0 / 60.0;

 private:
  class SessionHost;
  std::unique_ptr<SessionHost> host_;
  ScriptExecutor executor_;
};

// The `escape --headless --script FILE` mode: reads the script, launches the app
// on the options' assets, scene and data folder, and runs it; `screenshot`
// draws its screenshots (empty: the command fails).
int run_script_file(const Options& options, const ScreenshotWriter& screenshot, std::ostream& out,
                    std::ostream& err);

}  // namespace app
