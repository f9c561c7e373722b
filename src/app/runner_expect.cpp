// The script's `expect` forms, one entry each: the words they take, their check
// before the script starts, and the check of the run's state. A failure reads
// "expect failed: <what was expected>, got <what is>".
#include <cmath>
#include <memory>

#include "app/dump.h"
#include "app/json_path.h"
#include "app/runner.h"
#include "app/runner_table.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json_input.h"
#include "engine/node.h"

namespace app {

namespace script {

namespace {

// Every expectation that does not hold is built here, which keeps the wording uniform and the code
// at kExitFailed.
Expectation failed(const std::string& expected, const std::string& got) {
  return {kExitFailed, "expect failed: " + expected + ", got " + got};
}

// Red, green, blue, alpha with blanks between: the order in which `expect tint` takes them, so the
// reported colour can be copied into a script.
std::string format_color(const engine::Color& c) {
  return format_number(c.r) + " " + format_number(c.g) + " " + format_number(c.b) + " " + format_number(c.a);
}

std::string yes_no(bool value) { return value ? "true" : "false"; }

// Checks the value at `field` of `document` against a script's word.
Expectation expect_value(const std::string& expected, const nlohmann::ordered_json& document,
                         const std::string& field, const std::string& word) {
  std::string problem;
  // find_field gives null when the path leads nowhere and says why in `problem`, which then stands
  // as the "got" part of the message.
  const nlohmann::ordered_json* value = find_field(document, field, problem);
  if (!value) return failed(expected, problem);
  // The word is turned into a JSON value before comparing, so the comparison is between values and
  // not between two pieces of text.
  if (!same_value(*value, script_value(word))) return failed(expected, show_value(*value));
  return {};
}

// A form about one node (args[0] its path): "PATH FORM REST..." is what was
// expected. A node can be destroyed by the game, so a missing one is a failed
// expectation rather than a mistake in the script.
using NodeCheck = std::function<Expectation(const engine::Node&, const Args&, const std::string& expected,
                                            RunRecords&)>;
// Wraps a check of one node into a form's run function: it builds the "expected" text, finds the
// node and calls `check` only when there is one. With form "active" and words {Lamp, false} the
// text is "Lamp active false". `quote_first` puts quotes around args[1] alone, for forms whose
// word is free text. The check is moved into the returned function, which the table keeps for the
// whole run.
ExpectRun on_node(const std::string& form, NodeCheck check, bool quote_first = false) {
  return [form, check = std::move(check), quote_first](RunRecords& run, const Args& args) {
    const std::string& path = args[0];
    std::string expected = path + " " + form;
    for (std::size_t i = 1; i < args.size(); ++i) {
      expected += " " + (i == 1 && quote_first ? in_quotes(args[i]) : args[i]);
    }
    // Looked up anew at each expectation and not kept, since a node found earlier may have been
    // destroyed by a later command.
    const engine::Node* node = run.engine().tree().find(path);
    if (!node) return failed(expected, no_node_at(run.engine(), path));
    return check(*node, args, expected, run);
  };
}

// A true|false form about a part of the node (`nothing` when it has none).
template <class Part>
ExpectRun flag_of(const std::string& form, const char* nothing, bool (*read)(const Part&)) {
  // `Part` cannot be deduced from a lambda, so callers name it, as in flag_of<engine::Button>; the
  // lambda then converts to the plain function pointer and must capture nothing. `nothing` is kept
  // as a pointer, so it has to be a string literal.
  return on_node(form, [nothing, read](const engine::Node& node, const Args& args, const std::string& expected,
                                       RunRecords&) {
    const Part* part = node.get<Part>();
    if (!part) return failed(expected, nothing);
    const bool is = read(*part);
    // The path is args[0] and the flag args[1]; the entry's flag_at(1) has already made sure that
    // it parses.
    if (is != *parse_flag(args[1])) return failed(expected, yes_no(is));
    return Expectation{};
  });
}

// The counterpart of flag_of for state that the node itself holds: there is no part that could be
// missing, so the flag alone decides.
ExpectRun node_flag(const std::string& form, bool (*read)(const engine::Node&)) {
  return on_node(form, [read](const engine::Node& node, const Args& args, const std::string& expected, RunRecords&) {
    const bool is = read(node);
    if (is != *parse_flag(args[1])) return failed(expected, yes_no(is));
    return Expectation{};
  });
}

// The word is read in one of three ways: "none" asks for an image without a texture, a word with a
// slash is compared with the texture's path, any other with its name. A node without an image
// fails in all three, "none" included.
Expectation expect_texture(const engine::Node& node, const Args& args, const std::string& expected, RunRecords&) {
  const engine::Image* image = node.get<engine::Image>();
  if (!image) return failed(expected, "no image");
  const std::shared_ptr<engine::Texture>& texture = image->texture;
  // A name with a folder ("mate1/lamp") is compared with the resource path.
  const bool by_path = args[1].find('/') != std::string::npos;
  // Each comparison tests the pointer first, so an image without a texture simply does not match a
  // name or a path.
  const bool same = args[1] == "none" ? !texture
                    : by_path         ? texture && texture->path == args[1]
                                      : texture && texture->name == args[1];
  if (same) return {};
  // Shows the same kind of name as the script used, a path for a path, so the two can be compared
  // at a glance.
  return failed(expected, !texture ? "none" : by_path ? texture->path : texture->name);
}

Expectation expect_tint(const engine::Node& node, const Args& args, const std::string& expected, RunRecords&) {
  const engine::Image* image = node.get<engine::Image>();
  if (!image) return failed(expected, "no image");
  const engine::Color want{static_cast<float>(*parse_number(args[1])), static_cast<float>(*parse_number(args[2])),
                           static_cast<float>(*parse_number(args[3])), static_cast<float>(*parse_number(args[4]))};
  // Compared with a tolerance because the script's numbers are narrowed to float and the image's
  // colour may come out of arithmetic; an exact comparison could fail on rounding alone.
  if (!engine::approx_equal(image->color, want)) return failed(expected, format_color(image->color));
  return {};
}

Expectation expect_text(const engine::Node& node, const Args& args, const std::string& expected, RunRecords&) {
  const engine::Text* text = node.get<engine::Text>();
  if (!text) return failed(expected, "no text");
  // The whole text must match, not a part of it, and the actual text is quoted so that blanks at
  // its ends can be seen.
  if (text->text != args[1]) return failed(expected, in_quotes(text->text));
  return {};
}

// Compares the full path of the parent, not its bare name. A node at the top of the tree has no
// parent and matches only the word "none".
Expectation expect_parent(const engine::Node& node, const Args& args, const std::string& expected, RunRecords&) {
  const std::string is = node.parent() ? node.parent()->path() : "none";
  if (is != args[1]) return failed(expected, is);
  return {};
}

Expectation expect_child_index(const engine::Node& node, const Args& args, const std::string& expected,
                               RunRecords& run) {
  // The index counts from 0 among the siblings, in the order the parent holds them. Siblings are
  // told apart by address, so two with the same name still get their own index: the third child
  // gives 2.
  const engine::Node* parent = node.parent();
  int index = 0;
  if (parent) {
    while (index < parent->child_count() && parent->child(index) != &node) ++index;
  } else {
    // A node without a parent is one of the tree's roots: its place among them.
    const auto& roots = run.engine().tree().roots();
    // Stays -1 if none of the roots is this node, and then the message shows -1 rather than a real
    // place.
    index = -1;
    for (std::size_t i = 0; i < roots.size(); ++i) {
      if (roots[i].get() == &node) index = static_cast<int>(i);
    }
  }
  if (index != *parse_integer(args[1])) return failed(expected, std::to_string(index));
  return {};
}

// The type of the stored value decides the comparison: an integer is compared as a number, a
// string letter by letter. A key that is not stored fails whatever VALUE says.
Expectation expect_key(RunRecords& run, const Args& args) {
  const std::string expected = "key " + args[0] + " " + args[1];
  const auto& values = run.engine().prefs().values();
  const auto it = values.find(args[0]);
  if (it == values.end()) return failed(expected, "no key");
  if (const int* i = std::get_if<int>(&it->second)) {
    const std::optional<long long> want = parse_integer(args[1]);
    // Compared as long long, without narrowing the script's number: for a stored 5, a word of
    // 4294967301 is a mismatch, where a cast to int would make it 5. A word that is not a whole
    // number fails as well.
    if (!want || *want != *i) return failed(expected, std::to_string(*i));
    return {};
  }
  const std::string& s = std::get<std::string>(it->second);
  // The message says "the string" so that a stored "5" is not mistaken for the integer 5.
  if (s != args[1]) return failed(expected, "the string " + in_quotes(s));
  return {};
}

// has_key alone decides the result; the list of values is read only to say what is there. If the
// key is not in that list, the message falls back to "a value".
Expectation expect_no_key(RunRecords& run, const Args& args) {
  engine::Engine& engine = run.engine();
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

// Counts the starts of one clip, whether played or fired as a one-shot; other kinds of audio event
// are passed over. The clip's name must match exactly.
long long times_played(RunRecords& run, const std::string& clip) {
  long long played = 0;
  for (const SoundRecord& record : run.sounds()) {
    const auto kind = record.event.kind;
    const bool plays = kind == headless::AudioEvent::Kind::kPlay || kind == headless::AudioEvent::Kind::kOneShot;
    if (plays && record.event.clip == clip) ++played;
  }
  return played;
}

// Gives "played once" for 1 and the plural otherwise, 0 included: "played 0 times".
std::string played_text(long long played) {
  return played == 1 ? "played once" : "played " + std::to_string(played) + " times";
}

// TIMES changes the meaning: without it one play or more is enough, with it the count must be
// exact. If the clip played three times, `expect sound tap` holds and `expect sound tap 2` fails
// with "played 3 times".
Expectation expect_sound(RunRecords& run, const Args& args) {
  const long long played = times_played(run, args[0]);
  if (args.size() == 2) {
    if (played != *parse_integer(args[1])) {
      return failed("sound " + args[0] + " played " + args[1] + " times", played_text(played));
    }
    return {};
  }
  if (played == 0) return failed("sound " + args[0] + " played", "not played");
  return {};
}

Expectation expect_log_count(RunRecords& run, const Args& args) {
  const std::string& level = args[0];
  // Without TEXT the search text is empty, and find reports an empty text as present in every
  // line, so only the level filters then.
  const std::string text = args.size() == 3 ? args[2] : std::string();
  long long count = 0;
  for (const engine::Log::Line& line : run.log_lines()) {
    const bool error = line.level == engine::Log::Level::kError;
    // Both sides are asked whether they mean an error, and must agree. For "info" and an error
    // line that is false == true, so the line is left out; "info" thus counts every line that is
    // not an error, and "any" skips the comparison.
    const bool level_fits = level == "any" || (level == "error") == error;
    if (level_fits && line.text.find(text) != std::string::npos) ++count;
  }
  std::string expected = args[1] + " log lines at level " + level;
  if (!text.empty()) expected += " containing " + in_quotes(text);
  if (count != *parse_integer(args[1])) return failed(expected, std::to_string(count));
  return {};
}

// A file of the data folder: `check` reads its content.
Expectation on_file(RunRecords& run, const std::string& name, const std::string& expected,
                    const std::function<Expectation(const std::string&)>& check) {
  // Read at the moment of the check, so it sees what is on disk then. A file that cannot be read
  // is a failed expectation, not a script error, because the game decides whether it exists.
  const std::optional<std::string> content = engine::read_file(run.data_dir() + "/" + name);
  if (!content) return failed(expected, "no such file");
  return check(*content);
}

// Checks the level first, then N at index 1. TEXT may be anything and is not looked at.
std::string check_log_level(const Args& a) {
  if (a[0] != "info" && a[0] != "error" && a[0] != "any") {
    return "the level must be info, error or any, got " + in_quotes(a[0]);
  }
  return whole_at(1, "N")(a);
}

// TIMES is optional, so its check runs only when the word is there; an empty result means the
// words are accepted.
std::string check_times(const Args& a) { return a.size() < 2 ? std::string() : whole_at(1, "TIMES")(a); }

}  // namespace

// Built on first use, like the command table. Words are counted after the form's name, so PATH,
// KEY or NAME is at 0, and the run functions rely on the counts and the check of their entry.
// `active` reads the node's own flag, `shown` the state with its ancestors: an active node under
// an inactive parent is active but not shown.
const ExpectTable& expect_table() {
  static const ExpectTable table = {
      {"active",
       {"expect active PATH true|false", 2, 2, flag_at(1, "the flag"),
        node_flag("active", [](const engine::Node& n) { return n.active_self(); })}},
      {"shown",
       {"expect shown PATH true|false", 2, 2, flag_at(1, "the flag"),
        node_flag("shown", [](const engine::Node& n) { return n.active_in_hierarchy(); })}},
      {"texture", {"expect texture PATH NAME|none", 2, 2, no_check(), on_node("texture", expect_texture)}},
      {"tint", {"expect tint PATH R G B A", 5, 5, numbers_from(1, "R G B A"), on_node("tint", expect_tint)}},
      {"text", {"expect text PATH \"TEXT\"", 2, 2, no_check(), on_node("text", expect_text, true)}},
      {"enabled",
       {"expect enabled PATH true|false", 2, 2, flag_at(1, "the flag"),
        flag_of<engine::Button>("enabled", "no button", [](const engine::Button& b) { return b.enabled(); })}},
      {"muted",
       {"expect muted PATH true|false", 2, 2, flag_at(1, "the flag"),
        flag_of<engine::AudioPlayer>("muted", "no audio player",
                                     [](const engine::AudioPlayer& p) { return p.mute(); })}},
      {"key", {"expect key KEY VALUE", 2, 2, no_check(), expect_key}},
      {"no-key", {"expect no-key KEY", 1, 1, no_check(), expect_no_key}},
      {"file",
       {"expect file NAME exists|absent", 2, 2, one_of(1, "exists", "absent"),
        [](RunRecords& run, const Args& a) {
          const bool is = engine::file_exists(run.data_dir() + "/" + a[0]);
          // Both sides are booleans for "it exists": with `absent` and a file that is there, true
          // differs from false and the expectation fails.
          if (is != (a[1] == "exists")) return failed("file " + a[0] + " " + a[1], is ? "exists" : "absent");
          return Expectation{};
        }}},
      {"sound", {"expect sound CLIP [TIMES]", 1, 2, check_times, expect_sound}},
      {"no-sound",
       {"expect no-sound CLIP", 1, 1, no_check(),
        [](RunRecords& run, const Args& a) {
          const long long played = times_played(run, a[0]);
          // Holds in the same case as `expect sound CLIP 0`, but the message is worded for a sound
          // that should not have played.
          if (played != 0) return failed("no sound " + a[0], played_text(played));
          return Expectation{};
        }}},
      {"scene",
       {"expect scene NAME", 1, 1, no_check(),
        [](RunRecords& run, const Args& a) {
          const std::string& is = run.engine().scenes().active_scene();
          if (is != a[0]) return failed("scene " + a[0], is);
          return Expectation{};
        }}},
      {"log",
       {"expect log TEXT", 1, 1, no_check(),
        [](RunRecords& run, const Args& a) {
          for (const engine::Log::Line& line : run.log_lines()) {
            // One line that contains the text is enough, at any level, so the search stops at the
            // first; `log-count` is the form that counts or filters by level.
            if (line.text.find(a[0]) != std::string::npos) return Expectation{};
          }
          return failed("a log line containing " + in_quotes(a[0]), "none");
        }}},
      {"log-count", {"expect log-count info|error|any N [TEXT]", 2, 3, check_log_level, expect_log_count}},
      {"parent", {"expect parent PATH PARENT|none", 2, 2, no_check(), on_node("parent", expect_parent)}},
      {"child-index", {"expect child-index PATH N", 2, 2, whole_at(1, "N"), on_node("child-index", expect_child_index)}},
      {"file-bytes",
       {"expect file-bytes NAME N", 2, 2, whole_at(1, "N"),
        [](RunRecords& run, const Args& a) {
          const std::string expected = "file " + a[0] + " of " + a[1] + " bytes";
          // The lambda may capture by reference because on_file calls it before returning.
          return on_file(run, a[0], expected, [&](const std::string& content) {
            // The size is cast to the signed type of the parsed number, so the two compare without
            // a signed and unsigned mix.
            if (static_cast<long long>(content.size()) != *parse_integer(a[1])) {
              return failed(expected, std::to_string(content.size()) + " bytes");
            }
            return Expectation{};
          });
        }}},
      {"file-json",
       {"expect file-json NAME FIELD VALUE", 3, 3, field_at(1),
        [](RunRecords& run, const Args& a) {
          const std::string expected = "file " + a[0] + " " + a[1] + " " + a[2];
          return on_file(run, a[0], expected, [&](const std::string& content) {
            std::string problem;
            const std::optional<nlohmann::ordered_json> document =
                engine::parse_json_input<nlohmann::ordered_json>(content, problem);
            // Content that does not parse is a failed expectation with the parser's reason, since
            // the file is written by the run and not by the script.
            if (!document) return failed(expected, "a file that is not JSON: " + problem);
            return expect_value(expected, *document, a[1], a[2]);
          });
        }}},
      {"field",
       {"expect field PATH FIELD VALUE", 3, 3, field_at(1),
        on_node("field", [](const engine::Node& node, const Args& a, const std::string& expected, RunRecords&) {
          // The dump is a temporary that lives until expect_value returns, so the pointer into it
          // found there stays valid long enough.
          return expect_value(expected, dump_node(node), a[1], a[2]);
        })}},
      {"dumped",
       {"expect dumped FIELD VALUE", 2, 2, field_at(0),
        [](RunRecords& run, const Args& a) {
          // The state is dumped anew for each expectation, so it shows the run as it is now and
          // not as an earlier `dump` wrote it.
          return expect_value("dumped " + a[0] + " " + a[1], dump_state(run), a[0], a[1]);
        }}},
  };
  return table;
}

}  // namespace script

// Looks up the form and runs it; it does not count or check the form's words, which parse_script
// must have done.
int check_expectation(RunRecords& run, const ScriptCommand& command, std::string& message) {
  const auto& table = script::expect_table();
  // A lone `expect` has no words[1], so it is treated as a form that was not found and ends in
  // kExitUsage below.
  const auto it = command.words.size() < 2 ? table.end() : table.find(command.words[1]);
  if (it == table.end()) {
    message = "unknown expect form " + script::in_quotes(command.words.size() < 2 ? "" : command.words[1]);
    return kExitUsage;
  }
  // Skips "expect" and the form's name: {expect, sound, tap, 2} hands {tap, 2} to the form.
  // `message` is overwritten even when the expectation holds.
  const script::Expectation result = it->second.run(run, script::Args(command.words.begin() + 2, command.words.end()));
  message = result.message;
  return result.code;
}

}  // namespace app
