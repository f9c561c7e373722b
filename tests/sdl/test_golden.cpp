// The drawing as a whole against reference pictures: a small scene with a tinted,
// rotated, stretched image, a letter-spaced two-line text and a UI root that
// shrinks on a 4:3 screen, drawn by the screenshot path at 16:9 and at 4:3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/classes.h"
#include "platform/sdl/screenshot.h"
#include "sdl/image_compare.h"
#include "support/test_engine.h"

namespace {

const char* kSdlAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/sdl/assets";
const char* kGoldenDir = ESCAPE_SOURCE_DIR "/tests/fixtures/sdl/golden";

// Anti-aliased glyph edges differ a little between font library versions: a
// pixel counts as different past this channel difference, and a frame passes
// with at most this share of different pixels. A wrong rotation, tint, spacing
// or scale changes far more than that.
constexpr int kChannelTolerance = 24;
constexpr double kAllowedShare = 0.004;

struct GoldenCase {
  const char* name;
  engine::Vec2 screen;
};

class GoldenFrame : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFrame, MatchesTheReferencePicture) {
  const GoldenCase& c = GetParam();
  game::register_game_classes();
  TestEngine t(kSdlAssets);
  t.device.set_screen_size(c.screen);
  ASSERT_TRUE(t.engine->start("frame"));
  t.step();  // the UI root and its scaling behaviour follow this screen

  const std::string shot = t.data_dir + "/frame.png";
  std::string error;
  ASSERT_TRUE(sdl::write_screenshot(*t.engine, shot, &error)) << error;

  const std::string golden = std::string(kGoldenDir) + "/frame_" + c.name + ".png";
  if (std::getenv("ESCAPE_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(kGoldenDir);
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << golden;
  }

  sdl_testing::SurfacePtr expected = sdl_testing::load_rgba(golden);
  sdl_testing::SurfacePtr actual = sdl_testing::load_rgba(shot);
  ASSERT_TRUE(expected) << "no golden picture " << golden
                        << " (make it with ESCAPE_UPDATE_GOLDEN=1)";
  ASSERT_TRUE(actual) << "the screenshot is not a readable PNG";
  ASSERT_EQ(actual->w, static_cast<int>(c.screen.x));
  ASSERT_EQ(actual->h, static_cast<int>(c.screen.y));

  const sdl_testing::Difference d = sdl_testing::compare(*expected, *actual, kChannelTolerance);
  ASSERT_TRUE(d.same_size);
  const long allowed = static_cast<long>(kAllowedShare * actual->w * actual->h);
  if (d.differing > allowed) {
    const std::string kept = (std::filesystem::current_path() /
                              ("frame_" + std::string(c.name) + ".actual.png")).string();
    std::filesystem::copy_file(shot, kept, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << d.differing << " pixels differ (at most " << allowed
                  << " may), the first at (" << d.first_x << ", " << d.first_y
                  << "), worst channel difference " << d.worst << "; this frame is in " << kept;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenFrame,
                         ::testing::Values(GoldenCase{"16x9", {640.0f, 360.0f}},
                                           GoldenCase{"4x3", {480.0f, 360.0f}}),
                         [](const auto& info) { return std::string("ratio_") + info.param.name; });

}  // namespace
