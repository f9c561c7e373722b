// Every text of the shipped scenes reads at 1280 x 720: its glyphs come out at
// least 14 px tall there, measured as the renderer sizes them (font size times the
// pixels per unit along the text's up axis, through every parent's scale and the
// canvases' screen fit). Hidden texts count too: panels, hints and signs show later.
// Needs the test engine and the shipped assets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "engine/camera.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "game/classes.h"

namespace {

constexpr float kMinPixels = 14.0f;
const engine::Vec2 kScreen{1280.0f, 720.0f};

// The on-screen height of the text's font size on this screen.
float text_pixels(const engine::Node& node, const engine::Text& text, const engine::Vec3& camera) {
  const engine::Vec2 o = engine::Camera::world_to_screen(node.to_world({0.0f, 0.0f, 0.0f}), kScreen, camera);
  const engine::Vec2 up = engine::Camera::world_to_screen(node.to_world({0.0f, 1.0f, 0.0f}), kScreen, camera);
  return text.font_size * std::hypot(up.x - o.x, up.y - o.y);
}

void collect_small(const engine::Node& node, const std::string& scene, const engine::Vec3& camera,
                   int& texts, std::vector<std::string>& small) {
  if (const auto* text = node.get<engine::Text>()) {
    ++texts;
    const float px = text_pixels(node, *text, camera);
    if (!(px >= kMinPixels)) {
      char size[32];
      std::snprintf(size, sizeof size, "%.1f px", static_cast<double>(px));
      small.push_back(scene + ": " + node.path() + " \"" + text->text.get() + "\" is " + size);
    }
  }
  for (const auto& child : node.children()) collect_small(*child, scene, camera, texts, small);
}

TEST(LevelTextSizes, EveryTextOfTheShippedScenesIsAtLeast14PxTallAt1280x720) {
  game::register_game_classes();
  for (const char* scene : {"start", "level", "setting"}) {
    SCOPED_TRACE(scene);
    TestEngine te(ESCAPE_SOURCE_DIR "/assets");
    te.device.set_screen_size(kScreen);
    ASSERT_TRUE(te.engine->start(scene));
    // Long enough for the canvases to fit the screen and the opening fades to settle.
    te.run_for(2.0);
    int texts = 0;
    std::vector<std::string> small;
    for (const auto& root : te.engine->tree().roots()) {
      collect_small(*root, scene, te.engine->camera().position, texts, small);
    }
    EXPECT_GT(texts, 0) << "no texts found: the walk is not reaching the scene";
    std::string report;
    for (const std::string& line : small) report += "\n  " + line;
    EXPECT_TRUE(small.empty()) << "text under " << kMinPixels << " px at 1280 x 720:" << report;
  }
}

}  // namespace
