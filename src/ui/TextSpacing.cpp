// The letter-spacing geometry effect. The text element stores four corners a
// quad; the effect reasons in the six-vertex triangle stream and writes back to
// the corner each stream position stands for. Needs the text element.
#include "ui/TextSpacing.h"

#include "engine/log.h"
#include "engine/node.h"

namespace game {

namespace {

// Characters as the text element counts them: UTF-8 continuation bytes belong to
// the character before them. A stray byte counts as a character of its own, as it
// does in the layout (it ends a broken sequence and starts the next).
int count_characters(const std::string& s, std::size_t begin, std::size_t end) {
  int count = 0;
  std::size_t i = begin;
  while (i < end) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if ((b & 0xE0u) == 0xC0u) extra = 1;
    else if ((b & 0xF0u) == 0xE0u) extra = 2;
    else if ((b & 0xF8u) == 0xF0u) extra = 3;
    bool ok = i + extra < end;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      ok = (static_cast<unsigned char>(s[i + k]) & 0xC0u) == 0x80u;
    }
    i += ok ? extra + 1 : 1;
    ++count;
  }
  return count;
}

}  // namespace

void TextSpacing::describe(engine::ClassBuilder<TextSpacing>& b) {
  b.field("_textSpacing", &TextSpacing::_textSpacing);
}

std::vector<Line> TextSpacing::lines_of(const std::string& text) {
  std::vector<int> lengths;
  std::size_t begin = 0;
  while (true) {
    const std::size_t nl = text.find('\n', begin);
    const std::size_t end = nl == std::string::npos ? text.size() : nl;
    lengths.push_back(count_characters(text, begin, end));
    if (nl == std::string::npos) break;
    begin = nl + 1;
  }
  std::vector<Line> lines;
  lines.reserve(lengths.size());
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const bool last = i + 1 == lengths.size();
    // Line 0 always counts one more, even when it is the only line.
    const int characters = (last && i > 0) ? lengths[i] : lengths[i] + 1;
    const int start = i == 0 ? 0 : lines.back().EndVertexIndex() + 1;
    lines.emplace_back(start, characters);
  }
  return lines;
}

void TextSpacing::modify_text_geometry(std::vector<engine::TextVertex>& vertices) {
  if (!is_active_and_enabled() || vertices.empty()) return;
  const engine::Text* text = node()->get<engine::Text>();
  if (!text) {
    engine::log_error("Missing Text component");
    return;
  }
  // Only whole quads form the stream.
  const long long stream_size = static_cast<long long>(vertices.size() / 4) * 6;
  for (const Line& line : lines_of(text->text)) {
    const long long start = line.StartVertexIndex();
    for (long long j = start + 6; j <= line.EndVertexIndex(); ++j) {
      if (j < 0 || j >= stream_size) continue;
      const long long r = j % 6;
      // Positions 3 and 5 repeat corners 2 and 0: nothing of their own to write.
      if (r == 3 || r == 5) continue;
      const long long corner = r == 4 ? 3 : r;
      const auto k = static_cast<float>((j - start) / 6);
      // Each corner stands at exactly one written stream position, so shifting it
      // in place is the same as shifting a copy of the stream and writing it back.
      vertices[static_cast<std::size_t>(4 * (j / 6) + corner)].position.x += k * _textSpacing;
    }
  }
}

}  // namespace game
