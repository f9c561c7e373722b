// The text pager and its closing routine. Needs the app controller's sound-effect
// player, the animation player and the text element.
#include "inventory/ChangeSize.h"

#include <limits>

#include "audio/Volume.h"
#include "engine/log.h"
#include "inventory/node_lists.h"

namespace game {

// Steps a text element through a list of strings and, on a press past the last one, runs a timed
// closing sequence. `start` puts the first page up and `on_enable` hides the buttons; from then on
// `ChangeText` drives everything, advancing `page` and then either redrawing or starting
// `close_panel`. `page` is the only paging state, and here only `start` sets it back. A missing
// scene reference is logged and its step skipped, so the remaining steps still run.
void ChangeSize::describe(engine::ClassBuilder<ChangeSize>& b) {
  b.plays_clip("mycolor", "anim")
      .plays_clip("mycolor1", "anim")
      .field("time", &ChangeSize::time)
      .note("carried in the scene; unused")
      .field("mytext", &ChangeSize::mytext)
      .note("the pages")
      .field("usechangeText", &ChangeSize::usechangeText)
      .note("shows the current page")
      .field("page", &ChangeSize::page)
      .note("current page position")
      .field("Mypanel", &ChangeSize::Mypanel)
      .note("hidden at the end")
      .field("buttonlist", &ChangeSize::buttonlist)
      .note("hidden while paging")
      .field("mytime", &ChangeSize::mytime)
      .note("seconds before the panel closes")
      .field("anim", &ChangeSize::anim)
      .note("plays the page clips")
      .method("ChangeText", &ChangeSize::ChangeText)
      .note("next page, or the closing routine once past the last one")
      .validate([](const ChangeSize& self, engine::ReadContext& ctx) {
        // Without pages the first press already closes: `page` goes from 0 to 1, which is not
        // below a size of 0.
        if (self.mytext.empty()) ctx.error("mytext has no pages");
        if (!self.usechangeText) ctx.error("usechangeText names no text");
        if (!self.Mypanel) ctx.error("Mypanel names no node");
        if (!self.anim) ctx.error("anim names no animation player");
        report_empty_entries(self.buttonlist, "buttonlist", ctx);
      });
}

void ChangeSize::start() {
  // Overrides whatever position the scene carried, and has to come before `show_page`, which reads
  // it.
  page = 0;
  show_page();
}

void ChangeSize::on_enable() { set_all_active(buttonlist, false, where("ChangeSize", *this), "buttonlist"); }

void ChangeSize::ChangeText() {
  // Stops at the largest int because signed overflow is undefined. With 3 pages, presses move
  // `page` from 0 to 1 and 2, then to 3, which equals the size and closes.
  if (page < std::numeric_limits<int>::max()) ++page;
  // Every press past the last page starts a further closing routine.
  if (page < 0 || static_cast<std::size_t>(page) >= mytext.size()) {
    // Only a position past the end closes the panel. A negative one, such as -5 stepping to -4, is
    // logged and leaves the panel open.
    if (page >= 0) {
      // The routine gets its own copy of the wait, so changing `mytime` later does not affect a
      // closing already under way.
      start_routine(close_panel(mytime));
    } else {
      engine::log_error(where("ChangeSize", *this) + ": page " + std::to_string(page) +
                        " is before the first page");
    }
    return;
  }
  show_page();
  if (engine::Animator* player = anim.get()) {
    player->play(kPageClip);
  } else {
    engine::log_error(where("ChangeSize", *this) + ": anim names no animation player");
  }
}

void ChangeSize::show_page() {
  // With an empty list even page 0 fails this test, so the text element keeps what it had.
  if (page < 0 || static_cast<std::size_t>(page) >= mytext.size()) {
    engine::log_error(where("ChangeSize", *this) + ": no page " + std::to_string(page) + " (" +
                      std::to_string(mytext.size()) + " pages)");
    return;
  }
  if (engine::Text* shown = usechangeText.get()) {
    shown->text = mytext[static_cast<std::size_t>(page)];
  } else {
    engine::log_error(where("ChangeSize", *this) + ": usechangeText names no text");
  }
}

engine::Routine ChangeSize::close_panel(float wait) {
  if (engine::Animator* player = anim.get()) {
    player->play(kCloseClip);
  } else {
    engine::log_error(where("ChangeSize", *this) + ": anim names no animation player");
  }
  // Either the controller or its player may be absent; both cases end in the same log line and the
  // closing goes on.
  Volume* volume = Volume::volume.get();
  if (engine::AudioPlayer* sound = volume ? volume->sound.get() : nullptr) {
    sound->stop();
  } else {
    engine::log_error(where("ChangeSize", *this) + ": no sound-effect player to stop");
  }
  // The panel stays up during this wait, which gives the closing clip started above time to be
  // seen.
  co_await engine::WaitSeconds{wait};
  // Hiding the panel may end this routine (the panel is often our own node); the
  // step runs to its end, so the buttons still come back.
  if (engine::Node* panel = Mypanel.get()) {
    panel->set_active(false);
  } else {
    engine::log_error(where("ChangeSize", *this) + ": Mypanel names no node");
  }
  set_all_active(buttonlist, true, where("ChangeSize", *this), "buttonlist");
}

}  // namespace game
