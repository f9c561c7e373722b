// The button-grid lock's presses, clearing, reset and opening. Needs
// lock_support and the input buttons' mark images.
#include "puzzles/Matrix_password.h"

#include "puzzles/lock_support.h"

namespace game {

// Takes an answer as a run of button presses. Each press adds the button's index to value2 as
// decimal text and turns its mark transparent, then the entry is compared with value1, and a match
// starts delay_time if the gate is open. The counter me and the text value2 move together and are
// emptied together, by the sixth press or by Onback, and both of these also bring the marks back.
void Matrix_password::describe(engine::ClassBuilder<Matrix_password>& b) {
  b.summary("a grid of buttons pressed in a sequence")
      .plays_sounds({12, 5})
      .field("Prompt_information", &Matrix_password::Prompt_information).gate()
      .note("the lock's gate")
      .field("Disappear", &Matrix_password::Disappear)
      .note("hidden on success")
      .field("Open", &Matrix_password::Open)
      .note("shown on success")
      .field("number", &Matrix_password::number)
      .note("the input buttons; each node's image is its mark")
      .field("value1", &Matrix_password::value1)
      .note("the answer: indices in press order")
      .field("value2", &Matrix_password::value2)
      .note("the entry so far")
      .state("me", [](const Matrix_password& lock) { return lock.me; })
      .note("presses since the entry was last cleared")
      .method("OnPassword", &Matrix_password::OnPassword).index_into("number")
      .note("records button `num` (or clears the entry on the sixth press), compares, clicks")
      .method("Onback", &Matrix_password::Onback)
      .note("shows every mark again and empties the entry")
      .validate([](const Matrix_password& lock, engine::ReadContext& ctx) {
        for (std::size_t i = 0; i < lock.number.size(); ++i) {
          if (!locks::image_of(lock.number[i])) {
            locks::check_entry(ctx, "number", i, nullptr, "an input button needs an image (its mark)");
          }
        }
      });
}

// Buttons without an image are skipped, so a missing mark does not stop the others from coming
// back.
void Matrix_password::show_every_mark() {
  for (const auto& button : number) {
    if (engine::Image* mark = locks::image_of(button)) mark->color = engine::Color::white();
  }
}

void Matrix_password::OnPassword(int num) {
  if (!locks::index_ok(*this, "Matrix_password.OnPassword", num, number.size(),
                       "the input buttons")) {
    return;
  }
  // Counted only once the index has passed, so a refused press neither uses up one of the five nor
  // changes a mark.
  me += 1;
  if (me >= kMaxPresses + 1) {
    // The sixth press wipes the entry and the marks and records nothing.
    show_every_mark();
    me = 0;
    value2.clear();
  } else {
    if (engine::Image* mark = locks::image_of(number[static_cast<std::size_t>(num)])) {
      mark->color = engine::Color::clear();
    }
    value2 += std::to_string(num);
  }
  // Compared after every accepted press, so an answer shorter than five indices matches as soon as
  // it is complete: with value1 "302", buttons 3, 0 and 2 reach it on the third press.
  if (value2 == value1 && locks::gate_open(Prompt_information)) locks::start_success(*this, delay_time());
  locks::play_sound(locks::kSoundClick);
}

void Matrix_password::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  show_every_mark();
  value2.clear();
  me = 0;
}

// The lock's own node is hidden together with Disappear when Open is shown.
engine::Routine Matrix_password::delay_time() {
  return locks::open_after_delay(
      {{Open, true}, {Disappear, false}, {engine::Ref<engine::Node>(node()), false}});
}

}  // namespace game
