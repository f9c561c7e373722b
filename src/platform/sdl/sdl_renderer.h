// Draws the scene tree into an SDL_Renderer (a window's, or a software one over
// a surface for screenshots): images and texts of every node active in the
// hierarchy, in pre-order, later ones on top. Needs SDL2, SDL2_image, SDL2_ttf.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/text_geometry.h"
#include "engine/world_transform.h"

#include <SDL_render.h>

typedef struct _TTF_Font TTF_Font;

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace sdl {

class FontFace;

class SdlRenderer : public engine::Renderer {
 public:
  // Glyphs are rasterised at the size they show on screen, within these bounds.
  static constexpr int kMinGlyphPixels = 4;
  static constexpr int kMaxGlyphPixels = 400;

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
  // Builds this frame's drawing list and draws nothing (what draw() does before
  // it rasterises; the frame bench measures it on its own).
  void build(const engine::SceneTree& tree, const engine::Vec2& screen);
  // The target lost its picture (uncovered, resized): draw the next frame in full.
  void invalidate() { valid_ = false; }
  // A picture over the whole screen, above every node (a full-screen advert's
  // card); null for none.
  void set_full_screen_card(std::shared_ptr<engine::Texture> card) { card_ = std::move(card); }
  // A pointer ring above everything, the card included, at a screen pixel (the
  // autoplay's pointer, so a watcher sees where each click lands); null for
  // none. A pressed pointer is drawn filled.
  void set_pointer(std::optional<engine::Vec2> pixel, bool pressed = false) {
    pointer_ = pixel;
    pointer_pressed_ = pressed;
  }

 private:
  // One textured quad as it goes to the target; frames are compared by these.
  struct Quad {
    SDL_Texture* texture = nullptr;
    SDL_Vertex vertices[4];
  };
  struct Glyph {
    SDL_Texture* texture = nullptr;  // null: nothing to draw (a space, a missing glyph)
    float u_end = 1.0f;              // the advance's share of the texture's width
  };
  struct CachedTexture {
    std::weak_ptr<engine::Texture> owner;
    SDL_Texture* texture = nullptr;  // null: the file could not be read (logged once)
  };
  // Everything a text's quads on screen follow; while it stays the same the
  // quads are kept.
  struct TextKey {
    std::string text;
    float font_size = 0.0f;
    int align = 0;
    engine::Color color;
    float width = 0.0f;  // the node's rect (alignment)
    std::vector<engine::WorldTransform::Step> map;
    engine::Vec3 camera;
    engine::Vec2 screen;
    // Each geometry hook of the node and its version.
    std::vector<std::pair<const void*, std::uint64_t>> hooks;
    bool operator==(const TextKey& o) const {
      return text == o.text && font_size == o.font_size && align == o.align &&
             color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
             color.a == o.color.a && width == o.width && map == o.map &&
             camera.x == o.camera.x && camera.y == o.camera.y && camera.z == o.camera.z &&
             screen.x == o.screen.x && screen.y == o.screen.y && hooks == o.hooks;
    }
  };
  struct CachedText {
    std::weak_ptr<const engine::Object> owner;
    TextKey key;
    std::vector<Quad> quads;
    std::uint64_t used = 0;  // the build that last drew it
  };

  void collect_node(const engine::Node& node);
  void collect_card();
  void collect_pointer();
  void collect_image(const engine::Node& node, const engine::WorldTransform& map,
                     engine::Image& image);
  void collect_text(const engine::Node& node, const engine::WorldTransform& map,
                    const engine::Text& text);
  // False when a geometry hook of the node cannot say what it depends on.
  bool text_key(const engine::Node& node, const engine::WorldTransform& map,
                const engine::Text& text, TextKey& key) const;
  void forget_texts();
  bool same_as_last() const;
  SDL_Texture* texture_for(const std::shared_ptr<engine::Texture>& texture);
  const Glyph& glyph(char32_t c, int pixels);
  void prune_textures();

  SDL_Renderer* target_ = nullptr;
  std::shared_ptr<FontFace> font_;
  TTF_Font* raster_ = nullptr;  // the face again, resized for each glyph size
  int raster_size_ = 0;
  engine::Vec2 screen_;
  engine::Vec3 camera_;
  std::map<const engine::Texture*, CachedTexture> textures_;
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;
  engine::TextMetrics metrics_;  // the font's, else the headless rule
  std::unordered_map<const engine::Text*, CachedText> texts_;
  std::uint64_t builds_ = 0;
  engine::WorldTransform map_;  // of the node being collected
  std::shared_ptr<engine::Texture> card_;
  std::optional<engine::Vec2> pointer_;
  bool pointer_pressed_ = false;
  std::vector<Quad> quads_;       // this frame's
  std::vector<Quad> last_quads_;  // the frame on the target now
  bool valid_ = false;            // last_quads_ is what the target shows
  bool drew_ = false;
};

}  // namespace sdl
