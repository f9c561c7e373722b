// The capture's walk over the level's tree: the snapshot lists of the archive
// record (each node's own flag and picture, the disabled buttons, the spent
// items) rewritten in place, and the record's text, in buffers kept from one
// press to the next. Needs the engine's nodes and the archive record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/node.h"
#include "persistence/GameInfo.h"

namespace game {

class LevelCapture {
 public:
  // Takes over the record's four snapshot lists and starts writing them from
  // their first entry again. Their storage is reused, so a press allocates
  // nothing for a name no longer than the one it replaces.
  void begin(GameInfo& info);
  // One node, then its subtree, in pre-order (the archive controller's SetInfo).
  void add(const engine::Node& node);
  // Cuts each list to what this capture wrote and gives them back to the record:
  // afterwards they hold exactly what a capture into empty lists would.
  void end(GameInfo& info);
  // begin, the walk from `root`, end.
  void capture(const engine::Node& root, GameInfo& info);

  // The record's archive text, written into a buffer this capture keeps.
  const std::string& text(const GameInfo& info);

 private:
  // The capture buffers, and how far this capture has written into each.
  std::vector<bool> activeSelfList;
  std::vector<std::string> textureNameList;
  std::vector<std::string> buttonEnabledList;
  std::vector<std::string> colorList;
  std::size_t textures_ = 0;
  std::size_t disabled_ = 0;
  std::size_t colors_ = 0;
  std::string text_;
};

}  // namespace game
