// The coffee contraption's changeCupState. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/changeCupState.h"

#include "inventory/coffee_support.h"

namespace game {

namespace {

// Every one must name a node.
constexpr NodeField<changeCupState> kNodes[] = {
    {"cupstate", &changeCupState::cupstate},
    {"changecupstate", &changeCupState::changecupstate},
};
// The class reference's line for each, in the same order.
constexpr const char* kNotes[] = {
    "the cup as it is before the change: nothing happens while it is hidden",
    "the cup as it is after the change, shown in its place",
};

}  // namespace

void changeCupState::describe(engine::ClassBuilder<changeCupState>& b) {
  node_fields(b, kNodes, kNotes).method("mychange", &changeCupState::mychange).note("swaps `cupstate` for `changecupstate`, once: nothing while `cupstate` is hidden");
}

void changeCupState::mychange() {
  if (!nodes_present(*this, "changeCupState", kNodes)) return;
  if (!on(cupstate)) return;
  set(cupstate, false);
  set(changecupstate, true);
}

}  // namespace game
