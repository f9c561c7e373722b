// The coffee contraption's WaterLidChange. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/WaterLidChange.h"

#include "inventory/coffee_support.h"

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
  node_fields(b, kNodes, [](const WaterLidChange& self, engine::ReadContext& ctx) {
    require_item(self.WaterItem, "WaterItem", ctx);
  }).method("OnWaterLidChange", &WaterLidChange::OnWaterLidChange);
}

void WaterLidChange::OnWaterLidChange() {
  change_lid(*this, "WaterLidChange", kNodes, &WaterLidChange::WaterLid, &WaterLidChange::coffebutton,
             &WaterLidChange::WaterItem, "WaterItem");
}

}  // namespace game
