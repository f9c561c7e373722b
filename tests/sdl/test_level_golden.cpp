// The shipped level as the player sees it, against reference pictures: the four
// walls right after the story, three close-ups (the coffee machine, the cash
// register, the jukebox) and the hint card at its second tier, drawn by the screenshot path at 640 x 360;
// and in Chinese the title and two walls, at 1280 x 720 (its characters are
// read at the size a phone shows them: a missing glyph's box, a word that leaves
// its button). A missing or
// broken picture, a view that lets the room show through or a moved node changes
// far more pixels than the tolerance allows; the last test shows that a picture
// that draws nothing is caught. ESCAPE_UPDATE_GOLDEN=1 rewrites the references.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "sdl/image_compare.h"
#include "support/level_scripts.h"
#include "support/test_session.h"

namespace {

const char* kShippedAssets = ESCAPE_SOURCE_DIR "/assets";
const char* kGoldenDir = ESCAPE_SOURCE_DIR "/tests/fixtures/level/golden";

// As for the drawing's own goldens: glyph edges differ a little between font
// library versions.
constexpr int kChannelTolerance = 24;
constexpr double kAllowedShare = 0.004;

struct Shot {
  const char* name;
  const char* how;  // from the first wall, right after the story (or from the title)
  const char* language = "en";
  bool at_the_title = false;
  const char* screen = "640 360";
};

const Shot kShots[] = {
    {"wall0", ""},
    {"wall1", "click Canvas/Root/Nav/Right\n"},
    {"wall2", "click Canvas/Root/Nav/Right\nclick Canvas/Root/Nav/Right\n"},
    {"wall3", "click Canvas/Root/Nav/Left\n"},
    {"coffee", "click Canvas/Root/Walls/Wall0/CoffeeMachine\n"},
    {"register", "click Canvas/Root/Walls/Wall0/Register\n"},
    {"jukebox", "click Canvas/Root/Nav/Left\nclick Canvas/Root/Walls/Wall3/Jukebox\n"},
    {"hint", "click Canvas/Hint\nclick Canvas/HintCard/More\n"},
    {"zh_Hans_title", "", "zh-Hans", true, "1280 720"},
    {"zh_Hans_wall0", "", "zh-Hans", false, "1280 720"},
    {"zh_Hans_wall1", "click Canvas/Root/Nav/Right\n", "zh-Hans", false, "1280 720"},
};

// Plays into the room on `assets` and takes the shot; the screenshot's path.
std::string take(const std::string& assets, const Shot& shot, const std::string& folder) {
  testing_support::TempFolder data("level-golden");
  auto session = testing_support::launch_session(assets, "start", data.path());
  std::ostringstream out, err;
  app::Runner runner(*session, "golden", out, err);
  std::string script = "screen " + std::string(shot.screen) + "\n";
  if (std::string(shot.language) != "en") {
    // The player's choice applies from the next launch on.
    EXPECT_TRUE(session->engine().set_language(shot.language)) << shot.language;
    script += "relaunch\nframes 2\n";
  }
  if (!shot.at_the_title) script += ESCAPE_INTO_THE_ROOM;
  const std::string file = folder + "/" + shot.name + ".png";
  const int code = runner.run_text(script + shot.how + "frames 2\nscreenshot " + file + "\n");
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_EQ(session->engine().language(), shot.language);
  return file;
}

// How many pixels differ from the reference, and how many may.
struct Verdict {
  long differing = 0;
  long allowed = 0;
  std::string problem;
};

Verdict against_reference(const std::string& shot, const std::string& name) {
  Verdict v;
  const std::string golden = std::string(kGoldenDir) + "/" + name + ".png";
  sdl_testing::SurfacePtr expected = sdl_testing::load_rgba(golden);
  sdl_testing::SurfacePtr actual = sdl_testing::load_rgba(shot);
  if (!expected) v.problem = "no reference picture " + golden + " (make it with ESCAPE_UPDATE_GOLDEN=1)";
  if (!actual) v.problem = "the screenshot is not a readable PNG";
  if (!v.problem.empty()) return v;
  const sdl_testing::Difference d = sdl_testing::compare(*expected, *actual, kChannelTolerance);
  if (!d.same_size) {
    v.problem = "the screenshot's size differs from the reference";
    return v;
  }
  v.differing = d.differing;
  v.allowed = static_cast<long>(kAllowedShare * actual->w * actual->h);
  return v;
}

class LevelGolden : public ::testing::TestWithParam<Shot> {};

TEST_P(LevelGolden, MatchesTheReferencePicture) {
  const Shot& shot = GetParam();
  testing_support::TempFolder folder("level-golden-shots");
  const std::string file = take(kShippedAssets, shot, folder.path());
  if (std::getenv("ESCAPE_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(kGoldenDir);
    std::filesystem::copy_file(file, std::string(kGoldenDir) + "/" + shot.name + ".png",
                               std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote the reference of " << shot.name;
  }
  const Verdict v = against_reference(file, shot.name);
  ASSERT_TRUE(v.problem.empty()) << v.problem;
  if (v.differing > v.allowed) {
    const std::string kept = (std::filesystem::current_path() / (std::string(shot.name) + ".actual.png")).string();
    std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << v.differing << " pixels differ (at most " << v.allowed << " may); this frame is in " << kept;
  }
}

INSTANTIATE_TEST_SUITE_P(Shots, LevelGolden, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

// The check is worth something only if a missing picture fails it. A texture file
// that is not there stops the level from loading at all; one that draws nothing
// (here the coffee machine's, replaced by a transparent one) must fail the match.
TEST(LevelGoldenCheck, APictureThatDrawsNothingFailsTheComparison) {
  if (std::getenv("ESCAPE_UPDATE_GOLDEN")) GTEST_SKIP();
  testing_support::TempFolder copy("level-golden-assets");
  std::filesystem::copy(kShippedAssets, copy.path(), std::filesystem::copy_options::recursive);
  ASSERT_TRUE(std::filesystem::copy_file(copy.path() + "/textures/UI/no_target.png",
                                         copy.path() + "/textures/mate1/coffee_machine.png",
                                         std::filesystem::copy_options::overwrite_existing));
  testing_support::TempFolder folder("level-golden-shots");
  const std::string file = take(copy.path(), kShots[0], folder.path());
  const Verdict v = against_reference(file, kShots[0].name);
  ASSERT_TRUE(v.problem.empty()) << v.problem;
  EXPECT_GT(v.differing, v.allowed);
}

}  // namespace
