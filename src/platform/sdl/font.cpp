// Opening the font and turning it into layout metrics. The metrics are scaled
// from one reference size, so laying a text out never depends on how large it
// happens to be drawn.
#include "platform/sdl/font.h"

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>

#include "engine/elements.h"
#include "engine/log.h"

namespace sdl {

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The shipped faces for what DejaVu Sans has no glyph for, in the order asked.
constexpr const char* kFallbackFaces[] = {"fonts/NotoSansSC-Subset.otf"};

}  // namespace

std::string find_font_file(const std::string& asset_dir) {
  std::error_code ec;
  const std::string shipped = asset_dir + "/fonts/DejaVuSans.ttf";
  if (!asset_dir.empty() && std::filesystem::is_regular_file(shipped, ec)) return shipped;
  if (std::filesystem::is_regular_file(kSystemFont, ec)) return kSystemFont;
  return {};
}

std::vector<std::string> find_font_files(const std::string& asset_dir) {
  std::vector<std::string> files{find_font_file(asset_dir)};
  std::error_code ec;
  for (const char* face : kFallbackFaces) {
    const std::string file = asset_dir + "/" + face;
    if (!asset_dir.empty() && std::filesystem::is_regular_file(file, ec)) files.push_back(file);
  }
  return files;
}

std::shared_ptr<FontFace> FontFace::open(const std::vector<std::string>& files) {
  if (files.empty() || files.front().empty()) {
    engine::log_error(std::string("font: no font found (looked for fonts/DejaVuSans.ttf in "
                                  "the assets and ") +
                      kSystemFont + "); texts are not drawn");
    return nullptr;
  }
  if (TTF_Init() != 0) {
    engine::log_error(std::string("font: cannot start the font library: ") + TTF_GetError());
    return nullptr;
  }
  std::shared_ptr<FontFace> face(new FontFace());
  for (const std::string& file : files) {
    TTF_Font* font = TTF_OpenFont(file.c_str(), kReferenceSize);
    if (!font) {
      const bool first = face->faces_.empty();
      engine::log_error("font: cannot open " + file + ": " + TTF_GetError() +
                        (first ? "; texts are not drawn" : "; its characters are drawn without it"));
      if (first) {
        TTF_Quit();
        return nullptr;
      }
      continue;
    }
    TTF_Init();  // one count a face: each face's close gives one back
    const int height = TTF_FontHeight(font);
    if (face->faces_.empty()) face->height_ = height;
    const float scale = height > 0 ? static_cast<float>(face->height_) / static_cast<float>(height) : 1.0f;
    face->faces_.push_back({file, font, scale});
  }
  TTF_Quit();  // the count taken above for the whole opening
  return face;
}

FontFace::~FontFace() {
  for (Face& f : faces_) {
    TTF_CloseFont(f.font);
    TTF_Quit();  // TTF_Init and TTF_Quit count: other users keep it running
  }
}

std::vector<std::string> FontFace::files() const {
  std::vector<std::string> out;
  for (const Face& f : faces_) out.push_back(f.file);
  return out;
}

std::size_t FontFace::face_for(char32_t c) {
  auto it = glyphs_.find(c);
  if (it == glyphs_.end()) {
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      if (TTF_GlyphIsProvided32(faces_[i].font, static_cast<Uint32>(c))) {
        chosen = i;
        break;
      }
    }
    int adv = 0;
    if (TTF_GlyphMetrics32(faces_[chosen].font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr,
                           &adv) != 0) {
      adv = kReferenceSize / 2;
    }
    it = glyphs_.emplace(c, std::make_pair(chosen, adv)).first;
  }
  return it->second.first;
}

float FontFace::advance(char32_t c, float font_size) {
  const std::size_t face = face_for(c);
  const float at_reference = static_cast<float>(glyphs_.at(c).second) * faces_[face].scale;
  return at_reference * font_size / static_cast<float>(kReferenceSize);
}

float FontFace::line_height(float font_size) const {
  return static_cast<float>(height_) * font_size / static_cast<float>(kReferenceSize);
}

int FontFace::size_for(std::size_t face, int pixels) const {
  if (face >= faces_.size()) return pixels;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * faces_[face].scale)));
}

}  // namespace sdl
