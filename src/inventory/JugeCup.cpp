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
  node_fields(b, kNodes).method("OnCup", &JugeCup::OnCup);
}

void JugeCup::OnCup() {
  if (!nodes_present(*this, "JugeCup", kNodes)) return;
  set(on(Water) ? Onwater : Nowater, true);
  set(CupTrue, true);
}

}  // namespace game
