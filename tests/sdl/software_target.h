// A software drawing target for the renderer tests: a small RGBA surface with an
// SDL renderer over it, and pixel reads. Needs SDL2 and the SDL renderer.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/engine.h"
#include "platform/sdl/font.h"
#include "platform/sdl/sdl_renderer.h"
#include "sdl/image_compare.h"

namespace sdl_testing {

struct SoftwareTarget {
  SoftwareTarget(int w, int h, std::shared_ptr<sdl::FontFace> font = nullptr)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32),
                &SDL_FreeSurface),
        target(SDL_CreateSoftwareRenderer(surface.get()), &SDL_DestroyRenderer),
        renderer(std::make_unique<sdl::SdlRenderer>(target.get(), std::move(font))) {}

  void draw(engine::Engine& engine) {
    renderer->draw(engine.tree(), {static_cast<float>(surface->w), static_cast<float>(surface->h)});
    SDL_RenderPresent(target.get());
  }
  Rgba at(int x, int y) const { return pixel_at(*surface, x, y); }

  // Columns and rows holding any pixel brighter than `level` in red: the ink of
  // white text on black. Empty box (right < left) when there is none.
  struct Box {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    int width() const { return right - left + 1; }
  };
  Box ink(int level = 128) const {
    Box b;
    for (int y = 0; y < surface->h; ++y) {
      for (int x = 0; x < surface->w; ++x) {
        if (at(x, y).r > level) {
          b.left = std::min(b.left, x);
          b.right = std::max(b.right, x);
          b.top = std::min(b.top, y);
          b.bottom = std::max(b.bottom, y);
        }
      }
    }
    return b;
  }

  SurfacePtr surface;
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target;
  std::unique_ptr<sdl::SdlRenderer> renderer;
};

}  // namespace sdl_testing
