// The text element's geometry: one quad per character in string order, lines
// centred on the node, then the node's behaviours may reshape the quads.
#include "engine/elements.h"

#include <string_view>

#include "engine/behaviour.h"
#include "engine/node.h"

namespace engine {

namespace {

// Headless metrics: a fixed advance and line height per font size. The renderer
// installs the font's own.
std::function<float(char32_t, float)>& advance_metric() {
  static std::function<float(char32_t, float)> f = [](char32_t, float size) {
    return 0.5f * size;
  };
  return f;
}

std::function<float(float)>& line_height_metric() {
  static std::function<float(float)> f = [](float size) { return 1.2f * size; };
  return f;
}

// Characters are code points: a multi-byte UTF-8 sequence is one character. A
// byte that starts no valid sequence counts as one character of its own.
std::vector<char32_t> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = b;
    if ((b & 0xE0u) == 0xC0u) {
      extra = 1;
      cp = b & 0x1Fu;
    } else if ((b & 0xF0u) == 0xE0u) {
      extra = 2;
      cp = b & 0x0Fu;
    } else if ((b & 0xF8u) == 0xF0u) {
      extra = 3;
      cp = b & 0x07u;
    }
    bool ok = i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0u) == 0x80u;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      extra = 0;
      cp = b;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace

void Text::set_metrics(std::function<float(char32_t, float)> advance,
                       std::function<float(float)> line_height) {
  if (advance) advance_metric() = std::move(advance);
  if (line_height) line_height_metric() = std::move(line_height);
}

std::vector<TextVertex> Text::build_geometry() const {
  const std::vector<char32_t> chars = decode_utf8(text);
  const auto& advance = advance_metric();
  const float line_height = line_height_metric()(font_size);

  // Line widths first, for the alignment.
  std::vector<float> widths(1, 0.0f);
  for (char32_t c : chars) {
    if (c == U'\n') {
      widths.push_back(0.0f);
    } else {
      widths.back() += advance(c, font_size);
    }
  }
  const float half_w = node() ? node()->size.x * 0.5f : 0.0f;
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
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->is_destroyed()) {
        b->modify_text_geometry(vertices);
      }
    }
  }
  return vertices;
}

}  // namespace engine
