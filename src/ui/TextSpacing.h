// Letter spacing for a text element: each rebuild of the text's quads moves
// character k of every line k x _textSpacing to the right. Needs the text geometry hook.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/registry.h"
#include "engine/text_geometry.h"

namespace game {

// Where one line of a text lies in the triangle stream of its quads (six stream
// positions a character: corners 0, 1, 2 and 2, 3, 0).
class Line {
 public:
  // A line of `characters` characters whose first stream position is `start`.
  Line(int start, int characters)
      : _startVertexIndex(start), _endVertexIndex(start + 6 * characters - 1) {}

  int StartVertexIndex() const { return _startVertexIndex; }
  int EndVertexIndex() const { return _endVertexIndex; }

 private:
  int _startVertexIndex = 0;
  int _endVertexIndex = 0;
};

class TextSpacing : public engine::Behaviour {
 public:
  float _textSpacing = 1.0f;  // extra advance per character, in the text's units

  static void describe(engine::ClassBuilder<TextSpacing>& b);

  void modify_text_geometry(std::vector<engine::TextVertex>& vertices) override;
  // The spacing, and whether the effect is on.
  std::optional<std::uint64_t> text_geometry_version() const override;

  // The lines of `text` as stream ranges: every line but the last also covers the
  // quad of the line break that ends it. Characters are counted as the text
  // element lays them out, one per UTF-8 code point.
  static std::vector<Line> lines_of(const std::string& text);
};

}  // namespace game
