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
constexpr float kHeadlessAdvance = 0.5f;
constexpr float kHeadlessLineHeight = 1.2f;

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

void install_text_metrics(const std::shared_ptr<FontFace>& face) {
  if (!face) return;
  engine::Text::set_metrics([face](char32_t c, float size) { return face->advance(c, size); },
                            [face](float size) { return face->line_height(size); });
}

void restore_headless_text_metrics() {
  engine::Text::set_metrics([](char32_t, float size) { return kHeadlessAdvance * size; },
                            [](float size) { return kHeadlessLineHeight * size; });
}

std::u32string text_characters(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = b;
    if ((b & 0xE0u) == 0xC0u) {
      extra = 1;
      cp = b & 0x1Fu;
    } else if ((b & 0xF0u) == 0xE0u) {
      extra = 2;
      cp = b & 0x0Fu;
    } else if ((b & 0xF8u) == 0xF0u) {
      extra = 3;
      cp = b & 0x07u;
    }
    bool ok = i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0u) == 0x80u;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      extra = 0;
      cp = b;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace sdl
