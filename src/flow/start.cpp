// The title screen's level rule and a room's new game. Needs the app controller,
// the preference key table, the archive's path and the engine's files and log.
#include "flow/start.h"

#include "audio/Volume.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "persistence/ItemRecords.h"
#include "persistence/archive_store.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/PrefKeys.h"

namespace game {

namespace {

// Copies the stored level into the app controller, which the title needs.
void mirror_level(const char* who) {
  Volume* controller = Volume::volume.get();
  if (!controller) {
    engine::log_error(std::string(who) + ": no app controller to take the level");
    return;
  }
  controller->level = engine::Engine::current().prefs().get_int(pref_keys::kLevel);
}

}  // namespace

void start::describe(engine::ClassBuilder<start>& b) {
  b.summary("the title's level rule, and a room's new game")
      .field("m", &start::m)
      .note("scene data; nothing reads it")
      .field("room", &start::room)
      .note("the room whose progress the new game erases, by its level scene's name; \"level\", the first room, unless set")
      .field("warning", &start::warning)
      .note("optional: shown only while the room has a saved game to erase")
      .method("OnLevel_0", &start::OnLevel_0)
      .note("new game in the room: its records, hints seen and archive go; the other rooms' and the player's keys stay")
      .validate([](const start& self, engine::ReadContext& ctx) {
        if (!pref_keys::valid_room(self.room)) {
          ctx.error_at("room", "a room's name is its level scene's: a-z, 0-9 and _ only, not \"" + self.room + "\"");
        }
      });
}

bool room_has_save(const std::string& room) {
  pref_keys::RoomScope in(room);
  return archive_exists();
}

void start::scene_started() {
  engine::Prefs& prefs = engine::Engine::current().prefs();
  if (prefs.get_int(pref_keys::kLevel) == 0) prefs.set_int(pref_keys::kLevel, 1);
  mirror_level("start");
  // Nothing on the title makes or erases a save but the new game, which leaves
  // the title: what the scene start finds holds while the question can be asked.
  if (engine::Node* shown = warning.get()) shown->set_active(room_has_save(room));
}

void start::OnLevel_0() {
  namespace keys = pref_keys;
  engine::Prefs& prefs = engine::Engine::current().prefs();
  prefs.set_int(keys::kLevel, 1);
  mirror_level("start.OnLevel_0");
  // Only this room's keys: the title names no room of its own.
  keys::RoomScope in(room);
  // "mute" and the "ColorTrue" records are the player's, not the level's: they stay.
  clear_level_records(prefs, keys::kNewGameItemCount);
  // Gone from the disk with the records above, in the same commit.
  remove_archive();
}

}  // namespace game
