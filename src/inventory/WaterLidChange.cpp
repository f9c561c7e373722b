// The coffee contraption's WaterLidChange. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/WaterLidChange.h"

#include "inventory/coffee_support.h"
#include "inventory/Props_button.h"

namespace game {

namespace {

// Every one must name a node.
constexpr NodeField<WaterLidChange> kNodes[] = {
    {"coffebutton", &WaterLidChange::coffebutton},
    {"WaterLid", &WaterLidChange::WaterLid},
    {"WaterItem", &WaterLidChange::WaterItem},
};

}  // namespace

void WaterLidChange::describe(engine::ClassBuilder<WaterLidChange>& b) {
  b.field("coffebutton", &WaterLidChange::coffebutton)
      .field("WaterLid", &WaterLidChange::WaterLid)
      .field("WaterItem", &WaterLidChange::WaterItem)
      .method("OnWaterLidChange", &WaterLidChange::OnWaterLidChange)
      .validate([](const WaterLidChange& self, engine::ReadContext& ctx) {
        require_nodes(self, ctx, kNodes);
        require_item(self.WaterItem, "WaterItem", ctx);
      });
}

void WaterLidChange::OnWaterLidChange() {
  if (!nodes_present(*this, "WaterLidChange", kNodes)) return;
  Props_button* item = item_or_report(WaterItem, *this, "WaterLidChange", "WaterItem");
  if (!item) return;
  flip_lid(WaterLid, coffebutton, *item);
}

}  // namespace game
