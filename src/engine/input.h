// Pointer input as the back end reports it; the engine turns a press and a
// release over the same button into a click.
#pragma once

#include <vector>

#include "engine/math.h"

namespace engine {

struct PointerEvent {
  enum class Kind { kDown, kUp };
  Kind kind = Kind::kDown;
  Vec2 position;  // screen pixels, origin top-left
};

class Input {
 public:
  void push(const PointerEvent& event) { queue_.push_back(event); }
  // True when the primary pointer went down during the current frame.
  bool pointer_down_this_frame() const { return down_this_frame_; }
  Vec2 pointer_position() const { return position_; }

  // Engine: takes the queued events at the start of a frame.
  std::vector<PointerEvent> take_events();
  void begin_frame() { down_this_frame_ = false; }
  void note(const PointerEvent& e) {
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::kDown) down_this_frame_ = true;
  }

 private:
  std::vector<PointerEvent> queue_;
  bool down_this_frame_ = false;
  Vec2 position_;
};

}  // namespace engine
