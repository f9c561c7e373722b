// Drawing the scene tree with SDL's triangle geometry, so rotation, scale, a
// rect of any size and per-vertex tint come for free, on a window's renderer and
// on the software one alike. Texts are drawn quad by quad from the geometry the
// text element built (after its node's geometry hooks), one glyph per quad.
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "engine/utf8.h"
#include "platform/sdl/font.h"

namespace sdl {

namespace {

// A glyph cache over many sizes (a window being resized) is dropped past this.
constexpr std::size_t kMaxGlyphs = 4096;

SDL_Color to_sdl(const engine::Color& c) {
  auto channel = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

SDL_FPoint to_point(const engine::Vec2& p) { return SDL_FPoint{p.x, p.y}; }

const int kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* target, std::shared_ptr<FontFace> font)
    : target_(target), font_(std::move(font)), metrics_(engine::TextMetrics::headless()) {
  if (font_) {
    // Laid out with this renderer's own font, whatever other renderers use.
    std::shared_ptr<FontFace> face = font_;
    metrics_.advance = [face](char32_t c, float size) { return face->advance(c, size); };
    metrics_.line_height = [face](float size) { return face->line_height(size); };
  }
  if (font_ && TTF_Init() == 0) {
    raster_ = TTF_OpenFont(font_->file().c_str(), FontFace::kReferenceSize);
    if (!raster_) {
      engine::log_error("font: cannot open " + font_->file() + ": " + TTF_GetError() +
                        "; texts are not drawn");
      TTF_Quit();
    } else {
      raster_size_ = FontFace::kReferenceSize;
    }
  }
}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, g] : glyphs_) {
    if (g.texture) SDL_DestroyTexture(g.texture);
  }
  for (auto& [key, t] : textures_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
  }
  if (raster_) {
    TTF_CloseFont(raster_);
    TTF_Quit();
  }
}

void SdlRenderer::draw(const engine::SceneTree& tree, const engine::Vec2& screen) {
  build(tree, screen);
  drew_ = !valid_ || !same_as_last();
  if (drew_) {
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);
    for (const Quad& q : quads_) {
      SDL_RenderGeometry(target_, q.texture, q.vertices, 4, kQuadIndices, 6);
    }
    valid_ = true;
  }
  std::swap(quads_, last_quads_);
}

void SdlRenderer::build(const engine::SceneTree& tree, const engine::Vec2& screen) {
  if (screen.x != screen_.x || screen.y != screen_.y) valid_ = false;
  screen_ = screen;
  camera_ = engine::Engine::running() ? engine::Engine::current().camera().position
                                      : engine::Vec3{};
  prune_textures();
  if (glyphs_.size() >= kMaxGlyphs) {  // only here: this frame's quads hold glyphs
    for (auto& [k, g] : glyphs_) {
      if (g.texture) SDL_DestroyTexture(g.texture);
    }
    glyphs_.clear();
    forget_texts();  // their quads hold the glyphs
    valid_ = false;
  }
  ++builds_;
  quads_.clear();
  for (engine::Node* root : tree.roots_in_draw_order()) {
    if (root && !root->is_destroyed()) collect_node(*root);
  }
  collect_card();
  collect_pointer();
  // Texts not drawn this time (hidden, gone) let their quads go.
  std::erase_if(texts_, [this](const auto& entry) { return entry.second.used != builds_; });
}

void SdlRenderer::forget_texts() { texts_.clear(); }

bool SdlRenderer::same_as_last() const {
  if (quads_.size() != last_quads_.size()) return false;
  for (std::size_t i = 0; i < quads_.size(); ++i) {
    const Quad& a = quads_[i];
    const Quad& b = last_quads_[i];
    if (a.texture != b.texture) return false;
    for (int k = 0; k < 4; ++k) {
      const SDL_Vertex& p = a.vertices[k];
      const SDL_Vertex& q = b.vertices[k];
      if (p.position.x != q.position.x || p.position.y != q.position.y ||
          p.tex_coord.x != q.tex_coord.x || p.tex_coord.y != q.tex_coord.y ||
          p.color.r != q.color.r || p.color.g != q.color.g || p.color.b != q.color.b ||
          p.color.a != q.color.a) {
        return false;
      }
    }
  }
  return true;
}

void SdlRenderer::collect_node(const engine::Node& node) {
  if (!node.active_self()) return;  // the whole subtree is hidden
  node.enter(map_);
  const engine::WorldTransform& map = map_;
  for (const auto& c : node.components()) {
    if (!c || c->is_destroyed() || !c->enabled() || c->is_behaviour()) continue;
    if (auto* image = dynamic_cast<engine::Image*>(c.get())) {
      collect_image(node, map, *image);
    } else if (auto* text = dynamic_cast<engine::Text*>(c.get())) {
      collect_text(node, map, *text);
    }
  }
  for (const auto& child : node.children()) {
    if (child && !child->is_destroyed()) collect_node(*child);
  }
  map_.pop();
}

void SdlRenderer::collect_card() {
  if (!card_) return;
  SDL_Texture* texture = texture_for(card_);
  if (!texture) return;
  const SDL_FPoint corners[4] = {{0.0f, 0.0f}, {screen_.x, 0.0f}, {screen_.x, screen_.y},
                                 {0.0f, screen_.y}};
  const SDL_FPoint uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  Quad& quad = quads_.emplace_back();
  quad.texture = texture;
  for (int i = 0; i < 4; ++i) quad.vertices[i] = SDL_Vertex{corners[i], {255, 255, 255, 255}, uv[i]};
}

void SdlRenderer::collect_pointer() {
  if (!pointer_) return;
  // Untextured quads in the vertex colours: a dark ring under a light one, so
  // the pointer shows on any picture; a press fills it.
  constexpr int kSegments = 24;
  const float radius = std::max(8.0f, screen_.y * 0.02f);
  const float width = std::max(2.0f, radius * 0.28f);
  const engine::Vec2 c = *pointer_;
  const auto at = [&](int i, float r) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kSegments);
    return SDL_FPoint{c.x + r * std::cos(a), c.y + r * std::sin(a)};
  };
  const auto ring = [&](float inner, float outer, SDL_Color colour) {
    for (int i = 0; i < kSegments; ++i) {
      Quad& quad = quads_.emplace_back();
      const SDL_FPoint p[4] = {at(i, outer), at(i + 1, outer), at(i + 1, inner), at(i, inner)};
      for (int k = 0; k < 4; ++k) quad.vertices[k] = SDL_Vertex{p[k], colour, {0.0f, 0.0f}};
    }
  };
  const SDL_Color dark{25, 25, 30, 255};
  const SDL_Color light{255, 255, 255, 255};
  ring(radius - width - 1.5f, radius + 1.5f, dark);
  ring(radius - width, radius, light);
  if (pointer_pressed_) ring(0.0f, radius - width - 1.5f, light);
}

void SdlRenderer::collect_image(const engine::Node& node, const engine::WorldTransform& map,
                                engine::Image& image) {
  if (!image.texture) return;  // an image without a texture draws nothing
  SDL_Texture* texture = texture_for(image.texture);
  if (!texture) return;
  // The rect, centred on the node; an image without a rect shows at its own size.
  float w = node.size.x;
  float h = node.size.y;
  if (w == 0.0f && h == 0.0f) {
    w = static_cast<float>(image.texture->width);
    h = static_cast<float>(image.texture->height);
  }
  const engine::Vec3 corners[4] = {
      {-w * 0.5f, h * 0.5f, 0.0f}, {w * 0.5f, h * 0.5f, 0.0f},
      {w * 0.5f, -h * 0.5f, 0.0f}, {-w * 0.5f, -h * 0.5f, 0.0f}};
  const SDL_FPoint uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  const SDL_Color color = to_sdl(image.color);
  Quad& quad = quads_.emplace_back();
  quad.texture = texture;
  for (int i = 0; i < 4; ++i) {
    const engine::Vec2 p =
        engine::Camera::world_to_screen(map.apply(corners[i]), screen_, camera_);
    quad.vertices[i] = SDL_Vertex{to_point(p), color, uv[i]};
  }
}

bool SdlRenderer::text_key(const engine::Node& node, const engine::WorldTransform& map,
                           const engine::Text& text, TextKey& key) const {
  key.text = text.text;
  key.font_size = text.font_size;
  key.align = static_cast<int>(text.align);
  key.color = text.color;
  key.width = node.size.x;
  key.map = map.steps();
  key.camera = camera_;
  key.screen = screen_;
  key.hooks.clear();
  for (const auto& c : node.components()) {
    if (!c->is_behaviour() || c->is_destroyed()) continue;
    const auto* b = static_cast<const engine::Behaviour*>(c.get());
    if (!b->reshapes_text()) continue;
    const std::optional<std::uint64_t> version = b->text_geometry_version();
    if (!version) return false;
    key.hooks.emplace_back(b, *version);
  }
  return true;
}

void SdlRenderer::collect_text(const engine::Node& node, const engine::WorldTransform& map,
                               const engine::Text& text) {
  if (!raster_ || text.text.empty()) return;
  TextKey key;
  const bool keepable = text_key(node, map, text, key);
  if (keepable) {
    auto it = texts_.find(&text);
    if (it != texts_.end() && !it->second.owner.expired() && it->second.key == key) {
      quads_.insert(quads_.end(), it->second.quads.begin(), it->second.quads.end());
      it->second.used = builds_;
      return;
    }
  }
  const std::size_t first_quad = quads_.size();
  const std::u32string chars = engine::decode_utf8(text.text);
  const std::vector<engine::TextVertex> quads = text.build_geometry(metrics_);

  // Rasterise at the size the text shows on screen: font size times pixels per
  // local unit (measured along the node's up axis, so scale and camera count).
  auto screen_of = [&](const engine::Vec3& local) {
    return engine::Camera::world_to_screen(map.apply(local), screen_, camera_);
  };
  const engine::Vec2 o = screen_of({0.0f, 0.0f, 0.0f});
  const engine::Vec2 up = screen_of({0.0f, 1.0f, 0.0f});
  const float pixels_per_unit = std::hypot(up.x - o.x, up.y - o.y);
  const int pixels = std::clamp(static_cast<int>(std::lround(text.font_size * pixels_per_unit)),
                                kMinGlyphPixels, kMaxGlyphPixels);

  const std::size_t count = std::min(chars.size(), quads.size() / 4);
  for (std::size_t q = 0; q < count; ++q) {
    if (chars[q] == U'\n') continue;
    const Glyph& g = glyph(chars[q], pixels);
    if (!g.texture) continue;
    Quad& quad = quads_.emplace_back();
    quad.texture = g.texture;
    for (int i = 0; i < 4; ++i) {
      const engine::TextVertex& tv = quads[q * 4 + static_cast<std::size_t>(i)];
      // The element's uv runs up the glyph (v = 1 at its top); textures run down.
      const SDL_FPoint uv{tv.uv.x * g.u_end, 1.0f - tv.uv.y};
      quad.vertices[i] = SDL_Vertex{to_point(screen_of(tv.position)), to_sdl(tv.color), uv};
    }
  }
  if (!keepable) return;
  CachedText& kept = texts_[&text];
  kept.owner = text.weak_from_this();
  kept.key = std::move(key);
  kept.quads.assign(quads_.begin() + static_cast<std::ptrdiff_t>(first_quad), quads_.end());
  kept.used = builds_;
}

SDL_Texture* SdlRenderer::texture_for(const std::shared_ptr<engine::Texture>& texture) {
  auto it = textures_.find(texture.get());
  if (it != textures_.end() && !it->second.owner.expired()) return it->second.texture;
  if (it != textures_.end()) {  // a new texture object at a freed one's address
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
    valid_ = false;
  }
  SDL_Texture* loaded = nullptr;
  SDL_Surface* surface = IMG_Load(texture->file.c_str());
  if (!surface) {
    engine::log_error("draw: cannot read texture \"" + texture->path + "\" (" + texture->file +
                      "): " + IMG_GetError() + "; it is not drawn");
  } else {
    texture->width = surface->w;
    texture->height = surface->h;
    loaded = SDL_CreateTextureFromSurface(target_, surface);
    SDL_FreeSurface(surface);
    if (!loaded) {
      engine::log_error("draw: cannot make texture \"" + texture->path + "\": " + SDL_GetError());
    } else {
      SDL_SetTextureBlendMode(loaded, SDL_BLENDMODE_BLEND);
    }
  }
  textures_[texture.get()] = CachedTexture{texture, loaded};
  return loaded;
}

void SdlRenderer::prune_textures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
      valid_ = false;  // a new texture may come back at the old one's address
    } else {
      ++it;
    }
  }
}

const SdlRenderer::Glyph& SdlRenderer::glyph(char32_t c, int pixels) {
  const auto key = std::make_pair(pixels, c);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (raster_size_ != pixels && TTF_SetFontSize(raster_, pixels) == 0) raster_size_ = pixels;
  int advance = 0;
  const Uint32 code = static_cast<Uint32>(c);
  if (TTF_GlyphMetrics32(raster_, code, nullptr, nullptr, nullptr, nullptr, &advance) == 0) {
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(raster_, code, SDL_Color{255, 255, 255, 255});
    if (surface && surface->w > 0 && surface->h > 0) {
      g.texture = SDL_CreateTextureFromSurface(target_, surface);
      g.u_end = std::min(1.0f, static_cast<float>(advance) / static_cast<float>(surface->w));
      if (g.texture) SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
    }
    if (surface) SDL_FreeSurface(surface);
  }
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace sdl
