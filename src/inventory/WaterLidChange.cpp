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
// The class reference's line for each, in the same order.
constexpr const char* kNotes[] = {
    "the button under the lid: always in the other state than the lid's node",
    "the water lid's node, shown and hidden in turn by each press",
    "the inventory item whose primary target follows: its selection leaves the target alone (`itme`) while the lid's node is hidden",
};

}  // namespace

void WaterLidChange::describe(engine::ClassBuilder<WaterLidChange>& b) {
  node_fields(b, kNodes, kNotes, [](const WaterLidChange& self, engine::ReadContext& ctx) {
    require_item(self.WaterItem, "WaterItem", ctx);
  }).method("OnWaterLidChange", &WaterLidChange::OnWaterLidChange).note("lifts the lid or puts it back: flips `WaterLid`, puts `coffebutton` in the other state, sets the item's `itme` to match");
}

void WaterLidChange::OnWaterLidChange() {
  change_lid(*this, "WaterLidChange", kNodes, &WaterLidChange::WaterLid, &WaterLidChange::coffebutton,
             &WaterLidChange::WaterItem, "WaterItem");
}

}  // namespace game
