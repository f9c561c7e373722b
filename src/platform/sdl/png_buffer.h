// PNG images to and from memory, for screenshots and the image tests.
// Needs SDL2 and SDL2_image.
#pragma once

#include <string>

struct SDL_Surface;

namespace sdl {

// Encodes the surface as a PNG into `out`. False, with `error` set, on failure.
bool encode_png(SDL_Surface* surface, std::string& out, std::string* error);

}  // namespace sdl
