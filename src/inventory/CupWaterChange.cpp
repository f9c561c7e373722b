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
// The class reference's line for each, in the same order.
constexpr const char* kNotes[] = {
    "while shown, nothing changes",
    "shown while the water is in the machine",
    "shown while the cup is in its place",
    "the water's picture, shown while only the water is in",
    "the cup's picture, shown while only the cup is in, and once the coffee is made",
    "the picture of cup and water together, shown while both are in before the coffee",
    "the machine's done state: once shown, the cup alone shows",
};

}  // namespace

void CupWaterChange::describe(engine::ClassBuilder<CupWaterChange>& b) {
  node_fields(b, kNodes, kNotes);
}

void CupWaterChange::update() {
  // This runs again and again, so reported_ goes along to remember that a missing node was already
  // logged.
  if (!nodes_present(*this, "CupWaterChange", kNodes, &reported_)) return;
  if (on(SignObj)) return;
  const bool has_cup = on(cupsign);
  const bool has_water = on(watersign);
  // With neither sign active no branch matches, and the pictures stay as they were last set.
  if (has_cup && !has_water) {
    set(cup, true);
    set(water, false);
  }
  if (!has_cup && has_water) {
    set(cup, false);
    set(water, true);
  }
  // Both signs before success: waterandcup comes on, while cup and water keep whatever state an
  // earlier single-sign pass left them in.
  if (!on(coffesuccess) && has_cup && has_water) {
    set(waterandcup, true);
    return;
  }
  // Both signs after success: the combined picture gives way to the cup alone.
  if (on(coffesuccess) && has_cup && has_water) {
    set(cup, true);
    set(waterandcup, false);
    set(water, false);
  }
}

}  // namespace game
