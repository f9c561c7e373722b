// A hotspot button that works only while one item is in hand (selected in the
// bar, or its close-up showing a given picture) and the item itself does not
// show another picture. Needs Props_button.
#pragma once

#include <memory>
#include <optional>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace game {

class Props_button;

class Bolt_driver : public engine::Behaviour {
 public:
  engine::Ref<Props_button> props;           // the item in hand: selected, or in close-up
  std::shared_ptr<engine::Texture> driver1;  // close-up picture that enables the button
  std::shared_ptr<engine::Texture> driver2;  // item picture that disables it

  static void describe(engine::ClassBuilder<Bolt_driver>& b);

  void update() override;

 private:
  std::optional<bool> logged_;  // the state last written to the log
  bool reported_ = false;
};

}  // namespace game
