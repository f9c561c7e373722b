// The flashing-button lock's presses, flashes, reset and opening. Needs
// lock_support, the app controller's sound-effect player and Props_button.
#include "puzzles/ColorButtonControl.h"

#include <utility>

#include "inventory/Props_button.h"
#include "puzzles/lock_support.h"

namespace game {

void ColorButtonControl::describe(engine::ClassBuilder<ColorButtonControl>& b) {
  b.summary("a lock of coloured buttons pressed in a sequence, opened by two flags")
      .plays_sounds({12, 5})
      .field("Answer", &ColorButtonControl::Answer)
      .note("the entry so far")
      .field("result", &ColorButtonControl::result)
      .note("the answer: indices in press order")
      .field("IsTrue", &ColorButtonControl::IsTrue)
      .note("first gate flag")
      .field("IsTrue2", &ColorButtonControl::IsTrue2)
      .note("second gate flag")
      .field("Openlist", &ColorButtonControl::Openlist)
      .note("shown on success")
      .field("Closelist", &ColorButtonControl::Closelist)
      .note("hidden on success")
      .field("ButtonList", &ColorButtonControl::ButtonList)
      .note("the input buttons, each with a flash image")
      .field("PS5", &ColorButtonControl::PS5)
      .note("the item used when the lock opens")
      .method("OnColorButtonClick", &ColorButtonControl::OnColorButtonClick).index_into("ButtonList")
      .note("flashes button `key`, clicks, appends the index; opens on the answer with both flags set")
      .method("ChangeIsTrue", &ColorButtonControl::ChangeIsTrue)
      .note("sets `IsTrue`, the first of the two flags the lock needs to open")
      .method("ChangeIsTrue2", &ColorButtonControl::ChangeIsTrue2)
      .note("sets `IsTrue2`, the second")
      .method("Onback", &ColorButtonControl::Onback)
      .note("empties the entry; the flags stay set")
      .validate([](const ColorButtonControl& lock, engine::ReadContext& ctx) {
        for (std::size_t i = 0; i < lock.ButtonList.size(); ++i) {
          if (!locks::image_of(lock.ButtonList[i])) {
            locks::check_entry(ctx, "ButtonList", i, nullptr,
                               "an input button needs an image to flash");
          }
        }
        // An empty PS5 passes this check; only a node that lacks the Props_button is an error
        // here. At the solve both cases are reported.
        if (const engine::Node* item = lock.PS5.get(); item && !item->get<Props_button>()) {
          engine::ReadContext::Scope s(ctx, "PS5");
          ctx.error("the item to use carries no Props_button");
        }
      });
}

// A refused index returns before anything happens: no flash, no click and no change to the entry.
void ColorButtonControl::OnColorButtonClick(int key) {
  if (!locks::index_ok(*this, "ColorButtonControl.OnColorButtonClick", key, ButtonList.size(),
                       "the input buttons")) {
    return;
  }
  // A button without an image gives an empty reference: nothing flashes, but the press still
  // clicks and counts.
  engine::Ref<engine::Image> flash(locks::image_of(ButtonList[static_cast<std::size_t>(key)]));
  start_routine(changeColor(std::move(flash)));
  locks::play_sound(locks::kSoundClick);
  // The entry only grows here, and the whole of it must equal the result. For "021", presses 0, 2,
  // 1 match on the third; a stray 3 first makes "3021", and Onback() has to empty the entry before
  // another try.
  Answer += std::to_string(key);
  // Tested after the append, so the completing press itself opens the lock. If a flag is still
  // unset the entry is kept as it is.
  if (!(IsTrue && IsTrue2 && Answer == result)) return;

  // The solving press's own click is cut off by the success sound.
  locks::stop_sound_effects();
  locks::play_sound(locks::kSoundSuccess);
  // The opening is started before the item is looked up, so a missing Props_button is reported but
  // does not keep the lock shut.
  locks::start_success(*this, WaitSuccess());
  const engine::Node* item = PS5.get();
  if (Props_button* props = item ? item->get<Props_button>() : nullptr) {
    props->Onback();
  } else {
    locks::report(*this, "ColorButtonControl.OnColorButtonClick", "no item with a Props_button on PS5");
  }
}

void ColorButtonControl::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  Answer.clear();
}

// Lights the button's image white for 0.2 seconds, then makes it clear. The reference is asked
// again after the wait instead of keeping the pointer, because the image may be gone by then.
engine::Routine ColorButtonControl::changeColor(engine::Ref<engine::Image> flash) {
  if (engine::Image* image = flash.get()) image->color = engine::Color::white();
  co_await engine::WaitSeconds{0.2f};
  if (engine::Image* image = flash.get()) image->color = engine::Color::clear();
}

// Waits as long as a flash lasts, so the last button is seen to light before the lists change.
// Showing comes before hiding, so a node in both lists ends up hidden.
engine::Routine ColorButtonControl::WaitSuccess() {
  co_await engine::WaitSeconds{0.2f};
  locks::show_all(Openlist);
  locks::hide_all(Closelist);
}

}  // namespace game
