// The scene tracker's singleton rule and its per-frame look at the active scene.
// Needs the engine's scene tree and scene manager.
#include "flow/GameManager.h"

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/scene_tree.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

void GameManager::describe(engine::ClassBuilder<GameManager>& b) {
  b.field("SceneNum", &GameManager::SceneNum).field("LevelNum", &GameManager::LevelNum);
}

void GameManager::awake() {
  // A Ref reads empty once its tracker is gone (or the app relaunched).
  if (GameManager* first = instance.get(); first && first != this) {
    engine::destroy(node());
    return;
  }
  engine::SceneTree* tree = node()->tree();
  (tree ? *tree : engine::Engine::current().tree()).keep_across_scenes(node());
  instance = this;
}

void GameManager::update() {
  const int active = engine::Engine::current().scenes().active_build_index();
  if (SceneNum != active) SceneNum = active;
}

}  // namespace game
