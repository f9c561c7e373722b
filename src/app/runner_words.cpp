// The script runner's words: splitting a line, the values scripts write, the
// argument checks the tables use, and parsing a whole script against the tables
// before anything runs.
#include <charconv>
#include <optional>
#include <sstream>

#include "app/json_path.h"
#include "app/runner.h"
#include "app/runner_table.h"
#include "engine/decimal.h"
#include "engine/files.h"

namespace app {

namespace script {

std::optional<double> parse_number(const std::string& text) { return engine::parse_decimal(text); }

// Accepts the text only when from_chars uses all of it: "12x" stops at the x, so ptr is not end
// and the result is nullopt. Leading blanks and a leading "+" are refused too, "-3" is taken, and
// a value beyond long long comes back in ec as out of range.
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

// A stream's default precision keeps six significant digits: 0.1234567 is written 0.123457 and
// 1000000 becomes 1e+06.
std::string format_number(double value) {
  std::ostringstream s;
  s << value;
  return s.str();
}

Check no_check() {
  return [](const Args&) { return std::string(); };
}

// `i` must lie below the entry's min_args: a[i] is not tested here, and check_in has refused a
// wrong count before it calls the check. `what` is kept as a bare pointer, so it must outlive the
// table, as a string literal does. The same holds for one_of and whole_at.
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

// Arguments from i to the end are tested, so a line with none from i on passes; the entry's
// min_args must demand them if they are required.
Check numbers_from(std::size_t i, const char* what) {
  return [i, what](const Args& a) {
    for (std::size_t k = i; k < a.size(); ++k) {
      if (!parse_number(a[k])) return std::string(what) + " must be numbers, got " + in_quotes(a[k]);
    }
    return std::string();
  };
}

Check field_at(std::size_t i) {
  return [i](const Args& a) { return field_path_problem(a[i]); };
}

// `words` must not be empty; parse_script skips blank and comment lines before it calls this.
std::string check_command(const std::vector<std::string>& words) {
  return check_in(command_table(), "command", words[0], Args(words.begin() + 1, words.end()));
}

}  // namespace script

// On failure `words` still holds the words before the fault. A '#' outside quotes starts a comment
// even in the middle of a word: `wait 2#x` gives "wait" and "2".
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
        // A backslash as the last character has nothing to escape; leaving the loop with `closed`
        // still false reports the string as unterminated.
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
      // Without this test `"a"b` would quietly become two words.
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
    // An empty word can come only from `""`, which is how a script passes an empty argument.
    words.push_back(std::move(word));
  }
  return true;
}

// Stops at the first bad line; `commands` then holds the good lines before it, so callers must go
// by the result.
bool parse_script(std::string_view text, std::vector<ScriptCommand>& commands, ScriptError& error) {
  commands.clear();
  int line_number = 0;
  std::size_t start = 0;
  // With `<=` the text after the last newline counts as a line, even when empty: "a\n" gives "a",
  // then "" at start 2, and start 3 ends the loop.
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
    // Skipped after the number was counted, so later errors still name the line as an editor shows
    // it.
    if (command.words.empty()) continue;
    problem = script::check_command(command.words);
    if (!problem.empty()) {
      error = {line_number, problem};
      return false;
    }
    commands.push_back(std::move(command));
  }
  return true;
}

// Starts at 1 to leave the command's name out. Quotes and escapes are not put back, so the result
// is for reading and may not parse again.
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

}  // namespace app
