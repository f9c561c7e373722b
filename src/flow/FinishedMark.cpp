// The finished room's record and mark, and the room's state on the title.
#include "flow/FinishedMark.h"

#include <optional>

#include "engine/engine.h"
#include "engine/languages.h"
#include "flow/start.h"
#include "persistence/HintRecords.h"
#include "persistence/PrefKeys.h"

namespace game {

namespace {

// The room a mark shows: the one it names, else the active one.
std::string room_shown(const std::string& room) { return room.empty() ? pref_keys::active_room() : room; }

}  // namespace

void FinishedMark::describe(engine::ClassBuilder<FinishedMark>& b) {
  b.summary("a room's finished record and its mark, with the hints used; on the title, the room's state")
      .field("room", &FinishedMark::room)
      .note("optional: the room whose record it shows, by its level scene's name; empty for the room being played")
      .field("mark", &FinishedMark::mark)
      .note("shown while the room is finished; optional where `state` says so")
      .field("hints", &FinishedMark::hints)
      .note("optional: the text that says how many hints were used")
      .field("hints_none", &FinishedMark::hints_none)
      .note("the hints line for a level finished without a hint")
      .field("hints_one", &FinishedMark::hints_one)
      .note("the hints line for one hint")
      .field("hints_many", &FinishedMark::hints_many)
      .note("{n} is replaced by the number")
      .field("state", &FinishedMark::state)
      .note("optional: the text that says the room is new, started or escaped; with it a new room's hints line is empty")
      .field("new_text", &FinishedMark::new_text)
      .note("what `state` says of a room never entered")
      .field("started_text", &FinishedMark::started_text)
      .note("what `state` says of a room with a saved game")
      .field("escaped_text", &FinishedMark::escaped_text)
      .note("what `state` says of a room the player has walked out of")
      .method("Onfinished", &FinishedMark::Onfinished)
      .note("records the room as finished")
      .method("Onnewgame", &FinishedMark::Onnewgame)
      .note("forgets the room's finished record and hides the mark")
      .validate([](const FinishedMark& self, engine::ReadContext& ctx) {
        // Either reference is enough: a title entry may give only the state text, a level only the
        // mark. Just the lack of both is reported.
        if (!self.mark && !self.state) ctx.error_at("mark", "mark names no node (and no state text says the room is escaped)");
        // An empty name passes, because room_shown turns it into the active room when the record
        // is read or written.
        if (!self.room.empty() && !pref_keys::valid_room(self.room)) {
          ctx.error_at("room", "a room's name is its level scene's: a-z, 0-9 and _ only, not \"" + self.room + "\"");
        }
      });
}

// Takes no room: the key comes from the active one, so a caller asking about another room opens a
// RoomScope first. A stored value other than 1 counts as not finished.
bool FinishedMark::finished() { return engine::Engine::current().prefs().get_int(pref_keys::finished()) == 1; }

FinishedMark::State FinishedMark::state_of(const std::string& room) {
  pref_keys::RoomScope in(room);
  // The record is tested before the save, so a finished room that still has a saved game reads as
  // escaped, not started.
  if (finished()) return State::kEscaped;
  return room_has_save(room) ? State::kStarted : State::kNew;
}

void FinishedMark::start() { show(); }

void FinishedMark::show() {
  // Held to the end of the method: finished(), active_room() and hints_used() below are given no
  // room and have to work on this one.
  const pref_keys::RoomScope scope(room_shown(room));
  if (engine::Node* n = mark.get()) n->set_active(finished());
  // Stays empty when there is no state text. An empty optional never equals kNew, so the hints
  // line is then written even for a room never entered.
  std::optional<State> now;
  if (engine::Text* t = state.get()) {
    now = state_of(pref_keys::active_room());
    t->text = *now == State::kEscaped ? escaped_text : *now == State::kStarted ? started_text : new_text;
  }
  if (engine::Text* t = hints.get()) {
    t->text = now == State::kNew ? std::string() : hints_line(hints_used(engine::Engine::current().prefs()));
  }
}

// With the default texts, 0 gives "Without a single hint!", 1 gives "With 1 hint." and 3 gives
// "With 3 hints."; a negative count reads like 0.
std::string FinishedMark::hints_line(int used) const {
  if (used <= 0) return hints_none;
  if (used == 1) return hints_one;
  return engine::fill_field(hints_many, "n", std::to_string(used));
}

// Writes the 1 that finished() tests for, and leaves the mark and texts on screen alone, since
// show() is not called.
void FinishedMark::Onfinished() {
  const pref_keys::RoomScope scope(room_shown(room));
  engine::Engine::current().prefs().set_int(pref_keys::finished(), 1);
}

void FinishedMark::Onnewgame() {
  {
    const pref_keys::RoomScope scope(room_shown(room));
    engine::Engine::current().prefs().remove(pref_keys::finished());
  }
  // Runs after the removal, so finished() now reads false and the mark is hidden; show() opens a
  // scope of its own.
  show();
}

}  // namespace game
