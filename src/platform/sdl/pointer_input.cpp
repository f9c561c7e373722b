// Pointer translation: mouse coordinates are in window units and are scaled to
// the drawable; touch coordinates are fractions of the drawable.
#include "platform/sdl/pointer_input.h"

#include <SDL_touch.h>

namespace sdl {

// Scales each axis by its own ratio: with an 800-wide window and a 1600-wide drawable, x 100
// becomes 200. A zero or negative window size falls back to a ratio of 1, which avoids dividing by
// zero.
engine::Vec2 PointerInput::from_window(float x, float y) const {
  const float sx = window_.x > 0.0f ? drawable_.x / window_.x : 1.0f;
  const float sy = window_.y > 0.0f ? drawable_.y / window_.y : 1.0f;
  return {x * sx, y * sy};
}

std::optional<engine::PointerEvent> PointerInput::translate(const SDL_Event& event) {
  using Kind = engine::PointerEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return std::nullopt;
      const Kind kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::kDown : Kind::kUp;
      return engine::PointerEvent{kind, from_window(static_cast<float>(b.x),
                                                    static_cast<float>(b.y))};
    }
    case SDL_FINGERDOWN: {
      // The flag holds until the same finger lifts, so later fingers produce no press.
      if (finger_down_) return std::nullopt;  // a second finger
      finger_down_ = true;
      finger_ = event.tfinger.fingerId;
      // Touch needs no window ratio: x 0.5 on a 1920-wide drawable is 960.
      return engine::PointerEvent{
          Kind::kDown, {event.tfinger.x * drawable_.x, event.tfinger.y * drawable_.y}};
    }
    case SDL_FINGERUP: {
      // Another finger lifting leaves the tracked press in place; only the matching id ends it.
      if (!finger_down_ || event.tfinger.fingerId != finger_) return std::nullopt;
      finger_down_ = false;
      return engine::PointerEvent{
          Kind::kUp, {event.tfinger.x * drawable_.x, event.tfinger.y * drawable_.y}};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace sdl
