// The digit-text lock's presses, reset and opening. Needs lock_support and the
// wheels' text elements.
#include "puzzles/HeadPassWord.h"

#include <algorithm>

#include "engine/elements.h"
#include "puzzles/lock_support.h"

namespace game {

// Runs a lock whose wheels show digits as text and whose answer is those texts joined in list
// order. A press shows the wheel's counter from nub, moves the counter on and, with the gate open,
// compares the joined texts with reslut; a match starts the delayed opening. A reset first
// finishes a pending opening, then empties the texts and zeroes the counters. nub and buttonlist
// are parallel, so index n has to mean the same wheel in both.
void HeadPassWord::describe(engine::ClassBuilder<HeadPassWord>& b) {
  b.summary("a lock of text wheels")
      .plays_sounds({12, 5})
      .field("Open", &HeadPassWord::Open)
      .note("shown on success")
      .field("close", &HeadPassWord::close)
      .note("hidden on success")
      .field("nub", &HeadPassWord::nub)
      .note("per wheel, the value of its next press; one per wheel of `buttonlist`")
      .field("buttonlist", &HeadPassWord::buttonlist)
      .note("the wheels (text + button), in order")
      .field("reslut", &HeadPassWord::reslut)
      .note("the answer")
      .field("fileboxtrue", &HeadPassWord::fileboxtrue).gate()
      .note("the lock's gate")
      .method("OnbuttonClick", &HeadPassWord::OnbuttonClick).index_into("nub").index_into("buttonlist")
      .note("clicks, shows wheel n's next digit, and compares while the gate is open")
      .method("Onback", &HeadPassWord::Onback)
      .note("empties every wheel's text; their next press shows 0")
      .validate([](const HeadPassWord& lock, engine::ReadContext& ctx) {
        locks::check_list_length(ctx, "nub", lock.nub.size(), lock.buttonlist.size(),
                                 lock.buttonlist.size(), "one counter per wheel of buttonlist");
        for (std::size_t i = 0; i < lock.buttonlist.size(); ++i) {
          if (!locks::text_of(lock.buttonlist[i])) {
            locks::check_entry(ctx, "buttonlist", i, nullptr, "a wheel needs a text element");
          }
        }
      });
}

void HeadPassWord::OnbuttonClick(int n) {
  const std::size_t wheels = std::min(nub.size(), buttonlist.size());
  if (!locks::index_ok(*this, "HeadPassWord.OnbuttonClick", n, wheels, "the wheels")) return;
  locks::play_sound(locks::kSoundClick);
  int& value = nub[static_cast<std::size_t>(n)];
  // The counter runs one ahead of the text and may rest at 8: a wheel at 7 shows 7 and stores 8,
  // and the next press turns 8 into 0, shows 0 and stores 1.
  if (value > 7) value = 0;
  if (engine::Text* text = locks::text_of(buttonlist[static_cast<std::size_t>(n)])) {
    text->text = std::to_string(value);
  }
  value += 1;
  // The wheel has already turned: digits set behind a closed gate stay, but are compared only at
  // the next press with the gate open.
  if (!locks::gate_open(fileboxtrue)) return;

  std::string joined;
  for (const auto& wheel : buttonlist) {
    if (const engine::Text* text = locks::text_of(wheel)) joined += text->text;
  }
  if (joined == reslut) locks::start_success(*this, Waitsuccess());
}

void HeadPassWord::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  for (std::size_t i = 0; i < buttonlist.size(); ++i) {
    if (engine::Text* text = locks::text_of(buttonlist[i])) text->text = std::string();
    if (i < nub.size()) nub[i] = 0;
  }
  // A wheel without a counter has lost its text above but takes no press, because OnbuttonClick
  // limits n to the shorter list.
  if (nub.size() < buttonlist.size()) {
    locks::report(*this, "HeadPassWord.Onback", "fewer counters in nub than wheels in buttonlist");
  }
}

engine::Routine HeadPassWord::Waitsuccess() {
  locks::play_sound(locks::kSoundSuccess);
  co_await engine::WaitSeconds{0.2f};
  locks::show_all(Open);
  locks::hide_all(close);
}

}  // namespace game
