// The letter-wheel lock's steps, comparison, reset and opening. Needs
// lock_support and the wheels' text elements.
#include "puzzles/Letter_pass.h"

#include "puzzles/lock_support.h"

namespace game {

// Runs a lock of wheels that each step through their own list of strings. A press moves one
// wheel's index, writes the string to its text element, then joins the texts of the wheels in
// order and compares them with num; a match with the gates on starts the delayed opening. The
// texts decide, while the index only says where the next step begins. A reset finishes a pending
// opening before it puts indices and texts back.
void Letter::describe(engine::RecordBuilder<Letter>& b) {
  b.field("Direction", &Letter::Direction)
      .field("Letter_num", &Letter::Letter_num)
      .field("number", &Letter::number)
      .field("nums", &Letter::nums);
}

void Letter_pass::describe(engine::ClassBuilder<Letter_pass>& b) {
  b.summary("a lock of letter wheels")
      .plays_sounds({12, 5})
      .field("Prompt_information", &Letter_pass::Prompt_information)
      .note("the gates: the lock acts only while every one of them is on")
      .field("Disappear", &Letter_pass::Disappear)
      .note("hidden on success")
      .field("Open", &Letter_pass::Open)
      .note("shown on success")
      .field("Lock_name", &Letter_pass::Lock_name)
      .note("every wheel's text after a reset")
      .field("Le", &Letter_pass::Le)
      .note("the wheels, in answer order")
      .field("num", &Letter_pass::num)
      .note("the answer: the wheels' texts joined")
      .method("On_Num", &Letter_pass::On_Num).index_into("Le")
      .note("steps wheel A to its next string, compares what the wheels show, clicks")
      .method("Onback", &Letter_pass::Onback)
      .note("every wheel back to `nums`, showing Lock_name")
      .validate([](const Letter_pass& lock, engine::ReadContext& ctx) {
        for (std::size_t i = 0; i < lock.Le.size(); ++i) {
          const Letter& wheel = lock.Le[i];
          const std::size_t strings = wheel.Letter_num.size();
          // With no strings both index checks below would fail as well, so the wheel gets this one
          // message and the loop moves on.
          if (strings == 0) {
            locks::check_entry(ctx, "Le", i, "Letter_num", "a wheel needs at least one string");
            continue;
          }
          auto outside = [strings](int index) {
            return index < 0 || static_cast<std::size_t>(index) >= strings;
          };
          if (outside(wheel.number)) {
            locks::check_entry(ctx, "Le", i, "number",
                               "index " + std::to_string(wheel.number) + " names none of the " +
                                   std::to_string(strings) + " strings");
          }
          if (outside(wheel.nums)) {
            locks::check_entry(ctx, "Le", i, "nums",
                               "index " + std::to_string(wheel.nums) + " names none of the " +
                                   std::to_string(strings) + " strings");
          }
          if (!wheel.Direction) {
            locks::check_entry(ctx, "Le", i, "Direction", "a wheel needs its text element");
          }
        }
      });
}

void Letter_pass::On_Num(int A) {
  if (!locks::index_ok(*this, "Letter_pass.On_Num", A, Le.size(), "the wheels")) return;
  Letter& wheel = Le[static_cast<std::size_t>(A)];
  const int strings = static_cast<int>(wheel.Letter_num.size());
  wheel.number = locks::step_wheel(*this, "Letter_pass.On_Num", A, wheel.number, strings, "strings");
  // A wheel without strings has nothing to index, so its text stays as it is and the comparison
  // still runs.
  if (engine::Text* text = wheel.Direction.get(); text && strings > 0) {
    text->text = wheel.Letter_num[static_cast<std::size_t>(wheel.number)];
  }

  // What the wheels show, not their indices: a wheel untouched since the load
  // or a reset counts with the scene's text or Lock_name.
  std::string combination;
  // Only the joined text counts, not where one wheel ends: AB and C spell the same as A and BC.
  for (const Letter& w : Le) {
    if (const engine::Text* text = w.Direction.get()) combination += text->text;
  }
  std::size_t open_gates = 0;
  for (const auto& gate : Prompt_information) open_gates += locks::gate_open(gate) ? 1 : 0;
  // An empty gate list gives 0 == 0, so a lock without gates opens on the answer alone.
  if (num == combination && open_gates == Prompt_information.size()) locks::start_success(*this, delay_time());
  locks::play_sound(locks::kSoundClick);
}

// The text becomes Lock_name whatever string sits at nums. With nums 2 and Lock_name A, the wheel
// shows A while its index is 2, and the next press steps on from 2.
void Letter_pass::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  for (Letter& wheel : Le) {
    wheel.number = wheel.nums;
    if (engine::Text* text = wheel.Direction.get()) text->text = Lock_name;
  }
}

// Not a coroutine itself: it hands back the routine that open_after_delay makes from this list.
// The lock's own node is hidden along with Disappear.
engine::Routine Letter_pass::delay_time() {
  return locks::open_after_delay(
      {{Open, true}, {engine::Ref<engine::Node>(node()), false}, {Disappear, false}});
}

}  // namespace game
