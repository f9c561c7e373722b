// The arrow lock: up to four arrows, each turned a quarter turn clockwise per
// press; opens when the arrows' turn counts spell the answer. Needs lock_support.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class Arrow_password : public engine::Behaviour {
 public:
  static constexpr std::size_t kMaxArrows = 4;

  engine::Ref<engine::Node> Prompt_information;     // gate node
  std::vector<engine::Ref<engine::Image>> Direction;  // the arrows, in answer order
  engine::Ref<engine::Node> Disappear;              // hidden on success
  engine::Ref<engine::Node> Open;                   // shown on success
  std::string num;                                  // the answer, one digit per arrow

  static void describe(engine::ClassBuilder<Arrow_password>& b);

  // Turns arrow A (if there is one), compares, then clicks.
  void On_Num(int A);
  // Puts every arrow back upright at 0.
  void Onback();

  // Quarter turns each arrow has made, 0 to 3.
  const std::array<int, kMaxArrows>& values() const { return number; }

 private:
  engine::Routine delay_time();
  // The arrows the lock works with: the first four.
  std::size_t arrow_count() const;

  std::array<int, kMaxArrows> number{};
};

}  // namespace game
