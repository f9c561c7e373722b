// One of the coffee contraption's behaviours, which keep all of their state in
// the active flags of scene nodes.
#pragma once

#include <memory>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace game {

// Shows `myobj` while `obj` shows `t`, and `coffe` while the item `Props14` is
// selected showing `textre`.
class onCOffe : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> obj;             // a node with an image element
  std::shared_ptr<engine::Texture> t;
  engine::Ref<engine::Node> myobj;
  engine::Ref<engine::Node> itm;             // the selection frame
  engine::Ref<engine::Node> Props14;         // an inventory item, recognised by name
  std::shared_ptr<engine::Texture> textre;
  engine::Ref<engine::Node> coffe;

  static void describe(engine::ClassBuilder<onCOffe>& b);
  void update() override;

 private:
  bool reported_ = false;
};

}  // namespace game
