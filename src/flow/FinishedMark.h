// Remembers that the level has been finished, for the title and for a visit of
// the finished room: its mark shows while the record is there, with the number
// of hints used. The level's exit records it; a new game forgets it. Needs the
// preference store and the hint records.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class FinishedMark : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> mark;  // shown while the level is finished
  // Optional: says how many hints the player used on the way out ("{n}" is
  // replaced in the text for more than one).
  engine::Ref<engine::Text> hints;
  std::string hints_none = "Without a single hint!";
  std::string hints_one = "With 1 hint.";
  std::string hints_many = "With {n} hints.";

  static void describe(engine::ClassBuilder<FinishedMark>& b);

  // Shows or hides the mark as the record says, with the hints used.
  void start() override;

  // The level is finished: record it (the mark shows on the next visit).
  void Onfinished();
  // A new game: forget it and hide the mark.
  void Onnewgame();

  static bool finished();
  // The hints line for `used` hints.
  std::string hints_line(int used) const;
};

}  // namespace game
