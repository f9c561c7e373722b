// Inside the script runner: the tables of commands and expect forms, one entry
// each, that both check a line's words before the script starts and run it. A
// new command is one entry here (runner_commands.cpp, runner_expect.cpp) and a
// row in docs/scripting.md. Only the runner's own files include this.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/nearest.h"

namespace app::script {

using Args = std::vector<std::string>;  // the words after the command (or the expect form)

// ---- words: values as scripts write them ----

std::optional<double> parse_number(const std::string& text);
std::optional<long long> parse_integer(const std::string& text);
std::optional<bool> parse_flag(const std::string& text);
std::string in_quotes(const std::string& text);
std::string format_number(double value);

// "no node at PATH", with the nearest names where the path leaves the tree.
std::string no_node_at(engine::Engine& engine, const std::string& path);

// ---- argument checks, run before the script starts ----

using Check = std::function<std::string(const Args&)>;  // "" when fine

Check no_check();
Check flag_at(std::size_t i, const char* what);
Check one_of(std::size_t i, const char* first, const char* second);
Check whole_at(std::size_t i, const char* what);
Check numbers_from(std::size_t i, const char* what);  // every argument from i on is a number
Check field_at(std::size_t i);

// What a command works with while it runs.
struct CommandContext {
  ScriptHost& host;
  std::ostream& out;
  ScriptExecutor& executor;
  int line = 0;
};

using CommandRun = std::function<ScriptOutcome(CommandContext&, const Args&)>;

struct Expectation {
  int code = kExitOk;
  std::string message;
};
using ExpectRun = std::function<Expectation(RunRecords&, const Args&)>;

// One entry of a table: how the words are written, what they must be, and what
// they do.
template <class Run>
struct Form {
  std::string usage;  // "click PATH"
  std::size_t min_args = 0;
  std::size_t max_args = 0;
  Check check;
  Run run;
  // The command needs frames to run: an error while the app is paused.
  bool needs_frames = false;
  // The words after the command are checked by `check` alone, with its own
  // usage lines (expect: the form decides).
  bool checks_itself = false;
};

using CommandTable = std::map<std::string, Form<CommandRun>>;
using ExpectTable = std::map<std::string, Form<ExpectRun>>;

const CommandTable& command_table();
const ExpectTable& expect_table();

// The names of a table, for "did you mean" and lists.
template <class Run>
std::vector<std::string> names_of(const std::map<std::string, Form<Run>>& table) {
  std::vector<std::string> names;
  for (const auto& [name, form] : table) names.push_back(name);
  return names;
}

// "" when `name` is in `table` and `args` fit its entry, else what is wrong
// ("unknown <what> ...", the count or the check, with the usage).
template <class Run>
std::string check_in(const std::map<std::string, Form<Run>>& table, const std::string& what,
                     const std::string& name, const Args& args) {
  const auto it = table.find(name);
  if (it == table.end()) {
    return "unknown " + what + " " + in_quotes(name) + engine::did_you_mean(engine::nearest_names(name, names_of(table)));
  }
  const Form<Run>& form = it->second;
  if (form.checks_itself) return form.check(args);
  if (args.size() < form.min_args || args.size() > form.max_args) {
    return "wrong number of arguments (usage: " + form.usage + ")";
  }
  const std::string problem = form.check(args);
  return problem.empty() ? problem : problem + " (usage: " + form.usage + ")";
}

// "" when the words are a known command with fitting arguments.
std::string check_command(const std::vector<std::string>& words);

}  // namespace app::script
