// Screenshots without a display: a software renderer over a plain surface runs
// the window's drawing code, and the PNG is encoded in memory so the file is
// written the project's one atomic way.
#include "platform/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "engine/engine.h"
#include "engine/files.h"
#include "platform/sdl/font.h"
#include "platform/sdl/png_buffer.h"
#include "platform/sdl/sdl_renderer.h"

namespace sdl {

namespace {

void set_error(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

bool write_screenshot(engine::Engine& engine, const std::string& file, std::string* error) {
  const engine::Vec2 screen = engine.device().screen_size();
  const int w = static_cast<int>(screen.x);
  const int h = static_cast<int>(screen.y);
  // Checked after the casts drop fractions, so a width of 0.5 is refused as 0. At 4 bytes a pixel,
  // the upper bound limits the surface to 1 GiB.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    set_error(error, "cannot draw a " + std::to_string(w) + "x" + std::to_string(h) + " screen");
    return false;
  }
  // Declared before `target` so that it is destroyed after it: the software renderer draws
  // straight into these pixels.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
  if (!surface) {
    set_error(error, std::string("cannot make a drawing surface: ") + SDL_GetError());
    return false;
  }
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target(
      SDL_CreateSoftwareRenderer(surface.get()), &SDL_DestroyRenderer);
  if (!target) {
    set_error(error, std::string("cannot make a software renderer: ") + SDL_GetError());
    return false;
  }
  {
    // With no usable font this is null and already logged, which does not fail the screenshot. The
    // scope ends `renderer` before `target`, whose raw pointer it was given.
    std::shared_ptr<FontFace> face = FontFace::open(find_font_files(engine.resources().asset_dir()));
    SdlRenderer renderer(target.get(), face);
    renderer.draw(engine.tree(), screen);
    // SDL may hold draw calls in a queue; presenting flushes them into the surface, which
    // encode_png then reads.
    SDL_RenderPresent(target.get());
  }
  std::string png;
  if (!encode_png(surface.get(), png, error)) return false;
  // Kept apart from `error`, which may be null, so that the message can name the file first.
  std::string write_error;
  if (!engine::write_file_atomic(file, png, &write_error)) {
    set_error(error, "cannot write " + file + ": " + write_error);
    return false;
  }
  return true;
}

}  // namespace sdl
