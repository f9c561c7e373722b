// Draws the scene tree on the page's canvas: the engine's drawing list (the
// window's quads, tints, rotation and per-character text geometry) with the
// page's pictures and glyphs, handed to WebGL in one call per frame.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/draw_list.h"
#include "engine/platform.h"
#include "engine/resources.h"

namespace web {

class WebRenderer : public engine::Renderer {
 public:
  WebRenderer();
  ~WebRenderer() override;
  WebRenderer(const WebRenderer&) = delete;
  WebRenderer& operator=(const WebRenderer&) = delete;

  // A frame that would look exactly like the last one is not drawn again, and
  // neither is one whose pictures the page is still decoding: the last one
  // stays on the canvas until they are there.
  void draw(const engine::SceneTree& tree, const engine::Vec2& screen) override;
  // The page starts decoding the pictures a scene shows first: at once for one
  // coming in now (the start scene's, while the engine launches), after the
  // first frame for one held in the background.
  void prepare(const std::vector<std::shared_ptr<engine::Texture>>& pictures, bool soon) override;
  bool drew_last_frame() const { return drew_; }
  void invalidate() { list_.invalidate(); }
  // Texts are laid out with the shipped font's metrics as the page measures
  // them from now on (until then with the headless rule, as when the page
  // could not load the font).
  void use_page_font();
  // A picture over the whole screen (a full-screen advert's card); null for none.
  void set_full_screen_card(std::shared_ptr<engine::Texture> card) {
    list_.set_full_screen_card(std::move(card));
  }

 private:
  class Pictures;

  std::unique_ptr<Pictures> pictures_;  // before the list, which frees into it
  engine::DrawList list_;
  std::vector<engine::DrawVertex> vertices_;  // the frame for the page, quad after quad
  std::vector<int> quad_pictures_;
  bool drew_ = false;
};

}  // namespace web
