// The guides are real: the scene-format guide's complete example passes
// check-scene against the shipped assets and plays as the guide says, and the
// scripting guide's tables name exactly the runner's commands and expect forms.
// Needs the docs, the shipped assets and the app library.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/check_scene.h"
#include "app/runner.h"
#include "app/runner_table.h"
#include "engine/files.h"
#include "support/test_session.h"

namespace {

const std::string kSource = ESCAPE_SOURCE_DIR;

// The first ```json block after the heading, or "" when there is none.
std::string json_block_after(const std::string& text, const std::string& heading) {
  const std::size_t at = text.find("\n" + heading + "\n");
  if (at == std::string::npos) return {};
  const std::string fence = "```json\n";
  const std::size_t start = text.find(fence, at);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find("\n```", start + fence.size());
  if (end == std::string::npos) return {};
  return text.substr(start + fence.size(), end - start - fence.size() + 1);
}

TEST(SceneFormatGuide, CompleteExampleChecksCleanAndPlays) {
  const std::optional<std::string> guide = engine::read_file(kSource + "/docs/scene-format.md");
  ASSERT_TRUE(guide);
  const std::string scene = json_block_after(*guide, "## A complete example");
  ASSERT_FALSE(scene.empty()) << "no json block under \"## A complete example\"";

  // An asset folder of the shipped pictures and sounds with the example as its
  // only scene.
  testing_support::TempFolder folder("escape-docs");
  const std::filesystem::path assets = std::filesystem::path(folder.path()) / "assets";
  std::filesystem::create_directories(assets / "scenes");
  for (const auto& entry : std::filesystem::directory_iterator(kSource + "/assets")) {
    if (entry.path().filename() != "scenes") {
      std::filesystem::create_directory_symlink(entry.path(), assets / entry.path().filename());
    }
  }
  const std::string file = (assets / "scenes" / "sample.json").string();
  ASSERT_TRUE(engine::write_file_atomic(file, scene));

  std::ostringstream report;
  EXPECT_EQ(app::check_scene(file, assets.string(), report), 0) << report.str();
  EXPECT_EQ(report.str().find("warning"), std::string::npos) << report.str();

  // What the guide says the example does.
  testing_support::TempFolder data("escape-docs-data");
  std::unique_ptr<app::AppSession> session = testing_support::launch_session(assets.string(), "sample", data.path());
  ASSERT_TRUE(session);
  std::ostringstream out;
  std::ostringstream err;
  app::Runner runner(*session, "guide", out, err);
  EXPECT_EQ(runner.run_text("click Canvas/Root/Room/LampSwitch\n"
                            "wait 0.5\n"
                            "expect shown Canvas/Root/Room/LampLight true\n"
                            "expect tint Canvas/Root/Room/LampLight 1 1 1 1\n"
                            "expect sound sfx08_switch 1\n"
                            "click Canvas/Root/Room/Key\n"
                            "expect parent Canvas/Bar/Key Canvas/Bar\n"
                            "click Canvas/CloseUp/Close\n"
                            "click Canvas/Bar/Key\n"
                            "expect active Canvas/Root/Room/DoorLock true\n"
                            "click Canvas/Root/Room/DoorLock\n"
                            "expect active Canvas/Root/Room/DoorOpen true\n"
                            "expect log-count error 0\n"),
            app::kExitOk)
      << err.str();
  EXPECT_EQ(err.str(), "");
}

// The first word of each row of the table under `heading` ("| `click PATH` |"
// gives "click"; "| `expect active ...` |" gives "active" when `skip` is "expect ").
std::set<std::string> table_words(const std::string& text, const std::string& heading, const std::string& skip) {
  std::set<std::string> words;
  const std::size_t at = text.find("\n" + heading + "\n");
  if (at == std::string::npos) return words;
  const std::size_t end = text.find("\n## ", at + 1);
  const std::string section = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  const std::regex row("\n\\| `" + skip + "([a-z-]+)");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), row); it != std::sregex_iterator(); ++it) {
    words.insert((*it)[1]);
  }
  return words;
}

template <class Table>
std::set<std::string> names_in(const Table& table) {
  const std::vector<std::string> names = app::script::names_of(table);
  return {names.begin(), names.end()};
}

TEST(ScriptingGuide, TablesNameEveryCommandAndExpectForm) {
  const std::optional<std::string> guide = engine::read_file(kSource + "/docs/scripting.md");
  ASSERT_TRUE(guide);
  EXPECT_EQ(table_words(*guide, "## Commands", ""), names_in(app::script::command_table()));
  EXPECT_EQ(table_words(*guide, "## Expectations", "expect "), names_in(app::script::expect_table()));
}

}  // namespace
