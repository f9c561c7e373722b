// The script's commands, one entry each: the words they take, the check of those
// words before the script starts, and what they do on a host (the headless
// session or the window's autoplay). `expect` hands its words to the expect
// forms (runner_expect.cpp).
#include <algorithm>
#include <cstdint>
#include <ostream>

#include "app/dump.h"
#include "app/runner.h"
#include "app/runner_table.h"
#include "app/scene_reload.h"
#include "engine/engine.h"
#include "engine/nearest.h"

namespace app {

namespace script {

namespace {

// Gives the outcome kExitUsage, so a command that could not be carried out is told apart from an
// `expect` that did not hold, which carries kExitFailed.
ScriptOutcome script_error(std::string message) { return {kExitUsage, std::move(message)}; }

// Shared by `click` and `tap`: `click` hands over its PATH and a default pixel, `tap` a null path
// and the pixel it parsed, so a host must test `path` before using it. `args` serves only the text
// of the warning, and args[0] exists because both commands take at least one word.
ScriptOutcome click(CommandContext& c, const std::string& name, const std::string* path, engine::Vec2 pixel,
                    const Args& args) {
  std::string warning;
  const std::string problem = c.host.click(path, pixel, warning);
  if (!problem.empty()) return script_error(name + ": " + problem);
  // A warning does not stop the script: it goes to `err` under the command's line and the outcome
  // stays kExitOk, while a non-empty `problem` above ends in kExitUsage.
  if (!warning.empty()) c.executor.report(c.line, name + " " + args[0] + ": " + warning);
  return {};
}

// A pause that changes nothing counts as a mistake in the script. The state is compared before the
// host is called, so a second `pause` in a row (pausing true, paused() true) returns the error and
// leaves the host untouched.
ScriptOutcome set_paused(CommandContext& c, bool pausing) {
  if (pausing == c.host.paused()) {
    return script_error(pausing ? "pause: the app is paused already" : "resume: the app is not paused");
  }
  c.host.set_paused(pausing);
  return {};
}

// The first word picks the form and the rest are checked against that form's own entry, so a form
// counts its words from 0 after its name: for `expect active Lamp true` the entry sees Lamp at 0
// and true at 1. With no words at all there is no args[0] to look up, so the message lists the
// known forms instead.
std::string check_expect(const Args& args) {
  if (args.empty()) {
    std::string list;
    for (const std::string& f : names_of(expect_table())) list += (list.empty() ? "" : ", ") + f;
    return "expect needs a form (" + list + ")";
  }
  return check_in(expect_table(), "expect form", args[0], Args(args.begin() + 1, args.end()));
}

// Starts at 1 because a[0] is FILE; `dump out.json` therefore passes with no field to check. The
// names are compared with dump_parts(), so a new part of the dump is accepted here once it is in
// that list.
std::string check_dump(const Args& a) {
  const std::vector<std::string>& parts = dump_parts();
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (std::find(parts.begin(), parts.end(), a[i]) == parts.end()) {
      return "the dump has no field " + in_quotes(a[i]) + engine::did_you_mean(engine::nearest_names(a[i], parts));
    }
  }
  return {};
}

// Builds a check that every word from index `i` on is a number no smaller than `least`. The limit
// itself passes: `screen 1 1` is accepted, `screen 0.5 800` is refused at 0.5. The returned
// function outlives this call, so it captures by value; `message` is copied as a pointer only and
// has to be a string literal or live as long.
Check at_least(std::size_t i, double least, const char* message) {
  return [=](const Args& a) {
    for (std::size_t k = i; k < a.size(); ++k) {
      const auto x = parse_number(a[k]);
      if (!x || *x < least) return std::string(message) + ", got " + in_quotes(a[k]);
    }
    return std::string();
  };
}

}  // namespace

// Built on the first call and shared from then on. The run functions dereference parse_number and
// parse_integer without a test and index their words freely, because the word counts and the check
// of the same entry have passed before; a command that skipped parse_script must not reach them.
// The `true` after the run function of click, tap, frames and reload is needs_frames, which the
// executor reads.
const CommandTable& command_table() {
  static const CommandTable table = {
      {"click",
       {"click PATH", 1, 1, no_check(),
        [](CommandContext& c, const Args& a) { return click(c, "click", &a[0], {}, a); }, true}},
      {"tap",
       {"tap X Y", 2, 2, numbers_from(0, "X and Y"),
        [](CommandContext& c, const Args& a) {
          const engine::Vec2 pixel{static_cast<float>(*parse_number(a[0])), static_cast<float>(*parse_number(a[1]))};
          return click(c, "tap", nullptr, pixel, a);
        },
        true}},
      {"wait",
       {"wait SECONDS", 1, 1, at_least(0, 0.0, "SECONDS must be a number >= 0"),
        [](CommandContext& c, const Args& a) {
          // Has no needs_frames mark, so a script may wait while the app is paused; `frames` is
          // refused then.
          c.host.wait(*parse_number(a[0]));
          return ScriptOutcome{};
        }}},
      {"frames",
       {"frames N", 1, 1, whole_at(0, "N"),
        [](CommandContext& c, const Args& a) {
          c.host.frames(*parse_integer(a[0]));
          return ScriptOutcome{};
        },
        true}},
      {"pause", {"pause", 0, 0, no_check(), [](CommandContext& c, const Args&) { return set_paused(c, true); }}},
      {"resume", {"resume", 0, 0, no_check(), [](CommandContext& c, const Args&) { return set_paused(c, false); }}},
      {"relaunch",
       {"relaunch", 0, 0, no_check(),
        [](CommandContext& c, const Args&) {
          std::string error;
          if (!c.host.relaunch(error)) return script_error("relaunch: " + error);
          return ScriptOutcome{};
        }}},
      {"offline",
       {"offline on|off", 1, 1, one_of(0, "on", "off"),
        [](CommandContext& c, const Args& a) {
          // The check lets only `on` and `off` through, so whatever is not "on" here is "off".
          c.host.set_offline(a[0] == "on");
          return ScriptOutcome{};
        }}},
      {"screen",
       {"screen W H", 2, 2, at_least(0, 1.0, "W and H must be numbers >= 1"),
        [](CommandContext& c, const Args& a) {
          c.host.set_screen({static_cast<float>(*parse_number(a[0])), static_cast<float>(*parse_number(a[1]))});
          return ScriptOutcome{};
        }}},
      {"ad",
       {"ad EVENT", 1, 1, no_check(),
        [](CommandContext& c, const Args& a) {
          const std::string note = c.host.ad(a[0]);
          // A note from the ad network is reported and the script goes on; it never turns into a
          // failed outcome.
          if (!note.empty()) c.executor.report(c.line, "ad " + a[0] + ": " + note);
          return ScriptOutcome{};
        }}},
      {"dump",
       {"dump FILE [FIELD...]", 1, SIZE_MAX, check_dump,
        [](CommandContext& c, const Args& a) {
          std::string error;
          // The fields after FILE, an empty list when the script names none.
          const std::vector<std::string> parts(a.begin() + 1, a.end());
          if (!write_dump(c.host, a[0], parts, error)) return script_error("dump: cannot write " + a[0] + ": " + error);
          return ScriptOutcome{};
        }}},
      {"screenshot",
       {"screenshot FILE", 1, 1, no_check(),
        [](CommandContext& c, const Args& a) {
          std::string error;
          if (!c.host.screenshot(a[0], error)) return script_error("screenshot: " + error);
          return ScriptOutcome{};
        }}},
      {"log",
       {"log TEXT", 0, SIZE_MAX, no_check(),
        [](CommandContext& c, const Args& a) {
          std::string text;
          // The blank is added only once `text` holds something, so no line starts with a
          // separator: `log a b` prints "a b", and `log` alone prints an empty line.
          for (const std::string& word : a) text += (text.empty() ? "" : " ") + word;
          // Flushed at once so the line keeps its place among the stderr reports.
          c.out << text << "\n" << std::flush;
          return ScriptOutcome{};
        }}},
      {"clear-sounds",
       {"clear-sounds", 0, 0, no_check(),
        [](CommandContext& c, const Args&) {
          c.host.clear_sounds();
          return ScriptOutcome{};
        }}},
      {"time-scale",
       {"time-scale X", 1, 1, at_least(0, 0.0, "X must be a number >= 0"),
        [](CommandContext& c, const Args& a) {
          // Set on the engine directly, so it works the same on each host. The check admits 0.
          c.host.engine().time().time_scale = static_cast<float>(*parse_number(a[0]));
          return ScriptOutcome{};
        }}},
      {"set-key",
       {"set-key KEY VALUE", 2, 2, no_check(),
        [](CommandContext& c, const Args& a) {
          // A whole number is stored as an integer, anything else as a string, as
          // the game's own keys are.
          const std::optional<long long> n = parse_integer(a[1]);
          // The range is tested on the long long before the cast, which would otherwise change the
          // number: 2147483647 is stored as an integer, 2147483648 as the string "2147483648".
          if (n && *n >= INT32_MIN && *n <= INT32_MAX) {
            c.host.engine().prefs().set_int(a[0], static_cast<int>(*n));
          } else {
            c.host.engine().prefs().set_string(a[0], a[1]);
          }
          // An event of its own, as a press is: on disk before the next command.
          c.host.engine().prefs().commit();
          return ScriptOutcome{};
        }}},
      {"reload",
       {"reload", 0, 0, no_check(),
        [](CommandContext& c, const Args&) {
          // The level comes back from its save, the player's place with it, and
          // a change to the file shows after the frame that switches it in.
          std::string error;
          // The pausing that a reload needs goes through the host, as `pause` and `resume` do, so
          // the host's own record of the pause stays in step.
          if (!reload_scene(c.host.engine(), [&](bool paused) { c.host.set_paused(paused); }, error)) {
            return script_error("reload: " + error);
          }
          c.host.frames(1);
          return ScriptOutcome{};
        },
        true}},
      {"expect",
       {"expect FORM ...", 0, SIZE_MAX, check_expect,
        [](CommandContext& c, const Args& a) {
          // The executor has taken the command's name off, but check_expectation looks for the
          // form at words[1], so "expect" is put back in front: {sound, tap, 2} becomes {expect,
          // sound, tap, 2}.
          ScriptCommand command{c.line, {"expect"}};
          command.words.insert(command.words.end(), a.begin(), a.end());
          ScriptOutcome outcome;
          outcome.code = check_expectation(c.host, command, outcome.message);
          return outcome;
        },
        false, true}},
  };
  return table;
}

}  // namespace script

// Only writes the line; it changes no outcome, which is why warnings and notes can use it while
// the script keeps running.
void ScriptExecutor::report(int line, const std::string& message) {
  // Flushed at once so the line keeps its place among the `log` lines.
  err_ << script_name_ << ":" << line << ": " << message << "\n" << std::flush;
}

// Needs at least one word in `command`. The order matters: the name is looked up, then the pause
// is checked, and only then does the command run, so a refused command has changed nothing on the
// host.
ScriptOutcome ScriptExecutor::execute(const ScriptCommand& command) {
  const std::string& name = command.words[0];
  const auto& table = script::command_table();
  const auto it = table.find(name);
  if (it == table.end()) return {kExitUsage, "unknown command " + script::in_quotes(name)};
  if (it->second.needs_frames && host_.paused()) return {kExitUsage, name + ": the app is paused (resume first)"};
  script::CommandContext context{host_, out_, *this, command.line};
  // The words are passed without the command's name, so index 0 in a run function is the first
  // argument, the same counting the checks use.
  return it->second.run(context, script::Args(command.words.begin() + 1, command.words.end()));
}

}  // namespace app
