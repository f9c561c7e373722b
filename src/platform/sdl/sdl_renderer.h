// Draws the scene tree into an SDL_Renderer (a window's, or a software one over
// a surface for screenshots): the engine's drawing list (images and texts of
// every node active in the hierarchy, in pre-order, later ones on top) with
// SDL's pictures and FreeType's glyphs. Needs SDL2, SDL2_image, SDL2_ttf.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/draw_list.h"
#include "engine/platform.h"
#include "engine/resources.h"

#include <SDL_render.h>

namespace sdl {

class FontFace;

class SdlRenderer : public engine::Renderer {
 public:
  // `font` may be null: texts are then not drawn (the caller has logged why).
  SdlRenderer(SDL_Renderer* target, std::shared_ptr<FontFace> font);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws the tree; the caller presents it when drew_last_frame() says so. A
  // frame that would look exactly like the last one is not drawn again: an idle
  // game then costs the engine's frame and nothing more.
  void draw(const engine::SceneTree& tree, const engine::Vec2& screen) override;
  bool drew_last_frame() const { return drew_; }
  // Read on a thread of their own, those of a scene held in the background
  // from the second frame on (the first shows sooner without them), and made
  // into textures a little each frame.
  void prepare(const std::vector<std::shared_ptr<engine::Texture>>& pictures, bool soon) override;
  // Until what may be read ahead by now has been read (the next frames make
  // their textures): for a caller that must know.
  void wait_for_reading_ahead();
  // Builds this frame's drawing list and draws nothing (what draw() does before
  // it rasterises; the frame bench measures it on its own).
  void build(const engine::SceneTree& tree, const engine::Vec2& screen);
  // How many drawing lists were built from the tree (kept ones are not).
  std::uint64_t list_rebuilds() const { return list_.rebuilds(); }
  // The target lost its picture (uncovered, resized): draw the next frame in full.
  void invalidate() { list_.invalidate(); }
  // A picture over the whole screen, above every node (a full-screen advert's
  // card); null for none.
  void set_full_screen_card(std::shared_ptr<engine::Texture> card) {
    list_.set_full_screen_card(std::move(card));
  }
  // A pointer ring above everything, the card included, at a screen pixel (the
  // autoplay's pointer, so a watcher sees where each click lands); null for
  // none. A pressed pointer is drawn filled.
  void set_pointer(std::optional<engine::Vec2> pixel, bool pressed = false) {
    pointer_ = pixel;
    pointer_pressed_ = pressed;
  }

 private:
  class Pictures;

  void add_pointer();

  SDL_Renderer* target_ = nullptr;
  std::unique_ptr<Pictures> pictures_;  // before the list, which frees into it
  engine::DrawList list_;
  std::optional<engine::Vec2> pointer_;
  bool pointer_pressed_ = false;
  bool drew_ = false;
  long long builds_ = 0;
};

}  // namespace sdl
