// The arrow lock's turns, comparison, reset and opening. Needs lock_support
// (sounds, gate, node changes) and the arrows' image elements.
#include "puzzles/Arrow_password.h"

#include <cmath>

#include "engine/node.h"
#include "puzzles/lock_support.h"

namespace game {

void Arrow_password::describe(engine::ClassBuilder<Arrow_password>& b) {
  b.summary("a lock of arrows, each turned a quarter by its button")
      .plays_sounds({12, 5})
      .field("Prompt_information", &Arrow_password::Prompt_information).gate()
      .note("the lock's gate")
      .field("Direction", &Arrow_password::Direction)
      .note("the arrows, in answer order; at most 4")
      .field("Disappear", &Arrow_password::Disappear)
      .note("hidden on success")
      .field("Open", &Arrow_password::Open)
      .note("shown on success")
      .field("num", &Arrow_password::num)
      .note("the answer, one digit per arrow")
      .state("number", [](const Arrow_password& lock) { return lock.number; })
      .note("quarter turns each arrow has made, 0 to 3")
      .method("On_Num", &Arrow_password::On_Num)
      .note("turns arrow A (if there is one), compares, then clicks")
      .method("Onback", &Arrow_password::Onback)
      .note("puts every arrow back upright at 0")
      .validate([](const Arrow_password& lock, engine::ReadContext& ctx) {
        locks::check_list_length(ctx, "Direction", lock.Direction.size(), 0, kMaxArrows,
                                 "the lock keeps count of four arrows at most");
      });
}

std::size_t Arrow_password::arrow_count() const {
  if (Direction.size() <= kMaxArrows) return Direction.size();
  locks::report(*this, "Arrow_password", "more than four arrows; only the first four are used");
  return kMaxArrows;
}

void Arrow_password::On_Num(int A) {
  const std::size_t arrows = arrow_count();
  std::string combination;
  for (std::size_t i = 0; i < arrows; ++i) {
    if (static_cast<int>(i) == A) {
      if (engine::Image* arrow = Direction[i].get()) {
        // A quarter turn clockwise about the screen normal, in the arrow's own space.
        // Kept within one revolution, so four presses bring back the starting angle.
        engine::Node* n = arrow->node();
        n->local_rotation = std::fmod(n->local_rotation - 90.0f, 360.0f);
      }
      number[i] = number[i] == 3 ? 0 : number[i] + 1;
    }
    combination += std::to_string(number[i]);
  }
  if (combination == num && locks::gate_open(Prompt_information)) locks::start_success(*this, delay_time());
  // Every press clicks, even one on an index that names no arrow.
  locks::play_sound(locks::kSoundClick);
}

void Arrow_password::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  const std::size_t arrows = arrow_count();
  for (std::size_t i = 0; i < arrows; ++i) {
    if (engine::Image* arrow = Direction[i].get()) arrow->node()->local_rotation = 0.0f;
    number[i] = 0;
  }
}

engine::Routine Arrow_password::delay_time() {
  return locks::open_after_delay({{Open, true}, {engine::Ref<engine::Node>(node()), false},
                                  {Disappear, false}});
}

}  // namespace game
