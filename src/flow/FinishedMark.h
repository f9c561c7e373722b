// Remembers that the level has been finished, for the title and for a visit of
// the finished room: its mark shows while the record is there. The level's exit
// records it; a new game forgets it. Needs the preference store.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class FinishedMark : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> mark;  // shown while the level is finished

  static void describe(engine::ClassBuilder<FinishedMark>& b);

  // Shows or hides the mark as the record says.
  void start() override;

  // The level is finished: record it (the mark shows on the next visit).
  void Onfinished();
  // A new game: forget it and hide the mark.
  void Onnewgame();

  static bool finished();
};

}  // namespace game
