// The vertices a text element lays out: one quad per character, four vertices
// a quad, in string order, line breaks included.
#pragma once

#include <functional>

#include "engine/math.h"

namespace engine {

// How wide a character is and how tall a line, in local units for a font size.
// Each renderer lays text out with its own font's; without one, the headless
// rule: advance 0.5 x the font size, line height 1.2 x.
struct TextMetrics {
  std::function<float(char32_t, float)> advance;
  std::function<float(float)> line_height;

  static const TextMetrics& headless();
};

struct TextVertex {
  Vec3 position;  // in the node's local units
  Vec2 uv;
  Color color;
};

}  // namespace engine
