// The coffee contraption's LidChange. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/LidChange.h"

#include "inventory/coffee_support.h"
#include "inventory/Props_button.h"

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
  b.field("Coffe", &LidChange::Coffe)
      .field("buttonCoffeitem", &LidChange::buttonCoffeitem)
      .field("buttonwater", &LidChange::buttonwater)
      .method("ChangeCoffeLid", &LidChange::ChangeCoffeLid)
      .validate([](const LidChange& self, engine::ReadContext& ctx) {
        require_nodes(self, ctx, kNodes);
        require_item(self.buttonCoffeitem, "buttonCoffeitem", ctx);
      });
}

void LidChange::ChangeCoffeLid() {
  if (!nodes_present(*this, "LidChange", kNodes)) return;
  Props_button* item = item_or_report(buttonCoffeitem, *this, "LidChange", "buttonCoffeitem");
  if (!item) return;
  flip_lid(Coffe, buttonwater, *item);
}

}  // namespace game
