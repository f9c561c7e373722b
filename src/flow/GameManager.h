// The scene tracker: one behaviour for the whole run that notes the active
// scene's build index. Needs the engine's scene tree and scene manager.
#pragma once

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class GameManager : public engine::Behaviour {
 public:
  // The one live tracker.
  static engine::Ref<GameManager> instance;

  int SceneNum = 0;  // build index of the active scene, as last seen
  int LevelNum = 0;  // scene data; nothing reads it

  static void describe(engine::ClassBuilder<GameManager>& b);

  // Keeps the first tracker across scenes; a later copy removes its own node.
  void awake() override;
  void update() override;
};

}  // namespace game
