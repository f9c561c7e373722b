// Opening the font and turning it into layout metrics. The metrics are scaled
// from one reference size, so laying a text out never depends on how large it
// happens to be drawn.
#include "platform/sdl/font.h"

#include <SDL_ttf.h>

#include <filesystem>

#include "engine/elements.h"
#include "engine/log.h"

namespace sdl {

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The text element's own rule when no font is installed (text.cpp).

}  // namespace

std::string find_font_file(const std::string& asset_dir) {
  std::error_code ec;
  const std::string shipped = asset_dir + "/fonts/DejaVuSans.ttf";
  if (!asset_dir.empty() && std::filesystem::is_regular_file(shipped, ec)) return shipped;
  if (std::filesystem::is_regular_file(kSystemFont, ec)) return kSystemFont;
  return {};
}

std::shared_ptr<FontFace> FontFace::open(const std::string& file) {
  if (file.empty()) {
    engine::log_error(std::string("font: no font found (looked for fonts/DejaVuSans.ttf in "
                                  "the assets and ") +
                      kSystemFont + "); texts are not drawn");
    return nullptr;
  }
  if (TTF_Init() != 0) {
    engine::log_error(std::string("font: cannot start the font library: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), kReferenceSize);
  if (!font) {
    engine::log_error("font: cannot open " + file + ": " + TTF_GetError() +
                      "; texts are not drawn");
    TTF_Quit();
    return nullptr;
  }
  std::shared_ptr<FontFace> face(new FontFace());
  face->file_ = file;
  face->font_ = font;
  face->height_ = TTF_FontHeight(font);
  return face;
}

FontFace::~FontFace() {
  if (font_) {
    TTF_CloseFont(font_);
    TTF_Quit();  // TTF_Init and TTF_Quit count: other users keep it running
  }
}

float FontFace::advance(char32_t c, float font_size) {
  auto it = advances_.find(c);
  if (it == advances_.end()) {
    int adv = 0;
    if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr,
                           &adv) != 0) {
      adv = kReferenceSize / 2;
    }
    it = advances_.emplace(c, adv).first;
  }
  return static_cast<float>(it->second) * font_size / static_cast<float>(kReferenceSize);
}

float FontFace::line_height(float font_size) const {
  return static_cast<float>(height_) * font_size / static_cast<float>(kReferenceSize);
}

}  // namespace sdl
