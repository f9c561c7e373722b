// The app's foreground state from SDL's window and mobile life-cycle events:
// minimised, focus lost or in the background means paused. Needs SDL2.
#pragma once

#include <SDL_events.h>

#include <optional>

namespace sdl {

class AppState {
 public:
  // The new paused state when this event changes it; nothing otherwise, so the
  // engine hears each pause and each resume once.
  std::optional<bool> on_event(const SDL_Event& event);

  bool paused() const { return minimised_ || unfocused_ || background_; }
  // Nothing can be seen: no frames need drawing.
  bool hidden() const { return minimised_ || background_; }

 private:
  bool minimised_ = false;
  bool unfocused_ = false;
  bool background_ = false;
};

}  // namespace sdl
