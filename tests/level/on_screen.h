// Where the shipped scenes' nodes lie on a reference phone's screen, as the
// renderer and the hit test place them: the phones the screens are laid out
// for, a node's rect in screen pixels, and the scenes started and settled at a
// phone's size. Shared by the checks of touch sizes and of lettering.
#pragma once

#include <algorithm>
#include <cmath>

#include "../support/test_engine.h"
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/node.h"

namespace on_screen {

// A reference phone held sideways.
struct Phone {
  const char* name;
  engine::Vec2 screen;  // px, held sideways
  float px_per_dp;      // dpi / 160
  float min_hit_dp;     // the smallest hit area there
  bool checks_text;     // texts are held to kMinTextSp there
};
// The 6.1-inch phone first: texts and lettering are measured on it.
inline const Phone kPhones[] = {
    {"6.1-inch phone 2340 x 1080 @ 420 dpi", {2340.0f, 1080.0f}, 420.0f / 160.0f, 48.0f, true},
    {"small phone 1920 x 1080 @ 480 dpi", {1920.0f, 1080.0f}, 480.0f / 160.0f, 40.0f, false},
};
inline constexpr float kMinTextSp = 14.0f;

struct Rect {
  float x0, y0, x1, y1;  // screen px
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
  bool overlaps(const Rect& o) const {
    constexpr float e = 0.5f;  // touching edges are no overlap
    return x0 + e < o.x1 && o.x0 + e < x1 && y0 + e < o.y1 && o.y0 + e < y1;
  }
  bool covers(const Rect& o) const {
    constexpr float e = 0.5f;
    return x0 <= o.x0 + e && y0 <= o.y0 + e && x1 + e >= o.x1 && y1 + e >= o.y1;
  }
  Rect intersection(const Rect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

struct Measure {
  engine::Vec2 screen;
  engine::Vec3 camera;
  // Pixels per local unit along the node's x and y axes.
  engine::Vec2 px_per_unit(const engine::Node& n) const {
    const engine::Vec2 o = to_px(n, {0, 0, 0});
    const engine::Vec2 x = to_px(n, {1, 0, 0});
    const engine::Vec2 y = to_px(n, {0, 1, 0});
    return {std::hypot(x.x - o.x, x.y - o.y), std::hypot(y.x - o.x, y.y - o.y)};
  }
  engine::Vec2 to_px(const engine::Node& n, const engine::Vec3& p) const {
    return engine::Camera::world_to_screen(n.to_world(p), screen, camera);
  }
  Rect rect(const engine::Node& n, engine::Vec2 size) const {
    const engine::Vec2 c = to_px(n, {0, 0, 0});
    const engine::Vec2 k = px_per_unit(n);
    const float hw = std::abs(size.x) * k.x * 0.5f, hh = std::abs(size.y) * k.y * 0.5f;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
  }
};

// Starts `scene` of the shipped assets at `screen` and lets it settle: long
// enough for the canvases to fit the screen and the opening fades to end.
inline bool start_settled(TestEngine& te, const char* scene, engine::Vec2 screen) {
  te.device.set_screen_size(screen);
  if (!te.engine->start(scene)) return false;
  te.run_for(2.0);
  return true;
}

}  // namespace on_screen
