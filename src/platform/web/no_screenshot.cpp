// The runner's screenshot command in a build without the window's renderer.
#include "platform/sdl/screenshot.h"

namespace sdl {

bool write_screenshot(engine::Engine&, const std::string&, std::string* error) {
  if (error) *error = "this build has no renderer to draw with (screenshots need the window build)";
  return false;
}

}  // namespace sdl
