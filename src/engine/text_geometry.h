// The vertices a text element lays out: one quad per character, four vertices
// a quad, in string order, line breaks included.
#pragma once

#include "engine/math.h"

namespace engine {

struct TextVertex {
  Vec3 position;  // in the node's local units
  Vec2 uv;
  Color color;
};

}  // namespace engine
