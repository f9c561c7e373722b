// The window's real-time clock on SDL's performance counter, which is monotonic,
// so game time never runs backwards when the wall clock is changed.
#include "platform/sdl/sdl_clock.h"

#include <SDL.h>

namespace sdl {

SdlClock::SdlClock()
    : start_(SDL_GetPerformanceCounter()),
      ticks_per_second_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double SdlClock::now() {
  return static_cast<double>(SDL_GetPerformanceCounter() - start_) / ticks_per_second_;
}

}  // namespace sdl
