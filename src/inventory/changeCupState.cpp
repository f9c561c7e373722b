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
  b.field("cupstate", &changeCupState::cupstate)
      .field("changecupstate", &changeCupState::changecupstate)
      .method("mychange", &changeCupState::mychange)
      .validate([](const changeCupState& self, engine::ReadContext& ctx) {
        require_nodes(self, ctx, kNodes);
      });
}

void changeCupState::mychange() {
  if (!nodes_present(*this, "changeCupState", kNodes)) return;
  if (!on(cupstate)) return;
  set(cupstate, false);
  set(changecupstate, true);
}

}  // namespace game
