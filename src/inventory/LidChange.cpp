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

}  // namespace

void LidChange::describe(engine::ClassBuilder<LidChange>& b) {
  node_fields(b, kNodes, [](const LidChange& self, engine::ReadContext& ctx) {
    require_item(self.buttonCoffeitem, "buttonCoffeitem", ctx);
  }).method("ChangeCoffeLid", &LidChange::ChangeCoffeLid);
}

void LidChange::ChangeCoffeLid() {
  change_lid(*this, "LidChange", kNodes, &LidChange::Coffe, &LidChange::buttonwater, &LidChange::buttonCoffeitem,
             "buttonCoffeitem");
}

}  // namespace game
