// The class reference: complete over the registry, and docs/classes.md is what
// `escape classes` prints today. Needs the app library and `escape`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "app/class_reference.h"
#include "engine/files.h"
#include "engine/registry.h"
#include "game/classes.h"

namespace {

// Checks the class reference from two sides: in process, by walking the registry and searching the
// text of app::class_reference for what it finds there, and from outside, by running the built
// program and reading what it prints. The searches match exact Markdown, so the layout of
// headings, table rows and bullets is part of what is tested. run_escape joins stderr to stdout
// and writes `code` only once the pipe has opened, so its callers start `code` at -1.
std::string run_escape(const std::string& arguments, int& code) {
  std::string output;
  FILE* pipe = ::popen((std::string(ESCAPE_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // A child ended by a signal has no exit status, so it reads as -1, which no test here accepts.
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

TEST(ClassReference, ShowsEveryClassWithEveryFieldOperationAndNeed) {
  game::register_game_classes();
  const std::string whole = app::class_reference();
  // The registry decides what must be shown, so a class registered later is covered without a
  // change here.
  for (const engine::ClassInfo* info : engine::registry().all()) {
    const std::string section = app::class_reference(info->name);
    ASSERT_FALSE(section.empty()) << info->name;
    // The newline in the needle pins the whole name: `## Text\n` is not satisfied by a longer name
    // that starts with Text.
    EXPECT_NE(whole.find("## " + info->name + "\n"), std::string::npos) << info->name;
    for (const engine::FieldInfo& f : info->fields) {
      // Name and type must stand in neighbouring cells of one row; the cells after them are left
      // to the other tests.
      EXPECT_NE(section.find("| `" + f.name + "` | " + f.type_name + " |"), std::string::npos)
          << info->name << "." << f.name;
    }
    for (const engine::StateInfo& st : info->state) {
      EXPECT_NE(section.find("- `" + st.name + "`"), std::string::npos) << info->name << "." << st.name;
    }
    for (const engine::MethodInfo& m : info->methods) {
      // The needle ends at the opening bracket because the parameters follow it. An operation
      // `set` is thus not found in `set_active(`.
      EXPECT_NE(section.find("- `" + m.name + "("), std::string::npos) << info->name << "." << m.name;
      // For each list in `index_into`, the class's section must say that the number is a position
      // in that list.
      for (const std::string& list : m.index_into) {
        EXPECT_NE(section.find("position in `" + list + "`"), std::string::npos) << info->name << "." << m.name;
      }
    }
    for (int index : info->sound_effects) {
      EXPECT_NE(section.find(std::to_string(index)), std::string::npos) << info->name << " plays " << index;
    }
    for (const engine::ClipUse& clip : info->clips) {
      EXPECT_NE(section.find("\"" + clip.clip + "\""), std::string::npos) << info->name << " plays " << clip.clip;
    }
  }
}

TEST(ClassReference, ShowsTheValuesOfANewObjectAndWhatAFieldStandsFor) {
  const std::string text = app::class_reference("Text");
  // The third cell holds a new object's value, so changing a default in the class changes this row
  // as well.
  EXPECT_NE(text.find("| `font_size` | number | `32` |"), std::string::npos) << text;
  EXPECT_NE(text.find("| `color` | color | `[0, 0, 0, 1]` |"), std::string::npos) << text;
  const std::string lock = app::class_reference("LockControl");
  // The needle stops after `gate:`, which leaves the rest of the note free to change.
  EXPECT_NE(lock.find("| `mobliePhoneTrue` | node | `null` | the lock's gate; gate:"), std::string::npos) << lock;
  EXPECT_NE(lock.find("indices 12, 27"), std::string::npos) << lock;
  // An unknown name gives an empty text and no error, which is why the registry loops treat an
  // empty section or a missing row as a failure.
  EXPECT_EQ(app::class_reference("NoSuchClass"), "");
}

// Read through the fields themselves: a record's keys and the class a component
// field wants, for every class, so a new record or component field explains
// itself without a note.
TEST(ClassReference, RecordFieldsShowTheirKeysAndComponentFieldsTheirClass) {
  struct Case {
    const char* cls;
    const char* row;
  };
  // A row that ends in a bar pins the whole line. The `ykj` and `Props_button` rows stop earlier,
  // so only their beginnings are fixed.
  const Case cases[] = {
      {"Password", "| `num` | array<record> | `[]` | the wheels, in answer order; each entry: {`n`, `Initial_value`, `num_button`, `num_texture`} |"},
      {"ykj", "| `de` | array<record> | `[]` | the recipes, in evaluation order; each entry: {`ma1`, `ma2`, `ps`, `prop1`, `prop2`, "},
      {"MyPassword", "| `myNumbers` | array<record> | `[]` | one per symbol; each entry: {`image`, `number`} |"},
      {"Hints", "| `title` | component | `null` | the puzzle's name and the tier; names a node carrying a `Text` |"},
      {"Props_button", "| `PropsXX` | component | `null` | the shared close-up picture"},
  };
  for (const Case& c : cases) {
    const std::string section = app::class_reference(c.cls);
    EXPECT_NE(section.find(c.row), std::string::npos) << c.cls << "\n" << section;
  }
  // Every record and component field of every class says so.
  game::register_game_classes();
  for (const engine::ClassInfo* info : engine::registry().all()) {
    const std::string section = app::class_reference(info->name);
    for (const engine::FieldInfo& f : info->fields) {
      const std::string row = "| `" + f.name + "` | " + f.type_name + " |";
      const std::size_t at = section.find(row);
      // This has to be fatal: substr with a start of npos would throw std::out_of_range.
      ASSERT_NE(at, std::string::npos) << info->name << "." << f.name;
      // Cut down to this one row, so that a match in a later row cannot count for this field. On a
      // last line without a newline the length is merely too large, and substr stops at the end.
      const std::string line = section.substr(at, section.find('\n', at) - at);
      // Searching inside the type name catches `array<record>` as well as a plain `record`.
      if (f.type_name.find("record") != std::string::npos) {
        EXPECT_NE(line.find("{`"), std::string::npos) << info->name << "." << f.name << ": " << line;
      }
      if (f.type_name.find("component") != std::string::npos) {
        EXPECT_NE(line.find("carrying a `"), std::string::npos) << info->name << "." << f.name << ": " << line;
      }
    }
  }
}

// A designer reads what every field and operation is for beside it.
TEST(ClassReference, EveryFieldAndOperationSaysWhatItIsFor) {
  game::register_game_classes();
  for (const engine::ClassInfo* info : engine::registry().all()) {
    const std::string section = app::class_reference(info->name);
    for (const engine::FieldInfo& f : info->fields) {
      const std::string row = "| `" + f.name + "` | " + f.type_name + " | ";
      const std::size_t at = section.find(row);
      ASSERT_NE(at, std::string::npos) << info->name << "." << f.name;
      const std::string line = section.substr(at, section.find('\n', at) - at);
      // The notes are the last column: something between its bars.
      const std::size_t last = line.rfind(" | ");
      // With an empty note the row ends in ` |  |`, and rfind lands on the first of those two bars
      // because no blank follows the closing one.
      EXPECT_NE(line.substr(last), " |  |") << info->name << "." << f.name << ": " << line;
      // Five is the length of ` |  |`. A note of one letter gives ` | x |`, six characters, and
      // passes.
      EXPECT_GT(line.size() - last, 5u) << info->name << "." << f.name << ": " << line;
    }
    for (const engine::MethodInfo& m : info->methods) {
      const std::size_t at = section.find("- `" + m.name + "(");
      ASSERT_NE(at, std::string::npos) << info->name << "." << m.name;
      const std::string line = section.substr(at, section.find('\n', at) - at);
      // The backtick closes the signature, and the colon after it starts the description.
      EXPECT_NE(line.find("`: "), std::string::npos) << info->name << "." << m.name << ": " << line;
    }
  }
}

TEST(ClassReference, TheCheckedInFileIsCurrent) {
  int code = -1;
  const std::string printed = run_escape("classes", code);
  ASSERT_EQ(code, 0) << printed;
  const auto file = engine::read_file(ESCAPE_SOURCE_DIR "/docs/classes.md");
  ASSERT_TRUE(file);
  // Compared inside EXPECT_TRUE so that a mismatch prints the command to run and not both whole
  // texts. Anything the program writes to stderr is in `printed` too and would break the match.
  EXPECT_TRUE(printed == *file)
      << "docs/classes.md is out of date: run tools/make_class_reference.sh build/escape";
}

TEST(ClassReference, TheProgramPrintsOneClassOrSuggestsNames) {
  int code = -1;
  const std::string one = run_escape("classes Volume", code);
  EXPECT_EQ(code, 0);
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the heading.
  EXPECT_EQ(one.rfind("## Volume\n", 0), 0u) << one;
  // Searching from 3 steps over the section's own `## `. Another hit would be a second class, or a
  // deeper heading, since `### ` contains the same characters.
  EXPECT_EQ(one.find("## ", 3), std::string::npos) << one;
  const std::string wrong = run_escape("classes volume2", code);
  EXPECT_EQ(code, 1);
  // The whole output is compared, so the message must be the only thing printed.
  EXPECT_EQ(wrong, "escape: no class \"volume2\" (did you mean \"Volume\"?)\n");
}

}  // namespace
