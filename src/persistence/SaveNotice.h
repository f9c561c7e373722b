// The notice that progress is not being saved: shown while the preference store
// cannot write its folder (another copy of the game holds it, the folder takes
// no write, the disk is full), hidden again as soon as a commit goes through.
// Needs the engine's preference store.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class SaveNotice : public engine::Behaviour {
 public:
  // Shown while the store does not save; on a node of its own (a child), since
  // this behaviour keeps watching while the notice is hidden.
  engine::Ref<engine::Node> notice;

  static void describe(engine::ClassBuilder<SaveNotice>& b);

  void start() override { show(); }
  // Every frame: the store says after each commit whether it saved.
  void update() override { show(); }

 private:
  void show();
};

}  // namespace game
