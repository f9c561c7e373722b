// Remembers that a room has been finished, for the title and for a visit of the
// finished room: its mark shows while the record is there, with the number of
// hints used. On the title it also says where the room stands: new, started or
// escaped. The level's exit records it; a new game forgets it. Needs the
// preference store, the hint records and the archive.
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
  // The room whose record it shows, by its level scene's name; empty: the room
  // being played (in a level), the first room elsewhere.
  std::string room;
  // Shown while the room is finished; optional where `state` says so.
  engine::Ref<engine::Node> mark;
  // Optional: says how many hints the player used on the way out ("{n}" is
  // replaced in the text for more than one).
  engine::Ref<engine::Text> hints;
  std::string hints_none = "Without a single hint!";
  std::string hints_one = "With 1 hint.";
  std::string hints_many = "With {n} hints.";
  // Optional: the room's state in words, one of the three below. With it, the
  // hints line is left empty for a new room (it has used none to tell of).
  engine::Ref<engine::Text> state;
  std::string new_text = "New";
  std::string started_text = "Started";
  std::string escaped_text = "Escaped!";

  // Where a room stands, as the title tells it.
  enum class State { kNew, kStarted, kEscaped };

  static void describe(engine::ClassBuilder<FinishedMark>& b);

  // Shows or hides the mark as the record says, with the hints used and the state.
  void start() override;

  // The room is finished: record it (the mark shows on the next visit).
  void Onfinished();
  // A new game: forget it and hide the mark.
  void Onnewgame();

  // The active room's record.
  static bool finished();
  // `room`'s state: escaped while its record says so, else started while it has
  // a save, else new.
  static State state_of(const std::string& room);
  // The hints line for `used` hints.
  std::string hints_line(int used) const;

 private:
  void show();
};

}  // namespace game
