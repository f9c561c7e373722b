// What tells a used-up item from one still to use, beyond the grey tint: a mark
// drawn over it while it is in the bar, and a sign shown for a moment when it
// is pressed. Needs the engine's nodes, image element and routines.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/routine.h"

namespace game {

// The node drawn over a used item, made the first time it is needed.
inline constexpr const char* kUsedMarkName = "UsedMark";
// How long the used sign stays after a press on a used item.
inline constexpr float kUsedSignSeconds = 1.5f;

// The mark over one item: a child of the item, made when first shown.
class UsedMark {
 public:
  // Shows `picture` over `item` at the item's size while `shown`; hides it otherwise.
  void sync(engine::Node& item, const std::shared_ptr<engine::Texture>& picture, bool shown);

 private:
  engine::Ref<engine::Node> node_;
};

// Shows `sign`, then hides it after kUsedSignSeconds unless a later show has
// started meanwhile. `sign` is the item's own field, read again after the
// wait; the routine is the item's and ends with it.
engine::Routine show_used_sign(const engine::Ref<engine::Node>& sign);

}  // namespace game
