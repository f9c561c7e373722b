// The panel's lines are made into textures once per set of lines and size, and
// copied onto the target every frame the panel shows.
#include "platform/sdl/text_panel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "engine/log.h"

namespace sdl {

namespace {

constexpr SDL_Color kInk{240, 240, 240, 255};
constexpr int kMargin = 8;

}  // namespace

TextPanel::TextPanel(std::string font_file) : font_file_(std::move(font_file)) {}

TextPanel::~TextPanel() {
  drop_textures();
  // A non-null font_ stands for one open font and one TTF_Init count, so the two calls below are
  // made together or not at all.
  if (font_) {
    TTF_CloseFont(font_);
    TTF_Quit();  // the count taken when the font was opened
  }
}

void TextPanel::drop_textures() {
  for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
  textures_.clear();
}

void TextPanel::set_lines(std::vector<std::string> lines, bool on_right) {
  // Setting the same lines and side again keeps the textures, so a caller may repeat itself
  // cheaply.
  if (lines == lines_ && on_right == on_right_) return;
  lines_ = std::move(lines);
  on_right_ = on_right;
  drop_textures();
}

void TextPanel::draw(SDL_Renderer* target) {
  if (lines_.empty() || font_file_.empty()) return;
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(target, &width, &height) != 0 || width <= 0 || height <= 0) return;
  // About 40 lines to the screen's height, never too small to read.
  const int pixels = std::max(12, height / 40);
  // Glyphs are rasterised at one size and a texture belongs to one renderer, so a change of either
  // discards both textures and font. A height of 1080 gives 27 pixels; 400 would give 10 and is
  // raised to 12.
  if (pixels != font_pixels_ || target != made_for_) {
    drop_textures();
    if (font_) {
      TTF_CloseFont(font_);
      TTF_Quit();
      font_ = nullptr;
    }
    font_pixels_ = pixels;
    made_for_ = target;
  }
  if (!font_) {
    if (TTF_Init() != 0) return;
    font_ = TTF_OpenFont(font_file_.c_str(), pixels);
    if (!font_) {
      engine::log_error("window: the inspector's font " + font_file_ + " does not open: " + TTF_GetError());
      TTF_Quit();
      // With the name empty, later calls return at the top, so the failure is logged once and not
      // every frame.
      font_file_.clear();
      return;
    }
  }
  const int line_height = TTF_FontLineSkip(font_);
  const int room = std::max(1, (height - 2 * kMargin) / line_height);
  const int count = static_cast<int>(lines_.size());
  // One row is given up for the closing count when not everything fits: with room for 35 and 50
  // lines, 34 are drawn and the last row reads "... 16 lines more".
  const int drawn = count <= room ? count : room - 1;
  if (textures_.empty()) {
    // The pass with i equal to drawn makes that closing row; when everything fits, i < count ends
    // the loop before it.
    for (int i = 0; i <= drawn && i < count; ++i) {
      const std::string text = i < drawn ? lines_[static_cast<std::size_t>(i)]
                                         : "... " + std::to_string(count - drawn) + " lines more";
      // SDL_ttf makes no surface from zero-width text, so a blank line is rendered as a space.
      SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, text.empty() ? " " : text.c_str(), kInk);
      SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(target, surface) : nullptr;
      if (surface) SDL_FreeSurface(surface);
      // A failed line is stored as null to keep its row; the loops below skip it but still advance
      // y.
      textures_.push_back(texture);
    }
  }
  int panel_width = 0;
  for (SDL_Texture* t : textures_) {
    int w = 0;
    if (t && SDL_QueryTexture(t, nullptr, nullptr, &w, nullptr) == 0) panel_width = std::max(panel_width, w);
  }
  panel_width = std::min(panel_width + 2 * kMargin, width);
  const int panel_height = static_cast<int>(textures_.size()) * line_height + 2 * kMargin;
  const int left = on_right_ ? width - panel_width : 0;
  // Without blending, the alpha of 215 would be ignored and the game would not show through the
  // panel.
  SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(target, 16, 16, 24, 215);
  const SDL_Rect panel{left, 0, panel_width, panel_height};
  SDL_RenderFillRect(target, &panel);
  int y = kMargin;
  for (SDL_Texture* t : textures_) {
    int w = 0;
    int h = 0;
    if (t && SDL_QueryTexture(t, nullptr, nullptr, &w, &h) == 0) {
      const SDL_Rect where{left + kMargin, y, std::min(w, panel_width - 2 * kMargin), h};
      // Source and destination have the same width, so an overlong line is cut off at the right
      // instead of squeezed.
      const SDL_Rect from{0, 0, where.w, h};
      SDL_RenderCopy(target, t, &from, &where);
    }
    y += line_height;
  }
}

}  // namespace sdl
