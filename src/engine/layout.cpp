// The layout element: places its node's active children in cells, in child
// order, from the node's top-left corner (y up). Only local positions change.
#include "engine/elements.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

void Layout::apply() {
  Node* n = node();
  if (!n) return;
  const float step_x = cell_size.x + spacing.x;
  const float step_y = cell_size.y + spacing.y;
  int per_row = 1;
  switch (kind) {
    case Kind::kRow:
      per_row = 0;  // never wraps
      break;
    case Kind::kColumn:
      per_row = 1;
      break;
    case Kind::kGrid:
      if (columns > 0) {
        per_row = columns;
      } else if (step_x > 0.0f) {
        // As many cells as fit between the paddings, at least one. More columns
        // than there are children change nothing, and a huge width over tiny
        // cells (or an infinite or NaN one) must not reach the int conversion.
        const float room = n->size->x - 2.0f * padding.x + spacing.x;
        const float fit = std::floor(room / step_x + 1e-4f);
        const float most = static_cast<float>(std::max<std::size_t>(1, n->children().size()));
        per_row = fit >= 1.0f ? static_cast<int>(std::min(fit, most)) : 1;
      }
      break;
  }
  const float left = -n->size->x * 0.5f + padding.x + cell_size.x * 0.5f;
  const float top = n->size->y * 0.5f - padding.y - cell_size.y * 0.5f;
  int index = 0;
  for (const auto& child : n->children()) {
    if (!child->active_self()) continue;
    const int col = per_row == 0 ? index : index % per_row;
    const int row = per_row == 0 ? 0 : index / per_row;
    child->local_position = Vec3{left + static_cast<float>(col) * step_x,
                                 top - static_cast<float>(row) * step_y, child->local_position->z};
    ++index;
  }
}

}  // namespace engine
