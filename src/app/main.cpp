// The `escape` program: play in a window, play a script in it, run a script
// headless, or check a scene file. Needs the app and its window modes.
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/program.h"
#include "app/window_game.h"
#include "platform/sdl/screenshot.h"

int main(int argc, char** argv) {
  app::WindowModes window;
  window.play = app::run_window;
  window.autoplay = app::run_autoplay;
  window.screenshot = sdl::write_screenshot;
  return app::run_program(std::vector<std::string>(argv + 1, argv + argc), window);
}
