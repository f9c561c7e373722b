// The window's drawing list, built every frame and never rasterised: the benches
// measure what the window's renderer does on the CPU, not a software fill of the
// whole screen, which is not what the window's GPU spends.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "platform/sdl/font.h"
#include "platform/sdl/sdl_renderer.h"

namespace bench {

class ListOnly : public engine::Renderer {
 public:
  explicit ListOnly(sdl::SdlRenderer& renderer) : renderer_(renderer) {}
  void draw(const engine::SceneTree& tree, const engine::Vec2& screen) override {
    renderer_.build(tree, screen);
  }
  void prepare(const std::vector<std::shared_ptr<engine::Texture>>& pictures, bool soon) override {
    renderer_.prepare(pictures, soon);
  }

 private:
  sdl::SdlRenderer& renderer_;
};

// The window's renderer over a software target of the given size (its pictures
// become textures as they are first drawn), behind a ListOnly.
struct SoftwareList {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface;
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target;
  sdl::SdlRenderer renderer;
  ListOnly list{renderer};

  SoftwareList(int width, int height, const std::string& asset_dir)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
                &SDL_FreeSurface),
        target(SDL_CreateSoftwareRenderer(surface.get()), &SDL_DestroyRenderer),
        renderer(target.get(), sdl::FontFace::open(sdl::find_font_files(asset_dir))) {}
};

}  // namespace bench
