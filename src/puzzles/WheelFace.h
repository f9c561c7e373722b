// A text wheel never reads blank: a wheel whose lock has emptied it (the scene's
// start, the view's Back) shows the value it stands at, the one before its first
// press. Writes the wheel's own text, so what the lock compares is what is drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class WheelFace : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> wheels;  // each carries a text element
  std::string face;                               // what an emptied wheel shows

  static void describe(engine::ClassBuilder<WheelFace>& b);

  void update() override;
};

}  // namespace game
