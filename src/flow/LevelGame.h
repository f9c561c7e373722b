// The level end: a congratulation clip, then the loading overlay and an interstitial,
// and the way out through the level's transition. Needs the ad and app controllers.
#pragma once

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "flow/Scense.h"

namespace game {

class LevelGame : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> anim;             // plays "gd_s" when the level is left
  engine::Ref<engine::Animator> Congratulations;  // plays "js" when the level is done
  engine::Ref<Scense> start_scene;                // the transition that leaves the level
  engine::Ref<engine::AudioPlayer> Music;         // unused by the level end

  static void describe(engine::ClassBuilder<LevelGame>& b);

  // Leaves once the level-end interstitial has opened.
  void update() override;

  // Records the room escaped (a record a new game keeps), then plays the level end.
  void Onlevel();
  // The overlay back button's way out (registered by Gb, removed when it runs).
  void OnGameover();
  void OnBacks();

 private:
  engine::Routine Gb();
};

}  // namespace game
