// The archive controller of the level scene: owns the in-memory archive record
// and wires its parts together: the archive file (archive_file.h), the level's
// saves (level_saver.h), the hold on the presses (press_hooks.h) and the items'
// records (item_saves.h). Needs the engine's behaviours and registry.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "persistence/GameInfo.h"
#include "persistence/PrefKeys.h"
#include "persistence/archive_file.h"
#include "persistence/item_saves.h"
#include "persistence/level_saver.h"

namespace game {

class JsonArchiveControl : public engine::Behaviour {
 public:
  // The live controller of the level scene; set when its node is created.
  static engine::Ref<JsonArchiveControl> instance;

  engine::Ref<engine::Node> prpo;               // the inventory bar
  engine::Ref<engine::Node> dy;                 // the out-of-play holder
  std::vector<engine::Ref<engine::Node>> props; // the level's items, by item index
  GameInfo info;                                // the in-memory archive
  GameInfo initInfo;                            // the initial archive as last parsed
  std::string Path;                             // full path of the archive file
  std::string InitPath;                         // resource name of the initial archive
  // The room this level is (its level scene's name): its records and archive
  // are the room's own (PrefKeys.h). The first room, "level", unless set.
  std::string room = pref_keys::kFirstRoom;

  static void describe(engine::ClassBuilder<JsonArchiveControl>& b);

  // Names the room active before anything of the scene reads or writes a record.
  void awake() override;
  // The level is gone: the first room is active again until another level names its own.
  void on_destroy() override;
  // Re-shows the stored items, then hooks the capture onto every button under the root.
  void start() override;
  // What a press does not see is saved as well: the level is captured when a
  // routine has stepped since the last frame (a lock's success sequence showing
  // and hiding nodes), when the app goes to the background, and when it quits.
  // A success sequence still waiting then has already run to its end (the
  // engine finishes routines marked to finish when the app stops first), so a
  // lock solved a moment before the quit is saved open.
  void update() override;
  void on_app_pause(bool paused) override;
  void on_app_quit() override;

  // Makes sure the archive exists and matches the initial archive's version.
  void StartInit();
  // Writes the initial archive to the file, keeping the in-memory OpenNum.
  void InitJson();
  // Reads the file into `info`, writing `info` first when there is no file.
  void LoadJson();
  // Parses the initial archive into `initInfo`.
  void LoadInitJson();
  // Writes `info` to the file (an atomic replacement).
  void SaveJson();
  void SaveInitJson() {}

  // Captures the level's tree into `info` and rewrites the file, then the items.
  void SaveLevelInfo();
  // Captures one node and its subtree into the capture buffers (during a
  // capture: SaveLevelInfo starts and ends it).
  void SetInfo(engine::Node* node);
  // Adds SaveLevelInfo to the listeners of every button of the subtree.
  void OnStart(engine::Node* node);
  // Rewrites the preference records of every inventory item (inventory's step).
  void OnProp_save();

  // LoadJson for callers that must know whether `info` now holds the file's
  // record. False when the file could not be read or parsed: it has been set
  // aside and logged, and `info` is unchanged.
  bool try_load_json();

  // The level restorer has put the level back: what it shows now is what a
  // capture outside a press compares with.
  void note_level_restored();

 private:
  // Captures outside a press, once the level restorer has put the level back.
  void capture_if_restored();

  LevelSaver saver_;
};

}  // namespace game
