// Behaviours that play a named clip: playChangeTran (a timed fade that shows a
// node for its length) and PlayAnimition ("endstart"). Needs the animation player.
#pragma once

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class playChangeTran : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> anim;  // plays the fade clip
  engine::Ref<engine::Node> obj;       // shown during the fade

  static constexpr const char* kClip = "changeTransparency";
  static constexpr float kFadeSeconds = 5.5f;

  static void describe(engine::ClassBuilder<playChangeTran>& b);

  // Every enabling of the node runs the fade, as a press does.
  void on_enable() override;
  void playchangetran();

 private:
  engine::Routine fade();
};

class PlayAnimition : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> myanimator;  // taken from the own node when it starts

  static constexpr const char* kClip = "endstart";

  static void describe(engine::ClassBuilder<PlayAnimition>& b);

  void start() override;
  void OnbuttonClick();
};

}  // namespace game
