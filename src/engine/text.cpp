// The text element's geometry: one quad per character in string order, lines
// centred on the node, then the node's behaviours may reshape the quads.
#include "engine/elements.h"

#include <string_view>

#include "engine/behaviour.h"
#include "engine/guarded_call.h"
#include "engine/node.h"
#include "engine/utf8.h"

namespace engine {

namespace {

// Headless metrics: a fixed advance and line height per font size. A renderer
// lays text out with its own font's.
float headless_advance(char32_t, float size) { return 0.5f * size; }
float headless_line_height(float size) { return 1.2f * size; }

}  // namespace

const TextMetrics& TextMetrics::headless() {
  static const TextMetrics metrics{headless_advance, headless_line_height};
  return metrics;
}

std::vector<TextVertex> Text::build_geometry() const {
  return build_geometry(TextMetrics::headless());
}

std::vector<TextVertex> Text::build_geometry(const TextMetrics& metrics) const {
  const std::u32string chars = decode_utf8(text.get());
  const auto& advance = metrics.advance;
  const float line_height = metrics.line_height(font_size);

  // Line widths first, for the alignment.
  std::vector<float> widths(1, 0.0f);
  for (char32_t c : chars) {
    if (c == U'\n') {
      widths.push_back(0.0f);
    } else {
      widths.back() += advance(c, font_size);
    }
  }
  const float half_w = node() ? node()->size->x * 0.5f : 0.0f;
  auto line_start = [&](std::size_t line) {
    switch (align) {
      case Align::kLeft:
        return -half_w;
      case Align::kRight:
        return half_w - widths[line];
      case Align::kCenter:
        break;
    }
    return -widths[line] * 0.5f;
  };

  std::vector<TextVertex> vertices;
  vertices.reserve(chars.size() * 4);
  std::size_t line = 0;
  float top = static_cast<float>(widths.size()) * line_height * 0.5f;  // y up
  float pen = line_start(0);
  for (char32_t c : chars) {
    const bool newline = c == U'\n';
    const float w = newline ? 0.0f : advance(c, font_size);
    const float bottom = newline ? top : top - line_height;
    // Corners 0 to 3: top-left, top-right, bottom-right, bottom-left.
    vertices.push_back({{pen, top, 0.0f}, {0.0f, 1.0f}, color});
    vertices.push_back({{pen + w, top, 0.0f}, {1.0f, 1.0f}, color});
    vertices.push_back({{pen + w, bottom, 0.0f}, {1.0f, 0.0f}, color});
    vertices.push_back({{pen, bottom, 0.0f}, {0.0f, 0.0f}, color});
    if (newline) {
      ++line;
      top -= line_height;
      pen = line_start(line);
    } else {
      pen += w;
    }
  }

  if (node()) {
    const std::vector<std::shared_ptr<Component>> components = node()->components();
    for (const auto& c : components) {
      if (c->is_behaviour() && !c->is_destroyed()) {
        auto* b = static_cast<Behaviour*>(c.get());
        guarded_call(b, "modify_text_geometry", [b, &vertices] { b->modify_text_geometry(vertices); });
      }
    }
  }
  return vertices;
}

}  // namespace engine
