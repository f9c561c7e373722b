// One item record that no save writes (the place stored as text, or as a number
// too large for an integer; another record of the wrong kind) costs that record,
// or that item's place, and nothing else: the rest of the save comes back. Needs
// the app session, the runner and the shipped level.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/app_session.h"
#include "app/runner.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "level/level_play.h"
#include "support/test_session.h"

namespace {

void run(app::AppSession& session, const std::string& text) {
  std::ostringstream out, err;
  app::Runner runner(session, "play", out, err);
  ASSERT_EQ(runner.run_text(text), 0) << err.str();
}

std::vector<std::string> error_lines(const app::AppSession& session) {
  std::vector<std::string> lines;
  for (const auto& line : session.log_lines()) {
    if (line.level == engine::Log::Level::kError) lines.push_back(line.text);
  }
  return lines;
}

// The drawer open, the screwdriver (item 0) in the bar and the vent open with it.
constexpr const char* kMidGame =
    "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"
    "click Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nwait 1.2\n"
    "click Canvas/Root/Nav/Right\nclick Canvas/Root/Nav/Right\n"
    "click Canvas/Root/Walls/Wall2/LampSwitch\n"
    "click Canvas/Root/Walls/Wall2/DrawerClosed\n"
    "click Canvas/Root/Views/DrawerView/Arrow0\nclick Canvas/Root/Views/DrawerView/Arrow0\n"
    "click Canvas/Root/Views/DrawerView/Arrow1\nclick Canvas/Root/Views/DrawerView/Arrow2\n"
    "click Canvas/Root/Views/DrawerView/Arrow2\nclick Canvas/Root/Views/DrawerView/Arrow2\nwait 0.8\n"
    "click Canvas/Root/Walls/Wall2/Screwdriver\nframes 1\nclick Canvas/CloseUp/Close\n"
    "expect key save0 1\n";

TEST(BadItemRecord, CostsThatRecordOrThatItemsPlaceAndTheRestOfTheSaveApplies) {
  const struct {
    const char* label;
    const char* sql;
    const char* key;
    bool item_starts_new;
  } cases[] = {
      {"place as text", "UPDATE prefs SET kind = 1, int_value = NULL, text_value = '1' WHERE key = 'save0'",
       "save0", true},
      {"place as 2^40", "UPDATE prefs SET int_value = 1099511627776 WHERE key = 'save0'", "save0", true},
      {"flag as text", "UPDATE prefs SET kind = 1, int_value = NULL, text_value = 'yes' WHERE key = 'butto0'",
       "butto0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::TempFolder folder("escape-bad-record");
    auto session = testing_support::launch_session(level_play::kAssets, "start", folder.path());
    run(*session, kMidGame);
    session->quit();
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((folder.path() + "/prefs.sqlite").c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      EXPECT_EQ(sqlite3_changes(db), 1);
      sqlite3_close(db);
    }
    auto next = testing_support::launch_session(level_play::kAssets, "start", folder.path());
    run(*next, "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
               "expect active Canvas/Root/Walls/Wall2/LampLight true\n"
               "expect active Canvas/Root/Walls/Wall2/DrawerOpen true\n");
    const std::vector<std::string> errors = error_lines(*next);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::string("record ") + c.key + " "), std::string::npos) << errors[0];
    if (c.item_starts_new) {
      // Back in the drawer it came from, to be picked up again.
      run(*next, "expect key save0 0\nexpect shown Canvas/Root/Walls/Wall2/Screwdriver true\n"
                 "click Canvas/Root/Walls/Wall2/Screwdriver\nframes 1\nclick Canvas/CloseUp/Close\n"
                 "expect key save0 1\n");
    } else {
      run(*next, std::string("expect key save0 1\nexpect no-key ") + c.key + "\n");
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
    }
  }
}

// A snapshot that does not fit the level, in a copy that does not save (another
// copy holds the folder): the level starts as new, and the line says the archive
// was left in place, since nothing in the folder was moved.
TEST(BadItemRecord, ASnapshotThatDoesNotFitIsNotSetAsideByACopyThatDoesNotSave) {
  testing_support::TempFolder folder("escape-misfit");
  {
    auto session = testing_support::launch_session(level_play::kAssets, "start", folder.path());
    run(*session, kMidGame);
  }
  {
    // A place that is a valid record, but not the one the snapshot was taken with.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() + "/prefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET int_value = 0 WHERE key = 'save0'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  engine::Prefs other_copy;  // holds the folder, as a copy of the game started first would
  ASSERT_TRUE(other_copy.open(folder.path() + "/prefs.sqlite"));
  const std::string archive = engine::read_file(folder.path() + "/ArchiveFile.Json").value_or("");
  auto next = testing_support::launch_session(level_play::kAssets, "start", folder.path());
  run(*next, "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
             "expect active Canvas/Root/Walls/Wall2/DrawerOpen false\n");
  bool said = false;
  for (const std::string& line : error_lines(*next)) {
    if (line.find("is not applied") == std::string::npos) continue;
    said = true;
    EXPECT_NE(line.find("left in place"), std::string::npos) << line;
    EXPECT_EQ(line.find("kept as"), std::string::npos) << line;
  }
  EXPECT_TRUE(said);
  EXPECT_EQ(engine::read_file(folder.path() + "/ArchiveFile.Json").value_or(""), archive);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
  }
}

}  // namespace
