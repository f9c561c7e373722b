// The level restorer: when the level scene starts and an archive file exists, it
// applies the stored snapshot to the freshly loaded tree under Root. Needs the
// archive controller and the engine's resources.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

struct GameInfo;
class JsonArchiveControl;

class LevelControl : public engine::Behaviour {
 public:
  // The live level restorer; set when its node is created.
  static engine::Ref<LevelControl> instance;

  // The level's root node: every node whose state is saved lies under it.
  engine::Ref<engine::Node> Root;

  static void describe(engine::ClassBuilder<LevelControl>& b);

  void awake() override;
  // Restores the level when there is an archive file; otherwise the scene stays as loaded.
  void start() override;

  // Loads the archive, puts the items back, applies the snapshot, shows Root.
  void LevelInit() { restore_level(); }
  // Restores one node from the snapshot entry under the cursor, then its subtree.
  void SetInfo(engine::Node* node);
  // Re-applies the stored item state before the walk (inventory's step).
  void OnProp_Load();

  // True once the scene start has put the level back (or found nothing to put
  // back): from then on a capture records the level, not the scene as loaded.
  bool restored() const { return restored_; }

 private:
  // Inventory's part of the restore walk: clears the spare use of listed items.
  void restore_item_step(engine::Node& node);
  // LevelInit; false when the snapshot does not fit the tree: it is set aside
  // with the item records and the scene is loaded again, as new.
  bool restore_level();
  void start_afresh(JsonArchiveControl& archive, std::size_t nodes);
  // Items whose records no capture wrote, set back to new (logged).
  std::vector<engine::Node*> renew_items_of_bad_records(JsonArchiveControl& archive);
  static std::size_t count_walk(const engine::Node& node);

  int Index_a = 0;   // next place in the inventory bar for a restored item
  int infoNum = 0;   // restore cursor: walk position of the next node
  bool restored_ = false;

  // Valid during one LevelInit walk only.
  const GameInfo* restoring_ = nullptr;
  std::unordered_set<std::string> disabled_names_;
  std::unordered_set<const engine::Node*> skipped_;  // items set back to new
};

}  // namespace game
