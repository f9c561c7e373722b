#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/behaviour.h"
#include "engine/camera.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "engine/utf8.h"

namespace engine {

namespace {

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A colour as the vertices carry it, converted once per quad, not per corner.
struct Rgba8 {
  std::uint8_t r, g, b, a;
};

Rgba8 rgba8(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

DrawVertex vertex(const Vec2& at, Rgba8 c, float u, float v) {
  return DrawVertex{at, c.r, c.g, c.b, c.a, {u, v}};
}

DrawVertex vertex(const Vec2& at, const Color& c, float u, float v) {
  return vertex(at, rgba8(c), u, v);
}

// Floats are compared exactly, with no tolerance: the smallest move counts as a change and gets
// drawn.
bool same_vertex(const DrawVertex& p, const DrawVertex& q) {
  return p.position.x == q.position.x && p.position.y == q.position.y && p.uv.x == q.uv.x &&
         p.uv.y == q.uv.y && p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

}  // namespace

bool DrawList::TextKey::operator==(const TextKey& o) const {
  return text == o.text && font_size == o.font_size && align == o.align && wrap == o.wrap &&
         color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
         color.a == o.color.a && width == o.width && map == o.map && camera.x == o.camera.x &&
         camera.y == o.camera.y && camera.z == o.camera.z && screen.x == o.screen.x &&
         screen.y == o.screen.y && hooks == o.hooks;
}

DrawList::DrawList(Pictures& pictures, TextMetrics metrics, bool texts)
    : pictures_(pictures), metrics_(std::move(metrics)), texts_(texts) {}

void DrawList::set_metrics(TextMetrics metrics) {
  metrics_ = std::move(metrics);
  texts_kept_.clear();  // laid out with the old ones
  keepable_ = false;
  valid_ = false;
}

DrawList::~DrawList() {
  forget_glyphs();
  for (auto& [key, t] : textures_) {
    if (t.picture) pictures_.free(t.picture);
  }
}

void DrawList::build(const SceneTree& tree, const Vec2& screen) {
  overlay_.clear();
  // The tree's own engine's camera and finger: never the running engine's.
  const Vec3 camera = tree.camera() ? tree.camera()->position : Vec3{};
  // Read before the walk: a change made while it runs (none on this thread)
  // would only make the next frame build again.
  const std::uint64_t generation = drawn_generation();
  const Button* held = tree.pressed_button();
  const Node* pressed = held ? held->node() : nullptr;
  kept_ = can_keep(tree, screen, camera, pressed);
  if (kept_) {
    if (check_kept_) check_kept(tree);
    return;
  }
  if (screen.x != screen_.x || screen.y != screen_.y) valid_ = false;
  screen_ = screen;
  camera_ = camera;
  tree_ = &tree;
  generation_ = generation;
  pressed_ = pressed;
  // Into the list the target does not show, so the two can be compared.
  const int into = valid_ ? 1 - on_target_ : built_;
  rebuild(tree, buffers_[into]);
  built_ = into;
  ++rebuilds_;
}

bool DrawList::can_keep(const SceneTree& tree, const Vec2& screen, const Vec3& camera,
                        const Node* pressed) const {
  if (!keepable_ || !complete_ || &tree != tree_ || drawn_generation() != generation_ ||
      pressed != pressed_) {
    return false;
  }
  if (screen.x != screen_.x || screen.y != screen_.y) return false;
  if (camera.x != camera_.x || camera.y != camera_.y || camera.z != camera_.z) return false;
  for (const Hook& h : hooks_) {
    if (h.owner.expired()) return false;
    const std::optional<std::uint64_t> version = h.behaviour->text_geometry_version();
    if (!version || *version != h.version) return false;
  }
  return true;
}

void DrawList::rebuild(const SceneTree& tree, std::vector<DrawQuad>& out) {
  prune_textures();
  // Only here, between frames: this frame's quads will hold glyphs.
  if (glyphs_.size() >= kMaxGlyphs) forget_glyphs();
  // The build number serves as a stamp: texts used in this build carry it, and the sweep at the
  // end drops the others. A text last used in build 7 and hidden in build 8 loses its quads.
  ++builds_;
  // Both flags start out true and are only lowered by the walk. They must be set after
  // forget_glyphs(), which clears keepable_.
  complete_ = true;
  keepable_ = true;
  hooks_.clear();
  out.clear();
  out_ = &out;
  for (Node* root : tree.roots_in_draw_order()) {
    if (root && !root->is_destroyed()) collect_node(*root);
  }
  // The card comes last, so its quad follows those of the whole tree.
  collect_card();
  // Texts not drawn this time (hidden, gone) let their quads go.
  std::erase_if(texts_kept_, [this](const auto& entry) { return entry.second.used != builds_; });
}

namespace {

// On a difference, first_difference receives the index of the first unequal quad. If one list is
// merely longer, it is the shorter length: 3 quads against 5 with the same first three gives 3.
bool same_quads(const std::vector<DrawQuad>& x, const std::vector<DrawQuad>& y,
                std::size_t* first_difference = nullptr) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const DrawQuad& a = x[i];
    const DrawQuad& b = y[i];
    bool same = a.picture == b.picture;
    for (int k = 0; k < 4 && same; ++k) same = same_vertex(a.vertices[k], b.vertices[k]);
    if (!same) {
      if (first_difference) *first_difference = i;
      return false;
    }
  }
  if (first_difference) *first_difference = n;
  return x.size() == y.size();
}

}  // namespace

// A self-check that costs a full rebuild: it builds the list anyway and compares it with the kept
// one.
void DrawList::check_kept(const SceneTree& tree) {
  rebuild(tree, check_);
  std::size_t at = 0;
  if (!same_quads(check_, buffers_[built_], &at)) {
    ++stale_lists_;
    log_error("draw: the kept drawing list differs from the tree at quad " + std::to_string(at) +
              " of " + std::to_string(check_.size()) +
              " (something drawn changed without moving the drawn generation); drawn anew");
    // Drawn as a new list: the target shows the kept one.
    const int into = valid_ ? 1 - on_target_ : built_;
    std::swap(check_, buffers_[into]);
    built_ = into;
  }
}

// Without a valid target the answer is yes, whatever the quads hold. When the built list is the
// one already on the target, its quads need no comparison and only the overlay can differ.
bool DrawList::changed() const {
  if (!valid_) return true;
  if (built_ != on_target_ && !same_quads(buffers_[built_], buffers_[on_target_])) return true;
  return !same_quads(overlay_, overlay_on_target_);
}

// To be called once the built frame is on the target. The overlay is copied because the next
// build() clears it.
void DrawList::shown() {
  valid_ = true;
  on_target_ = built_;
  overlay_on_target_ = overlay_;
}

void DrawList::collect_node(const Node& node) {
  if (!node.active_self()) return;  // the whole subtree is hidden
  node.enter(map_);
  const bool pressed = &node == pressed_;
  const std::size_t first = out_->size();
  for (const auto& c : node.components()) {
    if (!c || c->is_destroyed() || !c->enabled() || c->is_behaviour()) continue;
    switch (c->drawing()) {
      case Component::Drawing::kImage:
        collect_image(node, static_cast<Image&>(*c));
        break;
      case Component::Drawing::kText:
        collect_text(node, static_cast<const Text&>(*c));
        break;
      case Component::Drawing::kNothing:
        break;
    }
  }
  if (pressed) shade_if_clear(node, first);
  for (const auto& child : node.children()) {
    if (child && !child->is_destroyed()) collect_node(*child);
  }
  if (pressed) darken(first);
  map_.pop();
}

void DrawList::shade_if_clear(const Node& node, std::size_t first) {
  const std::size_t own = out_->size();
  for (std::size_t i = first; i < own; ++i) {
    for (const DrawVertex& v : (*out_)[i].vertices) {
      if (v.a > kClearAlpha) return;  // it shows: darkening it is enough
    }
  }
  const std::uint8_t alpha = channel(kPressedShade);
  if (own > first) {
    // Clear pictures (a flash faded out, glyphs of a clear text): the shade
    // takes their shape, so a round pad is shaded round.
    for (std::size_t i = first; i < own; ++i) {
      DrawQuad quad = (*out_)[i];  // a copy: the list may grow into new memory
      for (DrawVertex& v : quad.vertices) {
        v.r = v.g = v.b = 0;
        v.a = alpha;
      }
      out_->push_back(quad);
    }
    return;
  }
  // No picture at all (a key slot over a picture of its own): the rect.
  const float w = node.size->x;
  const float h = node.size->y;
  if (w == 0.0f || h == 0.0f) return;
  const Vec3 corners[4] = {{-w * 0.5f, h * 0.5f, 0.0f}, {w * 0.5f, h * 0.5f, 0.0f},
                           {w * 0.5f, -h * 0.5f, 0.0f}, {-w * 0.5f, -h * 0.5f, 0.0f}};
  DrawQuad& quad = out_->emplace_back();
  quad.picture = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = Camera::world_to_screen(map_.apply(corners[i]), screen_, camera_);
    quad.vertices[i] = vertex(p, Rgba8{0, 0, 0, alpha}, 0.0f, 0.0f);
  }
}

void DrawList::darken(std::size_t first) {
  // In the corners' bytes: every back end draws the same darkened tint.
  const auto dim = [](std::uint8_t c) {
    return static_cast<std::uint8_t>(static_cast<float>(c) * kPressedDarkening + 0.5f);
  };
  for (std::size_t i = first; i < out_->size(); ++i) {
    for (DrawVertex& v : (*out_)[i].vertices) {
      v.r = dim(v.r);
      v.g = dim(v.g);
      v.b = dim(v.b);
    }
  }
}

void DrawList::collect_card() {
  if (!card_) return;
  const std::uintptr_t picture = picture_for(card_);
  if (!picture) return;
  const Color white{1.0f, 1.0f, 1.0f, 1.0f};
  DrawQuad& quad = out_->emplace_back();
  quad.picture = picture;
  // Corners go clockwise from the top left, straight in screen coordinates, so the camera does not
  // move the card.
  quad.vertices[0] = vertex({0.0f, 0.0f}, white, 0.0f, 0.0f);
  quad.vertices[1] = vertex({screen_.x, 0.0f}, white, 1.0f, 0.0f);
  quad.vertices[2] = vertex({screen_.x, screen_.y}, white, 1.0f, 1.0f);
  quad.vertices[3] = vertex({0.0f, screen_.y}, white, 0.0f, 1.0f);
}

void DrawList::collect_image(const Node& node, Image& image) {
  if (!image.texture) return;  // an image without a texture draws nothing
  const std::uintptr_t picture = picture_for(image.texture);
  if (!picture) return;
  // The rect, centred on the node; an image without a rect shows at its own size.
  float w = node.size->x;
  float h = node.size->y;
  // Only a rect with both sides zero takes the texture's size; a width of 0 with a height of 50
  // stays as it is.
  if (w == 0.0f && h == 0.0f) {
    w = static_cast<float>(image.texture->width);
    h = static_cast<float>(image.texture->height);
  }
  // Local y points up while v runs down the picture, so the top left corner comes first with uv
  // (0, 0). For a 200 by 100 rect that is (-100, 50).
  const Vec3 corners[4] = {{-w * 0.5f, h * 0.5f, 0.0f}, {w * 0.5f, h * 0.5f, 0.0f},
                           {w * 0.5f, -h * 0.5f, 0.0f}, {-w * 0.5f, -h * 0.5f, 0.0f}};
  const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  const Rgba8 tint = rgba8(image.color);
  DrawQuad& quad = out_->emplace_back();
  quad.picture = picture;
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = Camera::world_to_screen(map_.apply(corners[i]), screen_, camera_);
    quad.vertices[i] = vertex(p, tint, uv[i][0], uv[i][1]);
  }
}

bool DrawList::text_key(const Node& node, const Text& text, TextKey& key) const {
  key.text = text.text;
  key.font_size = text.font_size;
  key.align = static_cast<int>(text.align.get());
  key.wrap = text.wrap;
  key.color = text.color;
  key.width = node.size->x;
  key.map = map_.steps();
  key.camera = camera_;
  key.screen = screen_;
  key.hooks.clear();
  for (const auto& c : node.components()) {
    if (!c->is_behaviour() || c->is_destroyed()) continue;
    const auto* b = static_cast<const Behaviour*>(c.get());
    if (!b->reshapes_text()) continue;
    const std::optional<std::uint64_t> version = b->text_geometry_version();
    if (!version) return false;
    key.hooks.emplace_back(b, *version);
  }
  return true;
}

void DrawList::collect_text(const Node& node, const Text& text) {
  if (!texts_ || text.text->empty()) return;
  TextKey key;
  const bool keepable = text_key(node, text, key);
  if (!keepable) keepable_ = false;  // the hook must run at every frame
  // Hooks are recorded even if the cached quads are used below: rebuild() emptied hooks_, and
  // can_keep() needs them all to notice a changed version.
  for (const auto& [hook, version] : key.hooks) {
    const auto* b = static_cast<const Behaviour*>(hook);
    hooks_.push_back(Hook{b->weak_from_this(), b, version});
  }
  if (keepable) {
    auto it = texts_kept_.find(&text);
    // The cache is keyed by address, so the owner check keeps a new text at a freed one's address
    // from taking over its quads.
    if (it != texts_kept_.end() && !it->second.owner.expired() && it->second.key == key) {
      out_->insert(out_->end(), it->second.quads.begin(), it->second.quads.end());
      it->second.used = builds_;
      return;
    }
  }
  // An index rather than an iterator, because appending quads may move the vector's storage.
  const std::size_t first_quad = out_->size();
  const std::u32string chars = decode_utf8(text.text.get());
  const std::vector<TextVertex> geometry = text.build_geometry(metrics_);

  // Glyphs at the size the text shows on screen: font size times pixels per
  // local unit (measured along the node's up axis, so scale and camera count).
  auto screen_of = [&](const Vec3& local) {
    return Camera::world_to_screen(map_.apply(local), screen_, camera_);
  };
  const Vec2 o = screen_of({0.0f, 0.0f, 0.0f});
  const Vec2 up = screen_of({0.0f, 1.0f, 0.0f});
  // If one local unit spans 2 pixels, a font size of 24 asks for glyphs of 48 pixels, within the
  // limits below.
  const float pixels_per_unit = std::hypot(up.x - o.x, up.y - o.y);
  const int pixels = std::clamp(static_cast<int>(std::lround(text.font_size * pixels_per_unit)),
                                kMinGlyphPixels, kMaxGlyphPixels);

  // The geometry holds four vertices per character; the smaller count keeps both lookups in range
  // if the two disagree.
  const std::size_t count = std::min(chars.size(), geometry.size() / 4);
  for (std::size_t q = 0; q < count; ++q) {
    // A line break draws nothing but keeps its place in the geometry: in "A\nB" the B is q = 2 and
    // uses vertices 8 to 11.
    if (chars[q] == U'\n') continue;
    const Glyph& g = glyph(chars[q], pixels);
    if (!g.picture) continue;
    DrawQuad& quad = out_->emplace_back();
    quad.picture = g.picture;
    for (int i = 0; i < 4; ++i) {
      const TextVertex& tv = geometry[q * 4 + static_cast<std::size_t>(i)];
      // The element's uv runs up the glyph (v = 1 at its top); pictures run down.
      quad.vertices[i] = vertex(screen_of(tv.position), tv.color, tv.uv.x * g.u_end, 1.0f - tv.uv.y);
    }
  }
  if (!keepable) return;
  CachedText& kept = texts_kept_[&text];
  kept.owner = text.weak_from_this();
  kept.key = std::move(key);
  kept.quads.assign(out_->begin() + static_cast<std::ptrdiff_t>(first_quad), out_->end());
  kept.used = builds_;
}

// Returns 0 when there is nothing to draw. A failed load is cached as 0, so it is logged once and
// not retried while the texture lives; a pending one is not cached.
std::uintptr_t DrawList::picture_for(const std::shared_ptr<Texture>& texture) {
  auto it = textures_.find(texture.get());
  if (it != textures_.end() && !it->second.owner.expired()) return it->second.picture;
  if (it != textures_.end()) {  // a new texture object at a freed one's address
    if (it->second.picture) pictures_.free(it->second.picture);
    textures_.erase(it);
    valid_ = false;
  }
  std::string why;
  const std::uintptr_t picture = pictures_.load(*texture, why);
  if (!picture && why.empty()) {  // still being made: asked again next frame
    // Stops can_keep() from holding on to a list that lacks this picture.
    complete_ = false;
    return 0;
  }
  if (!picture) {
    log_error("draw: cannot read texture \"" + texture->path + "\" (" + texture->file + "): " +
              why + "; it is not drawn");
  }
  textures_[texture.get()] = CachedTexture{texture, picture};
  return picture;
}

void DrawList::prune_textures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.picture) pictures_.free(it->second.picture);
      it = textures_.erase(it);
      valid_ = false;  // a new texture may come back at the old one's address
    } else {
      ++it;
    }
  }
}

// Each pixel size has its own entry per character, and a glyph without a picture is cached too.
const DrawList::Glyph& DrawList::glyph(char32_t c, int pixels) {
  const auto key = std::make_pair(pixels, c);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(key, pictures_.glyph(c, pixels)).first->second;
}

// Must not run during a walk, as quads already collected would be left with freed pictures.
void DrawList::forget_glyphs() {
  for (auto& [key, g] : glyphs_) {
    if (g.picture) pictures_.free(g.picture);
  }
  glyphs_.clear();
  texts_kept_.clear();  // their quads hold the glyphs
  valid_ = false;       // so does the frame on screen: it is drawn again
  keepable_ = false;
}

}  // namespace engine
