// A scene transition: loads its target scene in the background once its own
// scene's first frame is on screen (or at a press that comes sooner), and lets it
// switch in 1 s after a press. Needs the scene manager.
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

  // Starts the routine that begins the held background load of `scene` after
  // this scene's first two frames.
  void start() override;

  // Plays "gd_s" and lets the target scene switch in 1 s later; the held load
  // is begun now if it was not yet.
  void OnPlay();
  void Onback();
  // Raises the app controller's level to `a` (it reloads "level" on its next fixed step).
  void OnLevel();
  void lef(int m);

  // The held load, for the game's own checks and tests; null until it is begun.
  const engine::AsyncLoad* load() const { return async.get(); }

 private:
  engine::Routine hold_load();
  void begin_load();
  engine::Routine release_after_clip();

  std::shared_ptr<engine::AsyncLoad> async;
};

}  // namespace game
