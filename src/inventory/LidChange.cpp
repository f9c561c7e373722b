// The coffee contraption's LidChange. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/LidChange.h"

#include "inventory/coffee_support.h"

namespace game {

namespace {

// Every one must name a node.
constexpr NodeField<LidChange> kNodes[] = {
    {"Coffe", &LidChange::Coffe},
    {"buttonCoffeitem", &LidChange::buttonCoffeitem},
    {"buttonwater", &LidChange::buttonwater},
};
// The class reference's line for each, in the same order.
constexpr const char* kNotes[] = {
    "the coffee lid's node, shown and hidden in turn by each press",
    "the inventory item whose primary target follows: its selection leaves the target alone (`itme`) while the lid's node is hidden",
    "the button under the lid: always in the other state than the lid's node",
};

}  // namespace

void LidChange::describe(engine::ClassBuilder<LidChange>& b) {
  node_fields(b, kNodes, kNotes, [](const LidChange& self, engine::ReadContext& ctx) {
    require_item(self.buttonCoffeitem, "buttonCoffeitem", ctx);
  }).method("ChangeCoffeLid", &LidChange::ChangeCoffeLid).note("lifts the lid or puts it back: flips `Coffe`, puts `buttonwater` in the other state, sets the item's `itme` to match");
}

void LidChange::ChangeCoffeLid() {
  change_lid(*this, "LidChange", kNodes, &LidChange::Coffe, &LidChange::buttonwater, &LidChange::buttonCoffeitem,
             "buttonCoffeitem");
}

}  // namespace game
