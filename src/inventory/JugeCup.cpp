// The coffee contraption's JugeCup. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/JugeCup.h"

#include "inventory/coffee_support.h"

namespace game {

namespace {

// Every one must name a node.
constexpr NodeField<JugeCup> kNodes[] = {
    {"Water", &JugeCup::Water},
    {"CupTrue", &JugeCup::CupTrue},
    {"Onwater", &JugeCup::Onwater},
    {"Nowater", &JugeCup::Nowater},
};

}  // namespace

void JugeCup::describe(engine::ClassBuilder<JugeCup>& b) {
  b.field("Water", &JugeCup::Water)
      .field("CupTrue", &JugeCup::CupTrue)
      .field("Onwater", &JugeCup::Onwater)
      .field("Nowater", &JugeCup::Nowater)
      .method("OnCup", &JugeCup::OnCup)
      .validate([](const JugeCup& self, engine::ReadContext& ctx) {
        require_nodes(self, ctx, kNodes);
      });
}

void JugeCup::OnCup() {
  if (!nodes_present(*this, "JugeCup", kNodes)) return;
  set(on(Water) ? Onwater : Nowater, true);
  set(CupTrue, true);
}

}  // namespace game
