// The picture-wheel lock's steps, comparison, reset and opening. Needs
// lock_support and the wheels' image elements and textures.
#include "puzzles/Password.h"

#include "puzzles/lock_support.h"

namespace game {

// Runs a lock whose wheels each hold an index n into their own list of pictures. On_Num advances
// one wheel, draws the picture at the new index, then joins the n of all wheels into one text and
// compares it with Answer; a match with the gate open starts delay_time. Onback first lets a
// started opening finish and then rewinds the wheels. The comparison reads n and not the picture
// drawn, so the two may differ after a reset until the wheel is pressed.
void number::describe(engine::RecordBuilder<number>& b) {
  b.field("n", &number::n)
      .field("Initial_value", &number::Initial_value)
      .field("num_button", &number::num_button)
      .field("num_texture", &number::num_texture);
}

void Password::describe(engine::ClassBuilder<Password>& b) {
  b.summary("a lock of digit wheels")
      .plays_sounds({5})
      .field("sounds", &Password::sounds).sound_index()
      .note("sound effect of every press")
      .field("num", &Password::num)
      .note("the wheels, in answer order")
      .field("Prompt_information", &Password::Prompt_information).gate()
      .note("the lock's gate")
      .field("xyy_1", &Password::xyy_1)
      .note("hidden on success")
      .field("xyy_2", &Password::xyy_2)
      .note("hidden on success")
      .field("xyy_3", &Password::xyy_3)
      .note("shown on success")
      .field("xyy_4", &Password::xyy_4)
      .note("shown on success")
      .field("Initial", &Password::Initial)
      .note("reset to 0 instead of Initial_value - 1")
      .field("Answer", &Password::Answer)
      .note("each wheel's n, concatenated")
      .method("On_Num", &Password::On_Num).index_into("num")
      .note("steps wheel A to its next picture, compares, then plays `sounds`")
      .method("Onback", &Password::Onback)
      .note("puts every wheel back on its first picture")
      .validate([](const Password& lock, engine::ReadContext& ctx) {
        for (std::size_t i = 0; i < lock.num.size(); ++i) {
          const number& wheel = lock.num[i];
          // A wheel with no pictures is reported for that alone, since no n could be in range for
          // it. Otherwise n must lie from 0 to one below the picture count: four pictures accept 0
          // to 3.
          if (wheel.num_texture.empty()) {
            locks::check_entry(ctx, "num", i, "num_texture", "a wheel needs at least one picture");
          } else if (wheel.n < 0 || static_cast<std::size_t>(wheel.n) >= wheel.num_texture.size()) {
            locks::check_entry(ctx, "num", i, "n",
                               "the wheel's first value " + std::to_string(wheel.n) +
                                   " names none of its " +
                                   std::to_string(wheel.num_texture.size()) + " pictures");
          }
          // Checked apart from the pictures, so one wheel can produce two reports.
          if (!wheel.num_button) {
            locks::check_entry(ctx, "num", i, "num_button", "a wheel needs its image element");
          }
        }
      });
}

void Password::On_Num(int A) {
  if (!locks::index_ok(*this, "Password.On_Num", A, num.size(), "the wheels")) return;
  number& wheel = num[static_cast<std::size_t>(A)];
  const int pictures = static_cast<int>(wheel.num_texture.size());
  // A first value outside the wheel's list starts the wheel over rather than
  // read a picture that is not there.
  wheel.n = locks::step_wheel(*this, "Password.On_Num", A, wheel.n, pictures, "pictures");
  // The picture count is tested as well as the image, because a wheel with an empty list has no
  // element to index.
  if (engine::Image* image = wheel.num_button.get(); image && pictures > 0) {
    image->color = engine::Color::white();
    image->texture = wheel.num_texture[static_cast<std::size_t>(wheel.n)];
  }

  std::string combination;
  // Wheel order in num is the reading order, with no separator between values: wheels standing at
  // 2, 0 and 3 give "203".
  for (const number& w : num) combination += std::to_string(w.n);
  if (Answer == combination && locks::gate_open(Prompt_information)) locks::start_success(*this, delay_time());
  locks::play_sound(sounds);
}

void Password::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  for (number& wheel : num) {
    // With Initial clear the wheel restarts one below Initial_value, so its next
    // press lands on Initial_value while it shows its first picture meanwhile.
    wheel.n = Initial ? 0 : wheel.Initial_value - 1;
    if (engine::Image* image = wheel.num_button.get(); image && !wheel.num_texture.empty()) {
      image->texture = wheel.num_texture.front();
    }
  }
}

// The lock's own node is hidden along with xyy_1 and xyy_2, while xyy_3 and xyy_4 are shown.
engine::Routine Password::delay_time() {
  return locks::open_after_delay({{xyy_1, false},
                                  {xyy_2, false},
                                  {xyy_3, true},
                                  {engine::Ref<engine::Node>(node()), false},
                                  {xyy_4, true}});
}

}  // namespace game
