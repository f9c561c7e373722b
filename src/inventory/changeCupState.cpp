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

}  // namespace

void changeCupState::describe(engine::ClassBuilder<changeCupState>& b) {
  node_fields(b, kNodes).method("mychange", &changeCupState::mychange);
}

void changeCupState::mychange() {
  if (!nodes_present(*this, "changeCupState", kNodes)) return;
  if (!on(cupstate)) return;
  set(cupstate, false);
  set(changecupstate, true);
}

}  // namespace game
