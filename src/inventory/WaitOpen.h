// A two-stage reveal: one list of nodes appears at once, a second 0.3 s later; and
// a way for the button to make itself invisible and inert. Needs routines.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class WaitOpen : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> open;      // shown at once
  std::vector<engine::Ref<engine::Node>> waitopen;  // shown after the wait

  static constexpr float kRevealDelay = 0.3f;  // game seconds

  static void describe(engine::ClassBuilder<WaitOpen>& b);

  // Shows `open` now and `waitopen` after kRevealDelay; each press its own routine.
  void OnMyButton();
  // Clear tint on the own node's image and its button disabled.
  void ChangeColor();

 private:
  engine::Routine reveal();
};

}  // namespace game
