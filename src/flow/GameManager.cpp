// The scene tracker's singleton rule and its per-frame look at the active scene.
// Needs the engine's scene tree and scene manager.
#include "flow/GameManager.h"

#include "engine/engine.h"
#include "engine/node.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

void GameManager::describe(engine::ClassBuilder<GameManager>& b) {
  b.field("SceneNum", &GameManager::SceneNum)
      .note("build index of the active scene, as last seen")
      .field("LevelNum", &GameManager::LevelNum)
      .note("scene data; nothing reads it");
}

void GameManager::awake() {
  // A Ref reads empty once its tracker is gone (or the app relaunched).
  engine::keep_first_instance(*this, instance);
}

void GameManager::update() {
  const int active = engine::Engine::current().scenes().active_build_index();
  if (SceneNum != active) SceneNum = active;
}

}  // namespace game
