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

// Scripts written without spaces between words: a line may break between any
// two of their characters.
bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that stays with the character before it.
bool is_closing(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U")]},.!?:;%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B\uFF09\uFF3D\uFF5D\uFF63\u300D\u300F"
      U"\u3011\u3009\u300B\u3015\u3017\u3019\u301B\u201D\u2019\u2026\u30FB\uFF5E\u3005\u30FC";
  return kClosing.find(c) != std::u32string_view::npos;
}

// Punctuation that stays with the character after it.
bool is_opening(char32_t c) {
  static constexpr std::u32string_view kOpening =
      U"([{\uFF08\uFF3B\uFF5B\uFF62\u300C\u300E\u3010\u3008\u300A\u3014\u3016\u3018\u301A\u201C\u2018";
  return kOpening.find(c) != std::u32string_view::npos;
}

bool may_break_between(char32_t before, char32_t after) {
  if (before == U' ' || after == U' ') return false;  // a space is a chance of its own
  return (is_cjk(before) || is_cjk(after)) && !is_closing(after) && !is_opening(before);
}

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

  // Where lines break: at every newline, and with wrapping at the last place a
  // line may break before it grows wider than the node: a space (dropped from
  // both lines' widths, its quad a zero-size one like a newline's), or between
  // two characters of which one is Chinese, Japanese or Korean (nothing
  // dropped), though never before closing punctuation nor after opening.
  enum class Break : unsigned char { kNone, kAt, kBefore };
  std::vector<Break> breaks(chars.size(), Break::kNone);
  std::vector<float> widths(1, 0.0f);
  struct Chance {
    std::size_t at = std::string::npos;  // none in the current line
    bool space = false;
    float width = 0.0f;  // the line's width before it
  } chance;
  std::size_t line_begin = 0;  // the current line's first character
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == U'\n') {
      breaks[i] = Break::kAt;
      widths.push_back(0.0f);
      chance = {};
      line_begin = i + 1;
      continue;
    }
    if (wrap && i > line_begin && may_break_between(chars[i - 1], c)) {
      chance = {i, false, widths.back()};
    }
    const float w = advance(c, font_size);
    if (wrap && c != U' ' && widths.back() + w > box_w && chance.at != std::string::npos) {
      breaks[chance.at] = chance.space ? Break::kAt : Break::kBefore;
      const float dropped = chance.space ? advance(U' ', font_size) : 0.0f;
      const float carried = widths.back() - chance.width - dropped;
      widths.back() = chance.width;
      widths.push_back(carried);
      line_begin = chance.space ? chance.at + 1 : chance.at;
      chance = {};
    }
    if (c == U' ') chance = {i, true, widths.back()};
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
    if (breaks[i] == Break::kBefore) {
      ++line;
      top -= line_height;
      pen = line_start(line);
    }
    const bool newline = breaks[i] == Break::kAt;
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
