// The autoplay's pointer as the renderer draws it on a software surface: a ring
// at its pixel over the scene and over a full-screen card, filled while pressed,
// and a frame redrawn whenever it moves or goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/elements.h"
#include "engine/node.h"
#include "sdl/software_target.h"
#include "support/test_engine.h"

namespace {

using sdl_testing::Rgba;
using sdl_testing::SoftwareTarget;

// Puts a plain red scene on a software surface and reads single pixels back to check the pointer's
// mark. The fixture gives engine and surface the same pixel size, so pointer positions and pixel
// reads share coordinates. Each test changes the renderer's state, draws, then looks at the
// result; one renderer serves the whole test, so its cases run in order.
const char* kSdlAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/sdl/assets";

// 200 x 100 pixels; the ring's radius is 8 pixels at this height (its least).
constexpr int kW = 200;
constexpr int kH = 100;

// Allows 3 steps a channel, so a red of 217 to 223 matches 220; alpha is not compared.
bool near(const Rgba& p, int r, int g, int b) {
  return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}
bool is_red(const Rgba& p) { return near(p, 220, 30, 30); }
bool is_white(const Rgba& p) { return near(p, 255, 255, 255); }

class PointerTest : public ::testing::Test {
 protected:
  PointerTest() : t(kSdlAssets), target(kW, kH) {
    t.device.set_screen_size({kW, kH});
    auto node = engine::Node::create("Backdrop");
    node->size = {20.0f, 10.0f};  // the whole screen
    node->add<engine::Image>()->texture = t.engine->resources().texture("mate1/red");
    t.engine->tree().add_root(std::move(node));
  }
  TestEngine t;
  // Declared after the engine, so it is destroyed first, while the engine still exists.
  SoftwareTarget target;
};

TEST_F(PointerTest, ARingAtItsPixelOverEverythingFilledWhilePressed) {
  struct Case {
    const char* what;
    bool card;
    bool pressed;
  };
  const std::vector<Case> cases = {
      {"over the scene", false, false},
      {"pressed", false, true},
      {"over a card", true, false},
  };
  for (const Case& c : cases) {
    // Card and pointer are both set for each case, so that nothing carries over, such as the press
    // from the case before.
    target.renderer->set_full_screen_card(c.card ? t.engine->resources().texture("mate1/green") : nullptr);
    target.renderer->set_pointer(engine::Vec2{60.0f, 50.0f}, c.pressed);
    target.draw(*t.engine);
    // 67 is 7 pixels right of the pointer's 60, just inside the radius of 8, so the read lands on
    // the ring.
    EXPECT_TRUE(is_white(target.at(67, 50))) << c.what << ": the ring right of the pixel";
    EXPECT_TRUE(is_white(target.at(60, 43))) << c.what << ": the ring above it";
    const Rgba centre = target.at(60, 50);
    const Rgba away = target.at(85, 50);
    if (c.pressed) {
      EXPECT_TRUE(is_white(centre)) << c.what;
    } else if (c.card) {
      EXPECT_TRUE(near(centre, 30, 200, 60)) << c.what << ": the card shows through the ring";
    } else {
      EXPECT_TRUE(is_red(centre)) << c.what << ": the scene shows through the ring";
    }
    EXPECT_FALSE(is_white(away)) << c.what << ": nothing is drawn away from the ring";
  }
}

TEST_F(PointerTest, AMovedOrRemovedPointerRedrawsTheFrame) {
  struct Step {
    const char* what;
    std::function<void()> change;
    bool drawn;
  };
  sdl::SdlRenderer& r = *target.renderer;
  // The steps build on each other. Pressing keeps the position (61, 50), so the press alone has to
  // cause that redraw.
  const std::vector<Step> steps = {
      {"first frame", [] {}, true},
      {"no pointer yet", [] {}, false},
      {"pointer shown", [&r] { r.set_pointer(engine::Vec2{60.0f, 50.0f}); }, true},
      {"pointer still", [] {}, false},
      {"pointer moved", [&r] { r.set_pointer(engine::Vec2{61.0f, 50.0f}); }, true},
      {"pointer pressed", [&r] { r.set_pointer(engine::Vec2{61.0f, 50.0f}, true); }, true},
      {"pointer gone", [&r] { r.set_pointer(std::nullopt); }, true},
  };
  for (const Step& s : steps) {
    s.change();
    target.draw(*t.engine);
    EXPECT_EQ(r.drew_last_frame(), s.drawn) << s.what;
  }
  // The pointer last stood at x 61, so 68 is where its ring was; red there means the backdrop was
  // painted again.
  EXPECT_TRUE(is_red(target.at(68, 50))) << "the ring is gone with the pointer";
}

}  // namespace
