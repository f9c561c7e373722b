// The drawing list every back end that draws pictures works from: the images
// and texts of the nodes active in the hierarchy, in pre-order (later ones on
// top), as quads in screen pixels, then a full-screen card. An image is its
// node's rect centred on the node (its picture's own size without a rect),
// with its tint at each corner; a text is one quad per glyph from the text
// element's geometry (after its node's geometry hooks), its glyphs made at the
// size they show on screen. A text's quads are kept while nothing they follow
// changes, and a frame whose quads are the last frame's needs no drawing.
//
// The whole list is kept, not built, while nothing it is made from changed:
// the drawn generation (every drawn value of every node and element, nodes'
// activity, components' enabled flags, the tree's shape), the screen, the
// camera, the card, the metrics and the versions of the texts' geometry
// hooks. A list with a picture still coming, or a text whose hook cannot say
// what it depends on, is built every frame.
//
// A held button (Engine::pressed_button()) looks pressed: every quad of its
// node's subtree has its tint's colour multiplied by kPressedDarkening, its
// alpha kept; and when the button's node draws nothing that shows (no picture,
// or a clear one: the tint's alpha about 0) a shade of kPressedShade black
// goes over it, in the shape of its clear pictures or, without any, over its
// rect, under its children. Made here, so every back end that draws the list
// draws it, and never written into the tree: what is saved stays as it was.
//
// The pictures are the back end's own (SDL textures, WebGL textures): the
// list asks for each once, through `Pictures`, and lets it go when its texture
// is gone.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/text_geometry.h"
#include "engine/world_transform.h"

namespace engine {

class Behaviour;
class Image;
class Node;
class SceneTree;
class Text;
struct Texture;

// One corner of a quad: where it is on screen, its tint in bytes, where it is
// in the picture (0..1, down the picture).
struct DrawVertex {
  Vec2 position;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  Vec2 uv;
};

struct DrawQuad {
  std::uintptr_t picture = 0;  // the back end's; 0: none, the corners' colours alone
  DrawVertex vertices[4];      // top left, top right, bottom right, bottom left
};

class DrawList {
 public:
  // Glyphs are made at the size they show on screen, within these bounds.
  static constexpr int kMinGlyphPixels = 4;
  static constexpr int kMaxGlyphPixels = 400;
  // Glyphs over many sizes (a window being resized) are all let go past this.
  static constexpr std::size_t kMaxGlyphs = 4096;
  // The pressed look: a held button's subtree darkened by this factor, and a
  // button that draws nothing that shows shaded by black of this alpha (the
  // same darkening of what lies under it).
  static constexpr float kPressedDarkening = 0.7f;
  static constexpr float kPressedShade = 1.0f - kPressedDarkening;
  // A corner's alpha (in bytes) at or below which a quad counts as clear.
  static constexpr std::uint8_t kClearAlpha = 8;

  struct Glyph {
    std::uintptr_t picture = 0;  // 0: nothing to draw (a space, a missing glyph)
    float u_end = 1.0f;          // the advance's share of the picture's width
  };

  // What a back end brings.
  class Pictures {
   public:
    virtual ~Pictures() = default;
    // The texture's picture, with the texture's width and height set from it;
    // 0 with `why` when it cannot be drawn (asked once for each texture). A
    // back end that makes pictures in the background gives 0 and no `why`
    // until it has it: the list asks again the next frame, and the frame is
    // not complete.
    virtual std::uintptr_t load(Texture& texture, std::string& why) = 0;
    virtual Glyph glyph(char32_t c, int pixels) = 0;
    // A picture or a glyph the list no longer draws.
    virtual void free(std::uintptr_t picture) = 0;
  };

  // Texts lay out with `metrics` (the back end's font's); `texts` false draws
  // no texts (no font to draw them). `pictures` must outlive the list, which
  // frees what it holds as it goes.
  DrawList(Pictures& pictures, TextMetrics metrics, bool texts = true);
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // This frame's quads from the tree, for a screen of this many pixels: the
  // last frame's when nothing they are made from changed since.
  void build(const SceneTree& tree, const Vec2& screen);
  // They, to draw, bottom first.
  const std::vector<DrawQuad>& quads() const { return buffers_[built_]; }
  // The back end's own quads above them (a pointer), emptied by build().
  std::vector<DrawQuad>& overlay() { return overlay_; }
  const std::vector<DrawQuad>& overlay() const { return overlay_; }
  // Whether this frame must be drawn: it differs from what the target shows.
  bool changed() const;
  // Every picture of this frame is there. A back end that is still making
  // some keeps the last frame on screen instead (and does not call shown()).
  bool complete() const { return complete_; }
  // The frame is what the target shows now (drawn, or the same as before).
  void shown();
  // The target lost its picture (uncovered, resized): the next frame is drawn.
  void invalidate() { valid_ = false; }
  // A picture over the whole screen, above every node (a full-screen
  // advert's card); null for none.
  void set_full_screen_card(std::shared_ptr<Texture> card) {
    if (card != card_) keepable_ = false;
    card_ = std::move(card);
  }

  // Texts lay out with these from the next frame on.
  void set_metrics(TextMetrics metrics);

  const Vec2& screen() const { return screen_; }

  // Whether the last build() kept the list before it; how many lists were
  // built from the tree so far (a kept one is not counted). A back end that
  // hands the quads on (to the page's WebGL) can skip that when kept().
  bool kept() const { return kept_; }
  std::uint64_t rebuilds() const { return rebuilds_; }
  // Each kept list is also built from the tree and compared; a difference is
  // logged as an error (a drawn value written without counting) and the new
  // list drawn. On in builds with assertions.
  void set_check_kept(bool check) { check_kept_ = check; }
  std::uint64_t stale_lists() const { return stale_lists_; }

 private:
  // Everything a text's quads on screen follow; while it stays the same the
  // quads are kept.
  struct TextKey {
    std::string text;
    float font_size = 0.0f;
    int align = 0;
    bool wrap = false;
    Color color;
    float width = 0.0f;  // the node's rect (alignment and wrapping)
    std::vector<WorldTransform::Step> map;
    Vec3 camera;
    Vec2 screen;
    // Each geometry hook of the node and its version.
    std::vector<std::pair<const void*, std::uint64_t>> hooks;
    bool operator==(const TextKey& o) const;
  };
  struct CachedText {
    std::weak_ptr<const Object> owner;
    TextKey key;
    std::vector<DrawQuad> quads;
    std::uint64_t used = 0;  // the build that last drew it
  };
  struct CachedTexture {
    std::weak_ptr<Texture> owner;
    std::uintptr_t picture = 0;  // 0: it cannot be drawn (logged once)
  };

  // Whether the tree's list may be kept: nothing it was built from changed.
  bool can_keep(const SceneTree& tree, const Vec2& screen, const Vec3& camera,
                const Node* pressed) const;
  // Builds the list from the tree into `out`.
  void rebuild(const SceneTree& tree, std::vector<DrawQuad>& out);
  void check_kept(const SceneTree& tree);
  void collect_node(const Node& node);
  void collect_image(const Node& node, Image& image);
  void collect_text(const Node& node, const Text& text);
  void collect_card();
  // The pressed look of the node held down, whose own quads begin at `first`.
  void shade_if_clear(const Node& node, std::size_t first);
  void darken(std::size_t first);
  // False when a geometry hook of the node cannot say what it depends on.
  bool text_key(const Node& node, const Text& text, TextKey& key) const;
  std::uintptr_t picture_for(const std::shared_ptr<Texture>& texture);
  const Glyph& glyph(char32_t c, int pixels);
  void prune_textures();
  void forget_glyphs();

  Pictures& pictures_;
  TextMetrics metrics_;
  bool texts_ = true;
  Vec2 screen_;
  Vec3 camera_;
  WorldTransform map_;  // of the node being collected
  std::map<const Texture*, CachedTexture> textures_;
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;
  std::unordered_map<const Text*, CachedText> texts_kept_;
  std::uint64_t builds_ = 0;
  std::shared_ptr<Texture> card_;
  // Two lists: the one built last (`built_`) and the one on the target
  // (`on_target_`), the same one while a kept list is shown again.
  std::vector<DrawQuad> buffers_[2];
  int built_ = 0;
  int on_target_ = 0;
  std::vector<DrawQuad>* out_ = &buffers_[0];  // where collect_* put quads
  std::vector<DrawQuad> overlay_;
  std::vector<DrawQuad> overlay_on_target_;
  bool valid_ = false;     // on_target_ and overlay_on_target_ are what the target shows
  bool complete_ = true;   // no picture of this frame is still coming

  // What the last list was built from, to know when it may be kept.
  struct Hook {
    std::weak_ptr<const Object> owner;
    const Behaviour* behaviour = nullptr;
    std::uint64_t version = 0;
  };
  const SceneTree* tree_ = nullptr;
  std::uint64_t generation_ = 0;
  // The held button's node (only compared, never followed: a node gone moves
  // the generation); null when no button is held.
  const Node* pressed_ = nullptr;
  std::vector<Hook> hooks_;   // the drawn texts' geometry hooks
  bool keepable_ = false;     // no text's hook without a version, nothing else pending
  bool kept_ = false;
  std::uint64_t rebuilds_ = 0;
#ifdef NDEBUG
  bool check_kept_ = false;
#else
  bool check_kept_ = true;
#endif
  std::uint64_t stale_lists_ = 0;
  std::vector<DrawQuad> check_;  // a kept list built again, to compare
};

}  // namespace engine
