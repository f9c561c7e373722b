#include "inventory/used_item_signs.h"

#include <cstdint>
#include <utility>

#include "engine/elements.h"

namespace game {

// The mark is a child of the item, so it goes wherever the bar's layout puts the
// item, and it takes no press of its own: the item's button under it does. The
// bar lies outside the saved tree, so the mark is never part of a snapshot.
void UsedMark::sync(engine::Node& item, const std::shared_ptr<engine::Texture>& picture,
                    bool shown) {
  engine::Node* mark = node_.get();
  if (!shown) {
    if (mark) mark->set_active(false);
    return;
  }
  if (!mark) {
    auto made = engine::Node::create(kUsedMarkName);
    made->add<engine::Image>()->texture = picture;
    mark = item.add_child(std::move(made));
    node_.reset(mark);
  }
  mark->size = item.size;
  mark->set_active(true);
}

namespace {
// Each show of the shared sign has a number; only the routine of the latest
// show takes it down, so a second press keeps it up for its whole moment.
std::uint64_t used_sign_shows = 0;
}  // namespace

engine::Routine show_used_sign(const engine::Ref<engine::Node>& sign) {
  const std::uint64_t show = ++used_sign_shows;
  if (engine::Node* shown = sign.get()) shown->set_active(true);
  co_await engine::WaitSeconds{kUsedSignSeconds};
  if (show != used_sign_shows) co_return;
  if (engine::Node* shown = sign.get()) shown->set_active(false);
}

}  // namespace game
