// The letter-spacing geometry effect. The text element stores four corners a
// quad; the effect reasons in the six-vertex triangle stream and writes back to
// the corner each stream position stands for. Needs the text element.
#include "ui/TextSpacing.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/utf8.h"

namespace game {

namespace {

// Characters as the text element counts them (one quad each).
int count_characters(const std::string& s, std::size_t begin, std::size_t end) {
  return static_cast<int>(engine::decode_utf8(std::string_view(s).substr(begin, end - begin)).size());
}

}  // namespace

void TextSpacing::describe(engine::ClassBuilder<TextSpacing>& b) {
  b.field("_textSpacing", &TextSpacing::_textSpacing)
      .note("extra advance per character, in the text's units");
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

std::optional<std::uint64_t> TextSpacing::text_geometry_version() const {
  // The spacing's bits, so any change of it counts (memcpy: the browser
  // build's standard library has no std::bit_cast).
  static_assert(sizeof(_textSpacing) == sizeof(std::uint32_t));
  std::uint32_t bits = 0;
  std::memcpy(&bits, &_textSpacing, sizeof bits);
  return (static_cast<std::uint64_t>(is_active_and_enabled()) << 32) | bits;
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
