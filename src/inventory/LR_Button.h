// A four-way cycler: left and right arrows show one of four nodes, and the
// position is remembered under the preference key "M". Needs the preference store.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class LR_Button : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> mets;  // the four elements of the cycle
  int m = 0;                                    // position of the shown element

  static constexpr int kCount = 4;

  static void describe(engine::ClassBuilder<LR_Button>& b);

  // Reads the stored position; shows and hides nothing.
  void start() override;
  // Moves by `Move` (-1 or +1) with wrap-around and stores the new position.
  void Left_Right(int Move);
};

}  // namespace game
