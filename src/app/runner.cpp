// The script runner: word splitting, the command table with each command's argument
// check, and the commands on a running AppSession. Needs the engine and headless back end.
#include "app/runner.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <ostream>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "app/app_session.h"
#include "app/dump.h"
#include "app/json_path.h"
#include "app/options.h"
#include "app/quit_signals.h"
#include "engine/decimal.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json_input.h"
#include "engine/nearest.h"
#include "engine/node.h"

namespace app {

namespace {

using Args = std::vector<std::string>;  // the words after the command

std::optional<double> parse_number(const std::string& text) {
  return engine::parse_decimal(text);
}

std::optional<long long> parse_integer(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<bool> parse_flag(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

std::string format_number(double value) {
  std::ostringstream s;
  s << value;
  return s.str();
}

std::string format_color(const engine::Color& c) {
  return format_number(c.r) + " " + format_number(c.g) + " " + format_number(c.b) + " " +
         format_number(c.a);
}

// "no node at PATH", with the nearest names where the path leaves the tree: the
// children of the deepest node on the path that is there (or the tree's roots).
std::string no_node_at(engine::Engine& engine, const std::string& path) {
  const engine::Node* parent = nullptr;
  std::size_t cut = path.rfind('/');
  while (cut != std::string::npos && cut > 0) {
    parent = engine.tree().find(path.substr(0, cut));
    if (parent) break;
    cut = path.rfind('/', cut - 1);
  }
  const std::string prefix = parent ? path.substr(0, cut + 1) : std::string();
  const std::string rest = path.substr(prefix.size());
  const std::string step = rest.substr(0, rest.find('/'));
  std::vector<std::string> names;
  if (parent) {
    for (int i = 0; i < parent->child_count(); ++i) names.push_back(parent->child(i)->name());
  } else {
    for (const auto& root : engine.tree().roots()) names.push_back(root->name());
  }
  std::vector<std::string> close = engine::nearest_names(step, names);
  for (std::string& name : close) name = prefix + name;
  return "no node at " + path + engine::did_you_mean(close);
}

// ---- argument checks, run before the script starts ----

using Check = std::function<std::string(const Args&)>;  // "" when fine

Check no_check() {
  return [](const Args&) { return std::string(); };
}
Check flag_at(std::size_t i, const char* what) {
  return [i, what](const Args& a) {
    return parse_flag(a[i]) ? std::string() : std::string(what) + " must be true or false, got " + in_quotes(a[i]);
  };
}
Check one_of(std::size_t i, const char* first, const char* second) {
  return [=](const Args& a) {
    if (a[i] == first || a[i] == second) return std::string();
    return "expected " + std::string(first) + " or " + second + ", got " + in_quotes(a[i]);
  };
}

Check whole_at(std::size_t i, const char* what) {
  return [i, what](const Args& a) {
    const auto n = parse_integer(a[i]);
    return n && *n >= 0 ? std::string() : std::string(what) + " must be a whole number >= 0, got " + in_quotes(a[i]);
  };
}
Check field_at(std::size_t i) {
  return [i](const Args& a) {
    return field_path_problem(a[i]);
  };
}

struct CommandForm {
  std::string usage;      // "click PATH"
  std::size_t min_args = 0;
  std::size_t max_args = 0;
  Check check;
};

const std::map<std::string, CommandForm>& command_forms() {
  static const std::map<std::string, CommandForm> forms = {
      {"click", {"click PATH", 1, 1, no_check()}},
      {"tap", {"tap X Y", 2, 2,
               [](const Args& a) {
                 for (const std::string& v : a) {
                   if (!parse_number(v)) return "X and Y must be numbers, got " + in_quotes(v);
                 }
                 return std::string();
               }}},
      {"wait", {"wait SECONDS", 1, 1,
                [](const Args& a) {
                  const auto s = parse_number(a[0]);
                  return s && *s >= 0.0 ? std::string()
                                        : "SECONDS must be a number >= 0, got " + in_quotes(a[0]);
                }}},
      {"frames", {"frames N", 1, 1,
                  [](const Args& a) {
                    const auto n = parse_integer(a[0]);
                    return n && *n >= 0 ? std::string()
                                        : "N must be a whole number >= 0, got " + in_quotes(a[0]);
                  }}},
      {"pause", {"pause", 0, 0, no_check()}},
      {"resume", {"resume", 0, 0, no_check()}},
      {"relaunch", {"relaunch", 0, 0, no_check()}},
      {"offline", {"offline on|off", 1, 1, one_of(0, "on", "off")}},
      {"screen", {"screen W H", 2, 2,
                  [](const Args& a) {
                    for (const std::string& v : a) {
                      const auto n = parse_number(v);
                      if (!n || *n < 1.0) return "W and H must be numbers >= 1, got " + in_quotes(v);
                    }
                    return std::string();
                  }}},
      {"ad", {"ad EVENT", 1, 1, no_check()}},
      {"dump", {"dump FILE [FIELD...]", 1, SIZE_MAX,
                [](const Args& a) {
                  for (std::size_t i = 1; i < a.size(); ++i) {
                    const std::vector<std::string>& parts = dump_parts();
                    if (std::find(parts.begin(), parts.end(), a[i]) == parts.end()) {
                      return "the dump has no field " + in_quotes(a[i]) +
                             engine::did_you_mean(engine::nearest_names(a[i], parts));
                    }
                  }
                  return std::string();
                }}},
      {"screenshot", {"screenshot FILE", 1, 1, no_check()}},
      {"log", {"log TEXT", 0, SIZE_MAX, no_check()}},
      {"clear-sounds", {"clear-sounds", 0, 0, no_check()}},
      {"time-scale", {"time-scale X", 1, 1,
                      [](const Args& a) {
                        const auto x = parse_number(a[0]);
                        return x && *x >= 0.0 ? std::string()
                                              : "X must be a number >= 0, got " + in_quotes(a[0]);
                      }}},
      {"set-key", {"set-key KEY VALUE", 2, 2, no_check()}},
  };
  return forms;
}

// The expect forms; their arguments follow the form's name.
const std::map<std::string, CommandForm>& expect_forms() {
  static const std::map<std::string, CommandForm> forms = {
      {"active", {"expect active PATH true|false", 2, 2, flag_at(1, "the flag")}},
      {"shown", {"expect shown PATH true|false", 2, 2, flag_at(1, "the flag")}},
      {"texture", {"expect texture PATH NAME|none", 2, 2, no_check()}},
      {"tint", {"expect tint PATH R G B A", 5, 5,
                [](const Args& a) {
                  for (std::size_t i = 1; i < a.size(); ++i) {
                    if (!parse_number(a[i])) return "R G B A must be numbers, got " + in_quotes(a[i]);
                  }
                  return std::string();
                }}},
      {"text", {"expect text PATH \"TEXT\"", 2, 2, no_check()}},
      {"enabled", {"expect enabled PATH true|false", 2, 2, flag_at(1, "the flag")}},
      {"muted", {"expect muted PATH true|false", 2, 2, flag_at(1, "the flag")}},
      {"key", {"expect key KEY VALUE", 2, 2, no_check()}},
      {"no-key", {"expect no-key KEY", 1, 1, no_check()}},
      {"file", {"expect file NAME exists|absent", 2, 2, one_of(1, "exists", "absent")}},
      {"sound", {"expect sound CLIP [TIMES]", 1, 2,
                 [](const Args& a) {
                   if (a.size() < 2) return std::string();
                   const auto n = parse_integer(a[1]);
                   return n && *n >= 0 ? std::string()
                                       : "TIMES must be a whole number >= 0, got " + in_quotes(a[1]);
                 }}},
      {"no-sound", {"expect no-sound CLIP", 1, 1, no_check()}},
      {"scene", {"expect scene NAME", 1, 1, no_check()}},
      {"log", {"expect log TEXT", 1, 1, no_check()}},
      {"log-count", {"expect log-count info|error|any N [TEXT]", 2, 3,
                     [](const Args& a) {
                       if (a[0] != "info" && a[0] != "error" && a[0] != "any") {
                         return "the level must be info, error or any, got " + in_quotes(a[0]);
                       }
                       return whole_at(1, "N")(a);
                     }}},
      {"parent", {"expect parent PATH PARENT|none", 2, 2, no_check()}},
      {"child-index", {"expect child-index PATH N", 2, 2, whole_at(1, "N")}},
      {"file-bytes", {"expect file-bytes NAME N", 2, 2, whole_at(1, "N")}},
      {"file-json", {"expect file-json NAME FIELD VALUE", 3, 3, field_at(1)}},
      {"field", {"expect field PATH FIELD VALUE", 3, 3, field_at(1)}},
      {"dumped", {"expect dumped FIELD VALUE", 2, 2, field_at(0)}},
  };
  return forms;
}

std::vector<std::string> names_of(const std::map<std::string, CommandForm>& forms) {
  std::vector<std::string> names;
  for (const auto& [name, form] : forms) names.push_back(name);
  return names;
}

std::string check_command(const std::vector<std::string>& words) {
  const std::string& name = words[0];
  Args args(words.begin() + 1, words.end());
  const CommandForm* form = nullptr;
  if (name == "expect") {
    const std::vector<std::string> forms = names_of(expect_forms());
    if (args.empty()) {
      std::string list;
      for (const std::string& f : forms) list += (list.empty() ? "" : ", ") + f;
      return "expect needs a form (" + list + ")";
    }
    const auto it = expect_forms().find(args[0]);
    if (it == expect_forms().end()) {
      return "unknown expect form " + in_quotes(args[0]) + engine::did_you_mean(engine::nearest_names(args[0], forms));
    }
    form = &it->second;
    args.erase(args.begin());
  } else {
    const auto it = command_forms().find(name);
    if (it == command_forms().end()) {
      return "unknown command " + in_quotes(name) +
             engine::did_you_mean(engine::nearest_names(name, names_of(command_forms())));
    }
    form = &it->second;
  }
  if (args.size() < form->min_args || args.size() > form->max_args) {
    return "wrong number of arguments (usage: " + form->usage + ")";
  }
  const std::string problem = form->check(args);
  return problem.empty() ? problem : problem + " (usage: " + form->usage + ")";
}

}  // namespace

bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t i = 0;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          word += c;
          continue;
        }
        if (i >= line.size()) break;
        const char e = line[i++];
        if (e == '"' || e == '\\') {
          word += e;
        } else if (e == 'n') {
          word += '\n';
        } else {
          // Appended piece by piece: g++ 12 misreads the inlined concatenation.
          error = "unknown escape \\";
          error += e;
          error += " in a quoted string (use \\\" \\\\ or \\n)";
          return false;
        }
      }
      if (!closed) {
        error = "unterminated quoted string";
        return false;
      }
      if (i < line.size() && !blank(line[i]) && line[i] != '#') {
        error = "a quoted string must be followed by a blank";
        return false;
      }
    } else {
      while (i < line.size() && !blank(line[i]) && line[i] != '#') {
        if (line[i] == '"') {
          error = "a quote inside a word (quote the whole word)";
          return false;
        }
        word += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
  return true;
}

bool parse_script(std::string_view text, std::vector<ScriptCommand>& commands, ScriptError& error) {
  commands.clear();
  int line_number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    ++line_number;
    start = end + 1;

    ScriptCommand command;
    command.line = line_number;
    std::string problem;
    if (!split_words(line, command.words, problem)) {
      error = {line_number, problem};
      return false;
    }
    if (command.words.empty()) continue;
    problem = check_command(command.words);
    if (!problem.empty()) {
      error = {line_number, problem};
      return false;
    }
    commands.push_back(std::move(command));
  }
  return true;
}

// The headless session as a script host: a virtual clock that moves only when
// the script says so.
class Runner::SessionHost : public ScriptHost {
 public:
  explicit SessionHost(AppSession& session) : session_(session) {}

  engine::Engine& engine() override { return session_.engine(); }
  std::string data_dir() const override { return session_.data_dir(); }
  std::vector<SoundRecord> sounds() const override { return session_.sounds(); }
  std::vector<std::string> opened_urls() const override { return session_.opened_urls(); }
  std::vector<engine::Log::Line> log_lines() const override { return session_.log_lines(); }

  bool paused() const override { return session_.paused(); }
  void set_paused(bool paused) override { session_.set_paused(paused); }
  std::string click(const std::string* path, engine::Vec2 pixel, std::string& warning) override {
    if (path) {
      const ClickAim aim = aim_click(session_.engine(), *path);
      if (!aim.found) return no_node_at(session_.engine(), *path);
      pixel = aim.pixel;
      warning = aim.warning;
    }
    session_.engine().input().push({engine::PointerEvent::Kind::kDown, pixel});
    session_.engine().input().push({engine::PointerEvent::Kind::kUp, pixel});
    session_.run_frame(kFrameSeconds);
    return {};
  }
  void wait(double seconds) override {
    if (session_.paused()) {
      // In the background no frame runs, but real time goes on.
      session_.clock().advance(seconds);
    } else {
      run_frames_for(seconds);
    }
  }
  void frames(long long n) override {
    for (long long i = 0; i < n; ++i) session_.run_frame(kFrameSeconds);
  }
  bool relaunch(std::string& error) override { return session_.relaunch(error); }
  void set_offline(bool offline) override { session_.set_offline(offline); }
  void set_screen(engine::Vec2 size) override { session_.set_screen_size(size); }
  std::string ad(const std::string& event) override {
    session_.ads().inject(event);
    return {};
  }
  bool screenshot(const std::string& file, std::string& error) override {
    const ScreenshotWriter& write = session_.options().screenshot;
    if (!write) {
      error = "this program draws nothing (it has no window back end); use `escape`";
      return false;
    }
    return write(session_.engine(), file, &error);
  }
  void clear_sounds() override { session_.clear_sounds(); }

 private:
  void run_frames_for(double seconds) {
    // Whole frames at 60 a second, the last one shortened so the clock lands
    // exactly on start + seconds. Steps are taken from fixed targets rather than
    // summed, so rounding never piles up over a long wait.
    if (seconds <= 0.0) return;
    const double start = session_.clock().now();
    const double target = start + seconds;
    for (long long k = 1;; ++k) {
      const double next = start + static_cast<double>(k) * kFrameSeconds;
      if (next >= target - 1e-9) break;
      session_.run_frame(next - session_.clock().now());
    }
    session_.run_frame(target - session_.clock().now());
  }

  AppSession& session_;
};

Runner::Runner(AppSession& session, std::string script_name, std::ostream& out, std::ostream& err)
    : host_(std::make_unique<SessionHost>(session)), executor_(*host_, std::move(script_name), out, err) {}

Runner::~Runner() = default;

int Runner::run_text(std::string_view text) {
  std::vector<ScriptCommand> commands;
  ScriptError error;
  if (!parse_script(text, commands, error)) {
    executor_.report(error.line, error.message);
    return kExitUsage;
  }
  return run(commands);
}

int Runner::run(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& command : commands) {
    if (quit_signalled()) {
      executor_.report(command.line, "stopped by signal " + std::to_string(quit_signal()) +
                                         " before this line; the game quits as a closed window does");
      return kExitFailed;
    }
    const ScriptOutcome outcome = executor_.execute(command);
    if (outcome.code != kExitOk) {
      executor_.report(command.line, outcome.message);
      return outcome.code;
    }
  }
  return kExitOk;
}

void ScriptExecutor::report(int line, const std::string& message) {
  // Flushed at once so the line keeps its place among the `log` lines.
  err_ << script_name_ << ":" << line << ": " << message << "\n" << std::flush;
}

ScriptOutcome ScriptExecutor::execute(const ScriptCommand& command) {
  const std::string& name = command.words[0];
  const Args args(command.words.begin() + 1, command.words.end());
  const auto script_error = [](std::string message) { return ScriptOutcome{kExitUsage, std::move(message)}; };

  if (name == "expect") {
    ScriptOutcome outcome;
    outcome.code = check_expectation(host_, command, outcome.message);
    return outcome;
  }
  if ((name == "click" || name == "tap" || name == "frames") && host_.paused()) {
    return script_error(name + ": the app is paused (resume first)");
  }
  if (name == "click" || name == "tap") {
    const bool aimed = name == "click";
    const engine::Vec2 pixel = aimed ? engine::Vec2{}
                                     : engine::Vec2{static_cast<float>(*parse_number(args[0])),
                                                    static_cast<float>(*parse_number(args[1]))};
    std::string warning;
    const std::string problem = host_.click(aimed ? &args[0] : nullptr, pixel, warning);
    if (!problem.empty()) return script_error(name + ": " + problem);
    if (!warning.empty()) report(command.line, name + " " + args[0] + ": " + warning);
    return {};
  }
  if (name == "wait") {
    host_.wait(*parse_number(args[0]));
    return {};
  }
  if (name == "frames") {
    host_.frames(*parse_integer(args[0]));
    return {};
  }
  if (name == "pause" || name == "resume") {
    const bool pausing = name == "pause";
    if (pausing == host_.paused()) {
      return script_error(pausing ? "pause: the app is paused already" : "resume: the app is not paused");
    }
    host_.set_paused(pausing);
    return {};
  }
  if (name == "relaunch") {
    std::string error;
    if (!host_.relaunch(error)) return script_error("relaunch: " + error);
    return {};
  }
  if (name == "offline") {
    host_.set_offline(args[0] == "on");
    return {};
  }
  if (name == "screen") {
    host_.set_screen({static_cast<float>(*parse_number(args[0])), static_cast<float>(*parse_number(args[1]))});
    return {};
  }
  if (name == "ad") {
    const std::string note = host_.ad(args[0]);
    if (!note.empty()) report(command.line, "ad " + args[0] + ": " + note);
    return {};
  }
  if (name == "dump") {
    std::string error;
    const std::vector<std::string> parts(args.begin() + 1, args.end());
    if (!write_dump(host_, args[0], parts, error)) return script_error("dump: cannot write " + args[0] + ": " + error);
    return {};
  }
  if (name == "screenshot") {
    std::string error;
    if (!host_.screenshot(args[0], error)) return script_error("screenshot: " + error);
    return {};
  }
  if (name == "log") {
    // Flushed at once so the line keeps its place among the stderr reports.
    out_ << log_text(command) << "\n" << std::flush;
    return {};
  }
  if (name == "clear-sounds") {
    host_.clear_sounds();
    return {};
  }
  if (name == "time-scale") {
    host_.engine().time().time_scale = static_cast<float>(*parse_number(args[0]));
    return {};
  }
  if (name == "set-key") {
    // A whole number is stored as an integer, anything else as a string, as the
    // game's own keys are.
    const std::optional<long long> n = parse_integer(args[1]);
    if (n && *n >= INT32_MIN && *n <= INT32_MAX) {
      host_.engine().prefs().set_int(args[0], static_cast<int>(*n));
    } else {
      host_.engine().prefs().set_string(args[0], args[1]);
    }
    // An event of its own, as a press is: on disk before the next command.
    host_.engine().prefs().commit();
    return {};
  }
  return script_error("unknown command " + in_quotes(name));
}

namespace {

struct Expectation {
  int code = kExitOk;
  std::string message;
};

// Checks the value at `field` of `document` against a script's word.
template <class Failed>
Expectation expect_value(const Failed& failed, const std::string& expected, const nlohmann::ordered_json& document,
                         const std::string& field, const std::string& word) {
  std::string problem;
  const nlohmann::ordered_json* value = find_field(document, field, problem);
  if (!value) return failed(expected, problem);
  if (!same_value(*value, script_value(word))) return failed(expected, show_value(*value));
  return {};
}

Expectation expect_on(RunRecords& run, const ScriptCommand& command) {
  const std::string& form = command.words[1];
  const Args args(command.words.begin() + 2, command.words.end());
  engine::Engine& engine = run.engine();
  // "expect failed: <what was expected>, got <what is>"
  const auto failed = [](const std::string& expected, const std::string& got) {
    return Expectation{kExitFailed, "expect failed: " + expected + ", got " + got};
  };

  if (form == "active" || form == "shown" || form == "texture" || form == "tint" ||
      form == "text" || form == "enabled" || form == "muted") {
    const std::string& path = args[0];
    std::string detail = form == "text" ? in_quotes(args[1]) : args[1];
    for (std::size_t i = 2; i < args.size(); ++i) detail += " " + args[i];
    const std::string expected = path + " " + form + " " + detail;
    // A node can be destroyed by the game, so a missing one is a failed
    // expectation rather than a mistake in the script.
    const engine::Node* node = engine.tree().find(path);
    if (!node) return failed(expected, no_node_at(engine, path));

    if (form == "active" || form == "shown") {
      const bool want = *parse_flag(args[1]);
      const bool is = form == "active" ? node->active_self() : node->active_in_hierarchy();
      if (is != want) return failed(expected, is ? "true" : "false");
      return {};
    }
    if (form == "enabled") {
      const engine::Button* button = node->get<engine::Button>();
      if (!button) return failed(expected, "no button");
      const bool want = *parse_flag(args[1]);
      if (button->enabled() != want) return failed(expected, button->enabled() ? "true" : "false");
      return {};
    }
    if (form == "muted") {
      const engine::AudioPlayer* player = node->get<engine::AudioPlayer>();
      if (!player) return failed(expected, "no audio player");
      const bool want = *parse_flag(args[1]);
      if (player->mute() != want) return failed(expected, player->mute() ? "true" : "false");
      return {};
    }
    if (form == "text") {
      const engine::Text* text = node->get<engine::Text>();
      if (!text) return failed(expected, "no text");
      if (text->text != args[1]) return failed(expected, in_quotes(text->text));
      return {};
    }
    const engine::Image* image = node->get<engine::Image>();
    if (!image) return failed(expected, "no image");
    if (form == "texture") {
      const std::shared_ptr<engine::Texture>& texture = image->texture;
      const std::string is = texture ? texture->name : "none";
      // A name with a folder ("mate1/lamp") is compared with the resource path.
      const bool same = args[1] == "none" ? !texture
                        : args[1].find('/') != std::string::npos
                            ? texture && texture->path == args[1]
                            : texture && texture->name == args[1];
      if (!same) {
        return failed(expected, texture && args[1].find('/') != std::string::npos ? texture->path : is);
      }
      return {};
    }
    // tint
    const engine::Color want{static_cast<float>(*parse_number(args[1])), static_cast<float>(*parse_number(args[2])),
                             static_cast<float>(*parse_number(args[3])), static_cast<float>(*parse_number(args[4]))};
    if (!engine::approx_equal(image->color, want)) return failed(expected, format_color(image->color));
    return {};
  }

  if (form == "key") {
    const std::string expected = "key " + args[0] + " " + args[1];
    const auto& values = engine.prefs().values();
    const auto it = values.find(args[0]);
    if (it == values.end()) return failed(expected, "no key");
    if (const int* i = std::get_if<int>(&it->second)) {
      const std::optional<long long> want = parse_integer(args[1]);
      if (!want || *want != *i) return failed(expected, std::to_string(*i));
      return {};
    }
    const std::string& s = std::get<std::string>(it->second);
    if (s != args[1]) return failed(expected, "the string " + in_quotes(s));
    return {};
  }
  if (form == "no-key") {
    if (!engine.prefs().has_key(args[0])) return {};
    const auto& values = engine.prefs().values();
    const auto it = values.find(args[0]);
    std::string is = "a value";
    if (it != values.end()) {
      is = std::holds_alternative<int>(it->second) ? std::to_string(std::get<int>(it->second))
                                                   : in_quotes(std::get<std::string>(it->second));
    }
    return failed("no key " + args[0], is);
  }
  if (form == "file") {
    const bool want = args[1] == "exists";
    const bool is = engine::file_exists(run.data_dir() + "/" + args[0]);
    if (is != want) return failed("file " + args[0] + " " + args[1], is ? "exists" : "absent");
    return {};
  }
  if (form == "sound" || form == "no-sound") {
    long long played = 0;
    for (const SoundRecord& record : run.sounds()) {
      const auto kind = record.event.kind;
      const bool plays = kind == headless::AudioEvent::Kind::kPlay || kind == headless::AudioEvent::Kind::kOneShot;
      if (plays && record.event.clip == args[0]) ++played;
    }
    const std::string times = played == 1 ? "played once" : "played " + std::to_string(played) + " times";
    if (form == "no-sound") {
      if (played != 0) return failed("no sound " + args[0], times);
      return {};
    }
    if (args.size() == 2) {
      const long long want = *parse_integer(args[1]);
      if (played != want) return failed("sound " + args[0] + " played " + args[1] + " times", times);
      return {};
    }
    if (played == 0) return failed("sound " + args[0] + " played", "not played");
    return {};
  }
  if (form == "scene") {
    const std::string& is = engine.scenes().active_scene();
    if (is != args[0]) return failed("scene " + args[0], is);
    return {};
  }
  if (form == "log") {
    for (const engine::Log::Line& line : run.log_lines()) {
      if (line.text.find(args[0]) != std::string::npos) return {};
    }
    return failed("a log line containing " + in_quotes(args[0]), "none");
  }
  if (form == "log-count") {
    const std::string& level = args[0];
    const std::string text = args.size() == 3 ? args[2] : std::string();
    long long count = 0;
    for (const engine::Log::Line& line : run.log_lines()) {
      const bool error = line.level == engine::Log::Level::kError;
      const bool level_fits = level == "any" || (level == "error") == error;
      if (level_fits && line.text.find(text) != std::string::npos) ++count;
    }
    std::string expected = args[1] + " log lines at level " + level;
    if (!text.empty()) expected += " containing " + in_quotes(text);
    if (count != *parse_integer(args[1])) return failed(expected, std::to_string(count));
    return {};
  }
  if (form == "parent" || form == "child-index" || form == "field") {
    const std::string& path = args[0];
    const std::string expected = path + " " + form + " " + args[1] + (form == "field" ? " " + args[2] : "");
    const engine::Node* node = engine.tree().find(path);
    if (!node) return failed(expected, no_node_at(engine, path));
    if (form == "parent") {
      const std::string is = node->parent() ? node->parent()->path() : "none";
      if (is != args[1]) return failed(expected, is);
      return {};
    }
    if (form == "child-index") {
      const engine::Node* parent = node->parent();
      int index = 0;
      if (parent) {
        while (index < parent->child_count() && parent->child(index) != node) ++index;
      } else {
        // A node without a parent is one of the tree's roots: its place among them.
        const auto& roots = engine.tree().roots();
        index = -1;
        for (std::size_t i = 0; i < roots.size(); ++i) {
          if (roots[i].get() == node) index = static_cast<int>(i);
        }
      }
      if (index != *parse_integer(args[1])) return failed(expected, std::to_string(index));
      return {};
    }
    return expect_value(failed, expected, dump_node(*node), args[1], args[2]);
  }
  if (form == "dumped") {
    return expect_value(failed, "dumped " + args[0] + " " + args[1], dump_state(run), args[0], args[1]);
  }
  if (form == "file-bytes" || form == "file-json") {
    const std::string expected = "file " + args[0] + (form == "file-bytes" ? " of " + args[1] + " bytes"
                                                                           : " " + args[1] + " " + args[2]);
    const std::optional<std::string> content = engine::read_file(run.data_dir() + "/" + args[0]);
    if (!content) return failed(expected, "no such file");
    if (form == "file-bytes") {
      if (static_cast<long long>(content->size()) != *parse_integer(args[1])) {
        return failed(expected, std::to_string(content->size()) + " bytes");
      }
      return {};
    }
    std::string problem;
    const std::optional<nlohmann::ordered_json> document =
        engine::parse_json_input<nlohmann::ordered_json>(*content, problem);
    if (!document) return failed(expected, "a file that is not JSON: " + problem);
    return expect_value(failed, expected, *document, args[1], args[2]);
  }
  return {kExitUsage, "unknown expect form " + in_quotes(form)};
}

}  // namespace

int check_expectation(RunRecords& run, const ScriptCommand& command, std::string& message) {
  const Expectation result = expect_on(run, command);
  message = result.message;
  return result.code;
}

ClickAim aim_click(engine::Engine& engine, const std::string& path) {
  ClickAim aim;
  engine::Node* node = engine.tree().find(path);
  if (!node) return aim;
  aim.found = true;
  aim.pixel = engine.screen_position(*node);
  // Who will take the press, named before the frame: the click may destroy it.
  const engine::Button* own = node->get<engine::Button>();
  const engine::Button* taker = engine.button_at(aim.pixel);
  // A node without a button of its own (an icon) passes its clicks to the
  // button above it: that is the click the script meant.
  bool meant = taker == own;
  for (const engine::Node* n = node->parent(); !own && taker && n && !meant; n = n->parent()) {
    meant = taker->node() == n;
  }
  if (!taker) {
    aim.warning = "no button took the click";
  } else if (!meant) {
    aim.warning = "taken by " + (taker->node() ? taker->node()->path() : std::string());
  }
  return aim;
}

std::string log_text(const ScriptCommand& command) {
  std::string text;
  for (std::size_t i = 1; i < command.words.size(); ++i) {
    text += (text.empty() ? "" : " ") + command.words[i];
  }
  return text;
}

std::optional<std::vector<ScriptCommand>> read_script_file(const std::string& file, std::ostream& err) {
  const std::optional<std::string> text = engine::read_file(file);
  if (!text) {
    err << "escape: cannot read the script " << file << "\n";
    return std::nullopt;
  }
  std::vector<ScriptCommand> commands;
  ScriptError error;
  if (!parse_script(*text, commands, error)) {
    err << file << ":" << error.line << ": " << error.message << "\n";
    return std::nullopt;
  }
  return commands;
}

int run_script_file(const Options& options, const ScreenshotWriter& screenshot, std::ostream& out,
                    std::ostream& err) {
  const std::optional<std::vector<ScriptCommand>> script = read_script_file(options.script, err);
  if (!script) return kExitUsage;
  const std::vector<ScriptCommand>& commands = *script;

  SessionOptions session_options;
  static_cast<engine::LaunchSettings&>(session_options) = launch_settings(options);
  session_options.screenshot = screenshot;
  // The session quits the way the window does when asked to by a signal.
  catch_quit_signals();
  AppSession session(session_options);
  std::string launch_error;
  if (!session.launch(launch_error)) {
    err << "escape: " << launch_error << "\n";
    return kExitUsage;
  }
  Runner runner(session, options.script, out, err);
  return runner.run(commands);
}

}  // namespace app
