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
  const float box_w = node() ? node()->size->x : 0.0f;

  // Where lines break: at every newline, and with wrapping at the last space
  // before a line grows wider than the node. The space a line breaks at is
  // dropped from both lines' widths.
  std::vector<bool> breaks(chars.size(), false);
  std::vector<float> widths(1, 0.0f);
  std::size_t last_space = std::string::npos;  // in the current line
  float width_at_space = 0.0f;                 // the line's width before that space
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == U'\n') {
      breaks[i] = true;
      widths.push_back(0.0f);
      last_space = std::string::npos;
      continue;
    }
    const float w = advance(c, font_size);
    if (wrap && c != U' ' && widths.back() + w > box_w && last_space != std::string::npos) {
      breaks[last_space] = true;
      const float carried = widths.back() - width_at_space - advance(U' ', font_size);
      widths.back() = width_at_space;
      widths.push_back(carried);
      last_space = std::string::npos;
    }
    if (c == U' ') {
      last_space = i;
      width_at_space = widths.back();
    }
    widths.back() += w;
  }
  const float half_w = box_w * 0.5f;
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
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    const bool newline = breaks[i];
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
