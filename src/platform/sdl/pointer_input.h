// Mouse and touch events from SDL turned into the engine's pointer presses and
// releases, in drawable pixels. Only the primary pointer counts. Needs SDL2.
#pragma once

#include <SDL_events.h>

#include <optional>

#include "engine/input.h"
#include "engine/math.h"

namespace sdl {

class PointerInput {
 public:
  // `window` is the window's size in screen coordinates, `drawable` its size in
  // pixels (they differ on high-density displays).
  void set_sizes(engine::Vec2 window, engine::Vec2 drawable) {
    window_ = window;
    drawable_ = drawable;
  }

  // The pointer event an SDL event stands for, if any: the left mouse button,
  // or the first finger down until it lifts. Mouse events that SDL synthesises
  // from touches are ignored, so a tap is not counted twice.
  std::optional<engine::PointerEvent> translate(const SDL_Event& event);

 private:
  engine::Vec2 from_window(float x, float y) const;
  engine::Vec2 window_{1.0f, 1.0f};
  engine::Vec2 drawable_{1.0f, 1.0f};
  bool finger_down_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace sdl
