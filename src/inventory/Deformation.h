// One assembly recipe: two part pictures, the parts, the assemble button and the
// pictures that enable it. Plain data kept in the assembly controller's list.
#pragma once

#include <memory>

#include "engine/codec.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace game {

struct Deformation {
  std::shared_ptr<engine::Texture> ma1;      // picture the first part must show
  std::shared_ptr<engine::Texture> ma2;      // picture the second part must show
  engine::Ref<engine::Node> ps;              // the assemble button
  engine::Ref<engine::Node> prop1;           // the first part (an inventory item)
  engine::Ref<engine::Node> prop2;           // the second part; prop1 again for one-item recipes
  std::shared_ptr<engine::Texture> driver1;  // the watched picture that enables ps (last match)
  std::shared_ptr<engine::Texture> driver2;  // while prop1 shows this, ps stays disabled
  bool pa = false;                           // both part pictures follow prop1's picture
  bool Assemble = false;                     // while set the recipe is skipped

  static void describe(engine::RecordBuilder<Deformation>& b) {
    b.field("ma1", &Deformation::ma1)
        .field("ma2", &Deformation::ma2)
        .field("ps", &Deformation::ps)
        .field("prop1", &Deformation::prop1)
        .field("prop2", &Deformation::prop2)
        .field("driver1", &Deformation::driver1)
        .field("driver2", &Deformation::driver2)
        .field("pa", &Deformation::pa)
        .field("Assemble", &Deformation::Assemble);
  }
};

}  // namespace game
