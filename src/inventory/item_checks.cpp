/*
 * Reports through the read context whatever an inventory item's fields and node lack for its
 * pick-up, selection and use. The findings don't depend on each other and none ends the check, so
 * one pass lists them all; the item itself is only read.
 */
#include "inventory/item_checks.h"

#include <string>

#include "engine/elements.h"
#include "inventory/Props_button.h"

namespace game {

void check_item(const Props_button& self, engine::ReadContext& ctx) {
  auto at = [&ctx](const char* field, const std::string& message) {
    engine::ReadContext::Scope s(ctx, field);
    ctx.error(message);
  };
  if (self.pe.empty() || !self.pe[0]) at("pe", "pe[0], the current picture, is not set");
  if (!self.PropsXX) at("PropsXX", "PropsXX names no image: the close-up would show nothing");
  if (!self.Props) at("Props", "Props names no node: the item has no bar to go to");
  if (!self.itm) {
    at("itm", "itm names no node: the item cannot be selected");
  } else if (!self.itm->get<engine::Button>()) {
    at("itm", "the selection frame " + self.itm->path() + " has no button element");
  }
  if (self.savenu < 0) at("savenu", "savenu is negative: item indices start at 0");
  const bool needs_secondary = self.prop || self.Getit || self.use;
  // With `use` set and a single entry in `fe`, two are wanted and the size of 1 is reported.
  const std::size_t wanted = needs_secondary ? 2 : 1;
  if (self.fe.size() < wanted) {
    at("fe", std::string("fe needs ") + (needs_secondary ? "two targets (prop, Getit or use is set)"
                                                        : "a primary target") +
                 ", it has " + std::to_string(self.fe.size()));
  }
  // A target without a button is reported even in a slot the item's flags don't need, an empty
  // slot only when it is needed.
  for (std::size_t k = 0; k < self.fe.size() && k < 2; ++k) {
    engine::Node* target = self.fe[k].get();
    if (target && !target->get<engine::Button>()) {
      at("fe", "use target " + target->path() + " has no button element");
    } else if (!target && k < wanted) {
      at("fe", "fe[" + std::to_string(k) + "] names no node");
    }
  }
  if (engine::Node* own = self.node()) {
    if (!own->get<engine::Image>()) ctx.error("the item's node has no image element");
    if (!own->get<engine::Button>()) ctx.error("the item's node has no button element");
  }
  // Children past kBarCapacity are left out because scan_full_bar looks for a used item among the
  // first 15 only.
  if (engine::Node* bar = self.Props.get()) {
    for (int k = 0; k < bar->child_count() && k < kBarCapacity; ++k) {
      if (!bar->child(k)->get<engine::Image>()) {
        at("Props", "bar child " + bar->child(k)->path() + " has no image element");
      }
    }
  }
}

}  // namespace game
