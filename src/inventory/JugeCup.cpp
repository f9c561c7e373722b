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
// The class reference's line for each, in the same order.
constexpr const char* kNotes[] = {
    "shown while the jug holds water",
    "shown when the cup is put down",
    "shown when the cup goes down while `Water` is shown",
    "shown when the cup goes down while `Water` is hidden",
};

}  // namespace

void JugeCup::describe(engine::ClassBuilder<JugeCup>& b) {
  node_fields(b, kNodes, kNotes).method("OnCup", &JugeCup::OnCup).note("puts the cup down: shows `CupTrue`, and `Onwater` or `Nowater` as `Water` is shown or not");
}

void JugeCup::OnCup() {
  if (!nodes_present(*this, "JugeCup", kNodes)) return;
  set(on(Water) ? Onwater : Nowater, true);
  set(CupTrue, true);
}

}  // namespace game
