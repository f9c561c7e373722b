// Screenshots without a display: the file, its size, what it leaves behind for
// the run that asked for it, and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/elements.h"
#include "engine/node.h"
#include "platform/sdl/screenshot.h"
#include "sdl/image_compare.h"
#include "support/test_engine.h"

namespace {

const char* kSdlAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/sdl/assets";

TEST(Screenshot, WritesAPngOfTheDeviceScreenAndLeavesTextLayoutAsItWas) {
  TestEngine t(kSdlAssets);
  t.device.set_screen_size({320.0f, 180.0f});
  auto label = engine::Node::create("Label");
  auto* text = label->add<engine::Text>();
  text->text = "WWW";
  text->font_size = 10.0f;
  t.engine->tree().add_root(std::move(label));
  const float headless_width = text->build_geometry()[1].position.x -
                               text->build_geometry()[0].position.x;

  const std::string file = t.data_dir + "/shot.png";
  std::string error;
  ASSERT_TRUE(sdl::write_screenshot(*t.engine, file, &error)) << error;
  sdl_testing::SurfacePtr shot = sdl_testing::load_rgba(file);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 320);
  EXPECT_EQ(shot->h, 180);
  int beside = 0;  // no temporary file is left next to it
  for (const auto& entry : std::filesystem::directory_iterator(t.data_dir)) {
    if (entry.path().filename().string().find("shot") != std::string::npos) ++beside;
  }
  EXPECT_EQ(beside, 1);

  // The drawing used the font's widths; the run goes on with the headless ones.
  const std::vector<engine::TextVertex> after = text->build_geometry();
  EXPECT_FLOAT_EQ(after[1].position.x - after[0].position.x, headless_width);
}

TEST(Screenshot, FailsWithOneLineWhenItCannotWriteOrDraw) {
  TestEngine t(kSdlAssets);
  std::string error;
  EXPECT_FALSE(sdl::write_screenshot(*t.engine, t.data_dir + "/no/such/folder/shot.png", &error));
  EXPECT_NE(error.find("shot.png"), std::string::npos) << error;

  t.device.set_screen_size({0.0f, 100.0f});
  error.clear();
  EXPECT_FALSE(sdl::write_screenshot(*t.engine, t.data_dir + "/shot.png", &error));
  EXPECT_NE(error.find("0x100"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
