// The level's saves, in a press and outside one.
#include "persistence/level_saver.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"
#include "persistence/LevelControl.h"
#include "persistence/archive_store.h"

namespace game {

namespace {

// A running count of resumed steps, which callers compare with an earlier reading.
std::uint64_t routine_steps() { return engine::Engine::current().tree().routines().resumed_steps(); }

}  // namespace

// Between begin and end the record's lists are moved out into the capture, so nothing may read
// them from `info` until end returns them.
void LevelSaver::walk(const engine::Node& root, GameInfo& info) {
  capture_.begin(info);
  add(root);
  capture_.end(info);
}

bool LevelSaver::save(GameInfo& info, bool even_if_unchanged) {
  LevelControl* level = LevelControl::instance.get();
  if (!level) return true;
  engine::Node* root = level->Root.get();
  if (!root) {
    engine::log_error("LevelControl has no Root; the level is not saved");
    return true;
  }
  walk(*root, info);
  const std::string& text = capture_.text(info);
  // By now the walk has rewritten `info` even if nothing differs; only the store's write is
  // skipped.
  if (!even_if_unchanged && text == last_saved_text_) return false;
  last_saved_text_ = text;
  save_archive_text(text);
  return true;
}

bool LevelSaver::save_if_restored(GameInfo& info) {
  // The restored check comes first: an earlier save would store the level as it stands before its
  // saved state is back.
  const LevelControl* level = LevelControl::instance.get();
  return level && level->restored() && save(info, /*even_if_unchanged=*/false);
}

void LevelSaver::note_restored(GameInfo& info) {
  LevelControl* level = LevelControl::instance.get();
  if (engine::Node* root = level ? level->Root.get() : nullptr) {
    walk(*root, info);
    // Remembered but not written, so a following save_if_restored on an untouched level returns
    // false.
    last_saved_text_ = capture_.text(info);
  }
}

void LevelSaver::watch_routines() { seen_routine_steps_ = routine_steps(); }

bool LevelSaver::routines_stepped() {
  const std::uint64_t steps = routine_steps();
  // Steps between calls merge: seen 10, now 13 gives true once, then false until the count moves
  // again.
  if (steps == seen_routine_steps_) return false;
  seen_routine_steps_ = steps;
  return true;
}

}  // namespace game
