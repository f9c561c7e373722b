// Reading PNG files and comparing two pictures with a tolerance, for the drawing
// tests. Needs SDL2 and SDL2_image.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace sdl_testing {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The picture in RGBA byte order, or null.
inline SurfacePtr load_rgba(const std::string& file) {
  SurfacePtr loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
  if (!loaded) return SurfacePtr(nullptr, &SDL_FreeSurface);
  return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                    &SDL_FreeSurface);
}

struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
};

inline Rgba pixel_at(const SDL_Surface& s, int x, int y) {
  const auto* p = static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

struct Difference {
  bool same_size = false;
  long differing = 0;   // pixels with some channel off by more than the tolerance
  int worst = 0;        // largest channel difference seen
  int first_x = -1;
  int first_y = -1;
};

inline Difference compare(const SDL_Surface& a, const SDL_Surface& b, int tolerance) {
  Difference d;
  d.same_size = a.w == b.w && a.h == b.h;
  if (!d.same_size) return d;
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      const Rgba p = pixel_at(a, x, y);
      const Rgba q = pixel_at(b, x, y);
      const int diff = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                                 std::abs(p.a - q.a)});
      d.worst = std::max(d.worst, diff);
      if (diff > tolerance) {
        if (d.differing == 0) {
          d.first_x = x;
          d.first_y = y;
        }
        ++d.differing;
      }
    }
  }
  return d;
}

}  // namespace sdl_testing
