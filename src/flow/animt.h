// A second level-end celebration: confetti and a sound, an interstitial 3 s later,
// and a congratulation node 2 s after it opened. Needs the ad and app controllers.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class animt : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> Congratulations;  // shown 2 s after the ad opened
  engine::Ref<engine::Node> Confetti;         // shown while waiting for the ad

  static void describe(engine::ClassBuilder<animt>& b);

  // Congratulates once the level-end interstitial has opened.
  void update() override;

  void OnAnim();
  // Loads the title scene at once, without a transition.
  void OnBack();
  void Onea();

 private:
  engine::Routine back();
  engine::Routine Anim();
};

}  // namespace game
