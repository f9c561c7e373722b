// The coffee contraption's CupWaterChange. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/CupWaterChange.h"

#include "inventory/coffee_support.h"

namespace game {

namespace {

// Every one must name a node.
constexpr NodeField<CupWaterChange> kNodes[] = {
    {"SignObj", &CupWaterChange::SignObj},
    {"watersign", &CupWaterChange::watersign},
    {"cupsign", &CupWaterChange::cupsign},
    {"water", &CupWaterChange::water},
    {"cup", &CupWaterChange::cup},
    {"waterandcup", &CupWaterChange::waterandcup},
    {"coffesuccess", &CupWaterChange::coffesuccess},
};

}  // namespace

void CupWaterChange::describe(engine::ClassBuilder<CupWaterChange>& b) {
  node_fields(b, kNodes);
}

void CupWaterChange::update() {
  if (!nodes_present(*this, "CupWaterChange", kNodes, &reported_)) return;
  if (on(SignObj)) return;
  const bool has_cup = on(cupsign);
  const bool has_water = on(watersign);
  if (has_cup && !has_water) {
    set(cup, true);
    set(water, false);
  }
  if (!has_cup && has_water) {
    set(cup, false);
    set(water, true);
  }
  if (!on(coffesuccess) && has_cup && has_water) {
    set(waterandcup, true);
    return;
  }
  if (on(coffesuccess) && has_cup && has_water) {
    set(cup, true);
    set(waterandcup, false);
    set(water, false);
  }
}

}  // namespace game
