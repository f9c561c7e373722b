// The assembly controller: every fixed step it decides, recipe by recipe, whether
// an assemble button is shown and enabled. Needs Props_button and the prefs.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "inventory/Deformation.h"

namespace game {

class Props_button;

class ykj : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> itm;  // the selection frame
  std::vector<Deformation> de;    // the recipes, in evaluation order

  static void describe(engine::ClassBuilder<ykj>& b);

  // A stored "Props_fj" of 1 or more opens every recipe.
  void start() override;
  void fixed_update() override;

  // The "Props_fj" rule again.
  void OnAssemble();

 private:
  void apply_props_fj();
  void evaluate(std::size_t index, const engine::Texture& watched);
  // One error line per recipe that cannot be evaluated, not one per step.
  void report_once(std::size_t index, const std::string& message);

  std::vector<bool> reported_;  // by recipe
  bool reported_watched_ = false;
};

}  // namespace game
