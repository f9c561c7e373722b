// The program finds the game's own files from any working folder: beside the
// executable, under its installed prefix, or in the source tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_files.h"
#include "engine/files.h"
#include "support/test_session.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

TEST(GameFiles, TheFirstRootThatHoldsTheFileWins) {
  testing_support::TempFolder folder("escape-game-files");
  const std::string beside = folder.path() + "/bin";
  const std::string prefix = folder.path() + "/share/escape";
  const std::string source = folder.path() + "/src";
  for (const std::string& dir : {beside, prefix, source}) ASSERT_TRUE(engine::make_dirs(dir));
  ASSERT_TRUE(engine::make_dirs(prefix + "/assets"));
  ASSERT_TRUE(engine::make_dirs(source + "/assets"));
  ASSERT_TRUE(engine::write_file_atomic(source + "/docs.script", "log ok\n"));
  const std::vector<std::string> roots = {beside, prefix, source};

  struct Case {
    const char* relative;
    std::string found;
  };
  for (const Case& c : {Case{"assets", prefix + "/assets"},    // the installed copy first
                        Case{"docs.script", source + "/docs.script"},  // only the source has it
                        Case{"nowhere", "nowhere"}}) {         // left to the working folder
    EXPECT_EQ(app::find_game_file(c.relative, roots), c.found) << c.relative;
  }
  // This program's own roots reach the source tree it was built from.
  EXPECT_TRUE(fs::exists(app::find_game_file("docs/solution.script", app::game_file_roots())));
}

TEST(GameFiles, TheProgramPlaysTheShippedLevelFromAnotherFolder) {
  testing_support::TempFolder folder("escape-elsewhere");
  ASSERT_TRUE(engine::write_file_atomic(folder.path() + "/t.script", "frames 2\nlog started\n"));
  // No --assets: the shipped ones, though the working folder has none.
  const std::string command = "cd " + folder.path() + " && " + ESCAPE_BINARY +
                              " --headless --script t.script --data-dir data 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("started"), std::string::npos) << output;
}
