// The main camera: orthographic, 10 world units from the bottom of the screen
// to the top, centred on the world origin. Screen pixels have their origin at
// the top-left corner, y down.
#pragma once

#include "engine/math.h"

namespace engine {

struct Camera {
  static constexpr float kViewHeight = 10.0f;
  Vec3 position;  // what the screen centre looks at

  static Vec2 world_to_screen(const Vec3& world, const Vec2& screen, const Vec3& cam = {});
  static Vec3 screen_to_world(const Vec2& pixel, const Vec2& screen, const Vec3& cam = {});
};

}  // namespace engine
