// A scene transition: loads its target scene in the background as soon as its own
// scene starts, and lets it switch in 1 s after a press. Needs the scene manager.
#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/scenes.h"

namespace game {

class Scense : public engine::Behaviour {
 public:
  int a = 0;                            // level number that OnLevel raises the controller's to
  engine::Ref<engine::Animator> anim;   // plays the transition clip "gd_s"
  std::string scene;                    // the target scene's name

  static void describe(engine::ClassBuilder<Scense>& b);

  // Starts the held background load of `scene`.
  void start() override;

  // Plays "gd_s" and lets the target scene switch in 1 s later.
  void OnPlay();
  void Onback();
  // Raises the app controller's level to `a` (it reloads "level" on its next fixed step).
  void OnLevel();
  void lef(int m);

  // The held load, for the game's own checks and tests; null until the scene started.
  const engine::AsyncLoad* load() const { return async.get(); }

 private:
  engine::Routine hold_load();
  engine::Routine release_after_clip();

  std::shared_ptr<engine::AsyncLoad> async;
};

}  // namespace game
