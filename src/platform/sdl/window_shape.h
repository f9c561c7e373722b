// Notices a window too small or too oddly shaped to show the game well, and
// says so once in the log; the game goes on drawing what it can.
#pragma once

#include <string>

#include "engine/math.h"

namespace sdl {

class WindowShape {
 public:
  static constexpr float kMinPixels = 120.0f;
  static constexpr float kMaxRatio = 4.0f;  // width to height, either way

  enum class Problem { kNone, kTooSmall, kExtremeRatio };
  static Problem problem(engine::Vec2 pixels);
  // Logs a line when the size turns bad (or bad in another way), and again only
  // after it was fine in between: dragging a small window's edge logs once.
  // Returns the line logged, or "".
  std::string check(engine::Vec2 pixels);

 private:
  Problem last_ = Problem::kNone;
};

}  // namespace sdl
