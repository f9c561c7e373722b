// The title screen's level rule and the new game. Needs the app controller,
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
  b.field("m", &start::m)
      .note("scene data; nothing reads it")
      .field("warning", &start::warning)
      .note("optional: the new-game question's warning that the started game will be erased. Shown only when there is a saved game to erase")
      .method("OnLevel_0", &start::OnLevel_0)
      .note("a new game: the item records of indices 0 to 14 and the archive file are cleared");
}

void start::scene_started() {
  engine::Prefs& prefs = engine::Engine::current().prefs();
  if (prefs.get_int(pref_keys::kLevel) == 0) prefs.set_int(pref_keys::kLevel, 1);
  mirror_level("start");
  // Nothing on the title makes or erases a save but the new game, which leaves
  // the title: what the scene start finds holds while the question can be asked.
  if (engine::Node* shown = warning.get()) shown->set_active(archive_exists());
}

void start::OnLevel_0() {
  namespace keys = pref_keys;
  engine::Prefs& prefs = engine::Engine::current().prefs();
  prefs.set_int(keys::kLevel, 1);
  mirror_level("start.OnLevel_0");
  // "mute" and the "ColorTrue" records are the player's, not the level's: they stay.
  clear_level_records(prefs, keys::kNewGameItemCount);
  // Gone from the disk with the records above, in the same commit.
  remove_archive();
}

}  // namespace game
