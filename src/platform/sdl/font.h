// The game's font: found in the asset folder or the system's DejaVu, opened with
// SDL2_ttf, and measured for the layout of the texts a renderer draws with it.
// Needs SDL2_ttf.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace sdl {

// Where the font comes from: "<assets>/fonts/DejaVuSans.ttf" when the asset folder
// ships one, else Debian's DejaVu Sans. Empty when neither exists.
std::string find_font_file(const std::string& asset_dir);

// One font file, open at a reference size for layout metrics. Shared: the
// metrics of each renderer drawing with it keep it alive.
class FontFace {
 public:
  static constexpr int kReferenceSize = 64;

  // Null (with one log line) when the file cannot be opened.
  static std::shared_ptr<FontFace> open(const std::string& file);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& file() const { return file_; }
  // In the text's local units, for a font size in the same units.
  float advance(char32_t c, float font_size);
  float line_height(float font_size) const;

 private:
  FontFace() = default;
  std::string file_;
  TTF_Font* font_ = nullptr;
  int height_ = 0;
  std::unordered_map<char32_t, int> advances_;
};

}  // namespace sdl
