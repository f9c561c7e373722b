// The game's font: found in the asset folder or the system's DejaVu, opened with
// SDL2_ttf, and measured for the layout of the texts a renderer draws with it;
// with the faces that draw what it has no glyph for (the shipped CJK subset).
// Needs SDL2_ttf.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace sdl {

// Where the font comes from: "<assets>/fonts/DejaVuSans.ttf" when the asset folder
// ships one, else Debian's DejaVu Sans. Empty when neither exists.
std::string find_font_file(const std::string& asset_dir);
// That font first, then the faces the asset folder ships for the characters it
// lacks ("<assets>/fonts/NotoSansSC-Subset.otf", made by tools/make_cjk_font.py).
std::vector<std::string> find_font_files(const std::string& asset_dir);

// The font's files, each open at a reference size for layout metrics. A
// character is drawn and measured with the first face that has its glyph (the
// first face when none has); every other face is scaled so that its line is as
// tall as the first face's, so lines of mixed scripts keep one height. Shared:
// the metrics of each renderer drawing with it keep it alive.
class FontFace {
 public:
  static constexpr int kReferenceSize = 64;

  // Null (with one log line) when the first file cannot be opened; a later
  // one that cannot be opened is left out (logged).
  static std::shared_ptr<FontFace> open(const std::vector<std::string>& files);
  static std::shared_ptr<FontFace> open(const std::string& file) { return open(std::vector<std::string>{file}); }
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& file() const { return faces_.front().file; }
  std::vector<std::string> files() const;
  // In the text's local units, for a font size in the same units.
  float advance(char32_t c, float font_size);
  float line_height(float font_size) const;
  // The face that draws `c`, as an index into files().
  std::size_t face_for(char32_t c);
  // The size face `face` is set to where the first face is set to `pixels`.
  int size_for(std::size_t face, int pixels) const;

 private:
  struct Face {
    std::string file;
    TTF_Font* font = nullptr;
    float scale = 1.0f;  // the first face's line height over this face's
  };
  FontFace() = default;
  std::vector<Face> faces_;
  int height_ = 0;  // the first face's line height at the reference size
  std::unordered_map<char32_t, std::pair<std::size_t, int>> glyphs_;  // face, advance at the reference size
};

}  // namespace sdl
