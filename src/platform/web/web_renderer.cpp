// The quads are built exactly as the window builds them (node rects centred on
// the node, text quads from the text element's geometry, the camera's
// projection); only the last step differs: WebGL instead of SDL's geometry.
#include "platform/web/web_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/camera.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "engine/utf8.h"
#include "platform/web/web_bridge.h"

namespace web {

namespace {

constexpr std::size_t kMaxGlyphs = 4096;
constexpr int kReferenceSize = 64;

float channel(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; }

}  // namespace

WebRenderer::~WebRenderer() {
  for (auto& [key, t] : textures_) {
    if (t.texture) web_texture_free(t.texture);
  }
  web_glyphs_free();
}

void WebRenderer::draw(const engine::SceneTree& tree, const engine::Vec2& screen) {
  if (screen.x != screen_.x || screen.y != screen_.y) valid_ = false;
  screen_ = screen;
  camera_ = engine::Engine::running() ? engine::Engine::current().camera().position
                                      : engine::Vec3{};
  prune_textures();
  if (glyphs_.size() >= kMaxGlyphs) {
    web_glyphs_free();
    glyphs_.clear();
    valid_ = false;
  }
  vertices_.clear();
  quad_textures_.clear();
  for (engine::Node* root : tree.roots_in_draw_order()) {
    if (root && !root->is_destroyed()) collect_node(*root);
  }
  collect_card();
  drew_ = !valid_ || quad_textures_ != last_quad_textures_ ||
          vertices_.size() != last_vertices_.size() ||
          std::memcmp(vertices_.data(), last_vertices_.data(),
                      vertices_.size() * sizeof(Vertex)) != 0;
  if (drew_) {
    web_draw(reinterpret_cast<const float*>(vertices_.data()), quad_textures_.data(),
             static_cast<int>(quad_textures_.size()));
    valid_ = true;
  }
  std::swap(vertices_, last_vertices_);
  std::swap(quad_textures_, last_quad_textures_);
}

void WebRenderer::add_quad(int texture, const Vertex (&vertices)[4]) {
  quad_textures_.push_back(texture);
  vertices_.insert(vertices_.end(), vertices, vertices + 4);
}

void WebRenderer::collect_node(const engine::Node& node) {
  if (!node.active_self()) return;
  for (const auto& c : node.components()) {
    if (!c || c->is_destroyed() || !c->enabled()) continue;
    if (auto* image = dynamic_cast<engine::Image*>(c.get())) {
      collect_image(node, *image);
    } else if (auto* text = dynamic_cast<engine::Text*>(c.get())) {
      collect_text(node, *text);
    }
  }
  for (const auto& child : node.children()) {
    if (child && !child->is_destroyed()) collect_node(*child);
  }
}

void WebRenderer::collect_card() {
  if (!card_) return;
  const int texture = texture_for(card_);
  if (!texture) return;
  const float w = screen_.x;
  const float h = screen_.y;
  const Vertex quad[4] = {{0, 0, 0, 0, 1, 1, 1, 1},
                          {w, 0, 1, 0, 1, 1, 1, 1},
                          {w, h, 1, 1, 1, 1, 1, 1},
                          {0, h, 0, 1, 1, 1, 1, 1}};
  add_quad(texture, quad);
}

void WebRenderer::collect_image(const engine::Node& node, engine::Image& image) {
  if (!image.texture) return;
  const int texture = texture_for(image.texture);
  if (!texture) return;
  float w = node.size.x;
  float h = node.size.y;
  if (w == 0.0f && h == 0.0f) {
    w = static_cast<float>(image.texture->width);
    h = static_cast<float>(image.texture->height);
  }
  const engine::Vec3 corners[4] = {
      {-w * 0.5f, h * 0.5f, 0.0f}, {w * 0.5f, h * 0.5f, 0.0f},
      {w * 0.5f, -h * 0.5f, 0.0f}, {-w * 0.5f, -h * 0.5f, 0.0f}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const engine::Color& c = image.color;
  Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    const engine::Vec2 p =
        engine::Camera::world_to_screen(node.to_world(corners[i]), screen_, camera_);
    quad[i] = Vertex{p.x, p.y, uv[i][0], uv[i][1], channel(c.r), channel(c.g), channel(c.b),
                     channel(c.a)};
  }
  add_quad(texture, quad);
}

void WebRenderer::collect_text(const engine::Node& node, const engine::Text& text) {
  if (text.text.empty()) return;
  const std::u32string chars = engine::decode_utf8(text.text);
  const std::vector<engine::TextVertex> quads = text.build_geometry(metrics_);
  auto screen_of = [&](const engine::Vec3& local) {
    return engine::Camera::world_to_screen(node.to_world(local), screen_, camera_);
  };
  // Glyphs are drawn at the size they show on screen, as in the window.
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
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
      const engine::TextVertex& tv = quads[q * 4 + static_cast<std::size_t>(i)];
      const engine::Vec2 p = screen_of(tv.position);
      // The element's uv runs up the glyph (v = 1 at its top); textures run down.
      quad[i] = Vertex{p.x, p.y, tv.uv.x * g.u_end, 1.0f - tv.uv.y, channel(tv.color.r),
                       channel(tv.color.g), channel(tv.color.b), channel(tv.color.a)};
    }
    add_quad(g.texture, quad);
  }
}

int WebRenderer::texture_for(const std::shared_ptr<engine::Texture>& texture) {
  auto it = textures_.find(texture.get());
  if (it != textures_.end() && !it->second.owner.expired()) return it->second.texture;
  if (it != textures_.end()) {  // a new texture object at a freed one's address
    if (it->second.texture) web_texture_free(it->second.texture);
    textures_.erase(it);
    valid_ = false;
  }
  int width = 0;
  int height = 0;
  const int loaded = web_texture(texture->file.c_str(), &width, &height);
  if (!loaded) {
    engine::log_error("draw: cannot read texture \"" + texture->path + "\" (" + texture->file +
                      "): the page has no decoded picture of it; it is not drawn");
  } else {
    texture->width = width;
    texture->height = height;
  }
  textures_[texture.get()] = CachedTexture{texture, loaded};
  return loaded;
}

void WebRenderer::prune_textures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.texture) web_texture_free(it->second.texture);
      it = textures_.erase(it);
      valid_ = false;
    } else {
      ++it;
    }
  }
}

const WebRenderer::Glyph& WebRenderer::glyph(char32_t c, int pixels) {
  const auto key = std::make_pair(pixels, c);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  g.texture = web_glyph(static_cast<int>(c), pixels, &g.u_end);
  return glyphs_.emplace(key, g).first->second;
}

void WebRenderer::use_page_font() {
  // Scaled from one reference size, as the window does, so a text's layout
  // never depends on how large it happens to be drawn.
  auto advances = std::make_shared<std::unordered_map<char32_t, float>>();
  const float height = web_font_height(kReferenceSize);
  metrics_.advance = [advances](char32_t c, float size) {
    auto it = advances->find(c);
    if (it == advances->end()) {
      it = advances->emplace(c, web_font_advance(static_cast<int>(c), kReferenceSize)).first;
    }
    return it->second * size / static_cast<float>(kReferenceSize);
  };
  metrics_.line_height = [height](float size) {
    return height * size / static_cast<float>(kReferenceSize);
  };
  valid_ = false;
}

}  // namespace web
