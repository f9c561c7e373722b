// Window size checks: one clear line per bad shape instead of one per frame.
#include "platform/sdl/window_shape.h"

#include "engine/log.h"

namespace sdl {

namespace {

std::string size_text(engine::Vec2 p) {
  return std::to_string(static_cast<int>(p.x)) + "x" + std::to_string(static_cast<int>(p.y));
}

}  // namespace

WindowShape::Problem WindowShape::problem(engine::Vec2 p) {
  if (p.x < kMinPixels || p.y < kMinPixels) return Problem::kTooSmall;
  // Strict comparisons, so 1200x300, exactly 4 to 1, still passes and 1201x300 does not. The size
  // test comes first: 1000x100 counts as too small, not extreme.
  if (p.x > p.y * kMaxRatio || p.y > p.x * kMaxRatio) return Problem::kExtremeRatio;
  return Problem::kNone;
}

std::string WindowShape::check(engine::Vec2 pixels) {
  const Problem now = problem(pixels);
  const bool changed = now != last_;
  // Stored before the early return, so a good size rearms the message. Going straight from too
  // small to extreme logs as well, since the two values differ.
  last_ = now;
  if (!changed || now == Problem::kNone) return {};
  std::string line = "window: " + size_text(pixels);
  if (now == Problem::kTooSmall) {
    line += " pixels is too small to show the game well; drawing it anyway";
  } else {
    line += " is an extreme shape; the scene is drawn 10 units high and may be cut at the sides";
  }
  engine::log_info(line);
  return line;
}

}  // namespace sdl
