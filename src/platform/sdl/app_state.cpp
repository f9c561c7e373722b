// Pause and resume from SDL events. A phone sends its background events, a
// desktop its window events; either way the engine's pause is the union of them.
#include "platform/sdl/app_state.h"

namespace sdl {

std::optional<bool> AppState::on_event(const SDL_Event& event) {
  const bool before = paused();
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          unfocused_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          unfocused_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      break;
    default:
      break;
  }
  if (paused() == before) return std::nullopt;
  return paused();
}

}  // namespace sdl
