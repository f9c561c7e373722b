// The archive controller's saves of the level: the capture of the level
// restorer's Root into the archive record and the store, after a press or when
// something outside a press has changed the level (a routine has stepped, the app
// goes to the background or quits). Needs the engine's nodes and routines, the
// level restorer and the capture's walk.
#pragma once

#include <cstdint>
#include <string>

#include "engine/node.h"
#include "persistence/GameInfo.h"
#include "persistence/level_capture.h"

namespace game {

class LevelSaver {
 public:
  // Captures the level into `info` and hands its text to the store. Outside a
  // press (`even_if_unchanged` false) a level that looks as it did at the last
  // save, or as it was put back, writes nothing. Without a level restorer it
  // does nothing; without its Root it logs. False only when the level was found
  // unchanged: then the items have nothing to save either.
  bool save(GameInfo& info, bool even_if_unchanged);
  // As save outside a press, once the level restorer has put the level back;
  // false when it has not yet, or the level is unchanged.
  bool save_if_restored(GameInfo& info);
  // The level restorer has put the level back: what it shows now is what a
  // save outside a press compares with.
  void note_restored(GameInfo& info);
  // One node and its subtree into the capture buffers (during a capture).
  void add(const engine::Node& node) { capture_.add(node); }

  // From now on routine steps are counted against what the scheduler has run.
  void watch_routines();
  // True once each time a routine has stepped since the last call.
  bool routines_stepped();

 private:
  void walk(const engine::Node& root, GameInfo& info);

  std::string last_saved_text_;  // the archive's text at the last save or restore
  std::uint64_t seen_routine_steps_ = 0;
  // The capture buffers and the archive's text, kept from one press to the next.
  LevelCapture capture_;
};

}  // namespace game
