// The window's inspector: what a press at a screen pixel would land on, told as
// lines of text (the node's path, how it is shown, then each component with its
// fields as the class registry describes them). Needs the engine and the dump.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Engine;
}

namespace app {

// A field's value is cut to this many characters (a long list ends in "...").
inline constexpr std::size_t kInspectorValueChars = 72;

// The node a press at `pixel` goes to: the button that would take it, else the
// top-most picture drawn there. Its path first, then "under the point: PATH"
// when the press lands on a node of its subtree (an icon), "shown"/"hidden",
// its screen position and rect, then one line per component ("Lock", "Lock
// (disabled)") followed by "  field: value" lines. One line saying nothing is
// there when no node takes hits at the point.
std::vector<std::string> inspect_at(engine::Engine& engine, engine::Vec2 pixel);

}  // namespace app
