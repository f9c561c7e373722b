// A frame of the running engine as a PNG file, drawn without any window by the
// same renderer the window uses, on a software surface. Needs SDL2 and SDL2_image.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace sdl {

// Draws the engine's tree at the device's screen size and writes it to `file`
// (replacing it atomically). Text is laid out with the game's font for this
// drawing only. False, with `error` set to one line, when it cannot.
bool write_screenshot(engine::Engine& engine, const std::string& file, std::string* error);

}  // namespace sdl
