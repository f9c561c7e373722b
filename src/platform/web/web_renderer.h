// Draws the scene tree on the page's canvas: the window's quads, tints,
// rotation and per-character text geometry, one textured quad per image and
// per glyph, handed to WebGL in one call per frame.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/text_geometry.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace web {

class WebRenderer : public engine::Renderer {
 public:
  static constexpr int kMinGlyphPixels = 4;
  static constexpr int kMaxGlyphPixels = 400;

  ~WebRenderer() override;
  // A frame that would look exactly like the last one is not drawn again.
  void draw(const engine::SceneTree& tree, const engine::Vec2& screen) override;
  bool drew_last_frame() const { return drew_; }
  void invalidate() { valid_ = false; }
  // Texts are laid out with the shipped font's metrics as the page measures
  // them from now on (until then with the headless rule, as when the page
  // could not load the font).
  void use_page_font();
  // A picture over the whole screen (a full-screen advert's card); null for none.
  void set_full_screen_card(std::shared_ptr<engine::Texture> card) { card_ = std::move(card); }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Glyph {
    int texture = 0;
    float u_end = 1.0f;
  };
  struct CachedTexture {
    std::weak_ptr<engine::Texture> owner;
    int texture = 0;  // 0: not readable (logged once)
  };

  void collect_node(const engine::Node& node);
  void collect_image(const engine::Node& node, engine::Image& image);
  void collect_text(const engine::Node& node, const engine::Text& text);
  void collect_card();
  void add_quad(int texture, const Vertex (&vertices)[4]);
  int texture_for(const std::shared_ptr<engine::Texture>& texture);
  const Glyph& glyph(char32_t c, int pixels);
  void prune_textures();

  engine::Vec2 screen_;
  engine::Vec3 camera_;
  std::map<const engine::Texture*, CachedTexture> textures_;
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;
  engine::TextMetrics metrics_ = engine::TextMetrics::headless();
  std::shared_ptr<engine::Texture> card_;
  std::vector<Vertex> vertices_, last_vertices_;
  std::vector<int> quad_textures_, last_quad_textures_;
  bool valid_ = false;
  bool drew_ = false;
};

}  // namespace web
