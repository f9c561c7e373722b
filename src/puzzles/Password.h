// The picture-wheel lock: each wheel steps through its own pictures; opens when
// the wheels' picture indices spell the answer. Needs lock_support.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/routine.h"

namespace game {

// One wheel of the picture lock.
struct number {
  int n = 0;                                            // index of the picture shown
  int Initial_value = 0;                                // reset source when Initial is clear
  engine::Ref<engine::Image> num_button;                // the wheel's picture
  std::vector<std::shared_ptr<engine::Texture>> num_texture;  // its pictures, in order

  static void describe(engine::RecordBuilder<number>& b);
};

class Password : public engine::Behaviour {
 public:
  int sounds = 12;                          // sound effect of every press
  std::vector<number> num;                  // the wheels, in answer order
  engine::Ref<engine::Node> Prompt_information;  // gate node
  engine::Ref<engine::Node> xyy_1;          // hidden on success
  engine::Ref<engine::Node> xyy_2;          // hidden on success
  engine::Ref<engine::Node> xyy_3;          // shown on success
  engine::Ref<engine::Node> xyy_4;          // shown on success
  bool Initial = false;                     // reset to 0 instead of Initial_value - 1
  std::string Answer;                       // each wheel's n, concatenated

  static void describe(engine::ClassBuilder<Password>& b);

  // Steps wheel A to its next picture, compares, then plays `sounds`.
  void On_Num(int A);
  // Puts every wheel back on its first picture.
  void Onback();

 private:
  engine::Routine delay_time();
};

}  // namespace game
