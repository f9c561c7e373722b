// The main camera's mapping between world units and screen pixels: 10 units
// from the bottom of the screen to the top, pixels from the top-left, y down.
#include "engine/camera.h"

namespace engine {

Vec2 Camera::world_to_screen(const Vec3& world, const Vec2& screen, const Vec3& cam) {
  const float ppu = screen.y / kViewHeight;
  return {screen.x * 0.5f + (world.x - cam.x) * ppu, screen.y * 0.5f - (world.y - cam.y) * ppu};
}

Vec3 Camera::screen_to_world(const Vec2& pixel, const Vec2& screen, const Vec3& cam) {
  if (screen.y <= 0.0f) return cam;
  const float upp = kViewHeight / screen.y;
  return {cam.x + (pixel.x - screen.x * 0.5f) * upp, cam.y + (screen.y * 0.5f - pixel.y) * upp,
          0.0f};
}

}  // namespace engine
