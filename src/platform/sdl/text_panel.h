// Lines of plain text in a dark panel drawn over everything the window shows
// (the designer's inspector), straight onto the window's renderer after the
// game's frame: nothing of it goes through the game's drawing list or its tree.
// Needs SDL2 and SDL2_ttf.
#pragma once

#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace sdl {

class TextPanel {
 public:
  // The first of the font files (find_font_files); no font: nothing is drawn.
  explicit TextPanel(std::string font_file);
  ~TextPanel();
  TextPanel(const TextPanel&) = delete;
  TextPanel& operator=(const TextPanel&) = delete;

  // The lines to show (none: the panel is gone), and the side of the screen it
  // keeps to (so it does not cover what was pressed).
  void set_lines(std::vector<std::string> lines, bool on_right);
  bool shown() const { return !lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

  // Draws the panel onto `target`, its text sized to the target's height. Lines
  // that do not fit are counted in a last line.
  void draw(SDL_Renderer* target);

 private:
  void drop_textures();
  std::string font_file_;
  std::vector<std::string> lines_;
  bool on_right_ = false;
  TTF_Font* font_ = nullptr;
  int font_pixels_ = 0;
  SDL_Renderer* made_for_ = nullptr;
  std::vector<SDL_Texture*> textures_;  // one a line, made for made_for_ at font_pixels_
};

}  // namespace sdl
