// The page's pictures for the drawing list: textures decoded by the browser
// from the bundle's files (in the background: a frame waits for its own),
// glyphs drawn by the browser from the shipped font at the size they show.
#include "platform/web/web_renderer.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/text_geometry.h"
#include "platform/web/web_bridge.h"

namespace web {

namespace {

constexpr int kReferenceSize = 64;

}  // namespace

class WebRenderer::Pictures : public engine::DrawList::Pictures {
 public:
  std::uintptr_t load(engine::Texture& texture, std::string& why) override {
    int width = 0;
    int height = 0;
    const int picture = web_texture(texture.file.c_str(), &width, &height);
    if (picture == kWebPictureComing) return 0;
    if (picture == 0) {
      why = "the browser cannot decode it";
      return 0;
    }
    texture.width = width;
    texture.height = height;
    return static_cast<std::uintptr_t>(picture);
  }

  engine::DrawList::Glyph glyph(char32_t c, int pixels) override {
    engine::DrawList::Glyph g;
    g.picture = static_cast<std::uintptr_t>(web_glyph(static_cast<int>(c), pixels, &g.u_end));
    return g;
  }

  void free(std::uintptr_t picture) override { web_texture_free(static_cast<int>(picture)); }
};

WebRenderer::WebRenderer()
    : pictures_(std::make_unique<Pictures>()),
      list_(*pictures_, engine::TextMetrics::headless()) {}

WebRenderer::~WebRenderer() = default;

void WebRenderer::draw(const engine::SceneTree& tree, const engine::Vec2& screen) {
  list_.build(tree, screen);
  drew_ = list_.complete() && list_.changed();
  if (drew_) {
    vertices_.clear();
    quad_pictures_.clear();
    for (const engine::DrawQuad& q : list_.quads()) {
      vertices_.insert(vertices_.end(), q.vertices, q.vertices + 4);
      quad_pictures_.push_back(static_cast<int>(q.picture));
    }
    web_draw(vertices_.data(), quad_pictures_.data(), static_cast<int>(quad_pictures_.size()));
  }
  if (list_.complete()) list_.shown();
}

void WebRenderer::prepare(const std::vector<std::shared_ptr<engine::Texture>>& pictures,
                          bool soon) {
  for (const auto& texture : pictures) {
    if (texture) web_picture_wanted(texture->file.c_str(), soon ? 1 : 0);
  }
}

void WebRenderer::use_page_font() {
  // Scaled from one reference size, as the window does, so a text's layout
  // never depends on how large it happens to be drawn.
  auto advances = std::make_shared<std::unordered_map<char32_t, float>>();
  const float height = web_font_height(kReferenceSize);
  engine::TextMetrics metrics;
  metrics.advance = [advances](char32_t c, float size) {
    auto it = advances->find(c);
    if (it == advances->end()) {
      it = advances->emplace(c, web_font_advance(static_cast<int>(c), kReferenceSize)).first;
    }
    return it->second * size / static_cast<float>(kReferenceSize);
  };
  metrics.line_height = [height](float size) {
    return height * size / static_cast<float>(kReferenceSize);
  };
  list_.set_metrics(std::move(metrics));
}

}  // namespace web
