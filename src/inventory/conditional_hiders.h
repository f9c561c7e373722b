// Buttons that hide nodes only while a condition node is shown: Myback0102 hides a
// list, jugemats3active one node. Needs the engine's behaviours and the registry.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class Myback0102 : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> istrue;               // condition node
  std::vector<engine::Ref<engine::Node>> mylist;  // hidden while istrue is shown

  static void describe(engine::ClassBuilder<Myback0102>& b);

  // Hides every node of mylist when istrue's own flag is set.
  void OnMybutton();
};

class jugemats3active : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> mats3;  // condition node
  engine::Ref<engine::Node> mats4;  // hidden while mats3 is shown

  static void describe(engine::ClassBuilder<jugemats3active>& b);

  // Hides mats4 when mats3's own flag is set.
  void OnbackButtonClick();
};

}  // namespace game
