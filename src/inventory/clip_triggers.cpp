// The clip triggers. An unknown clip is logged by the animation player itself.
// Needs the engine's animator and routines.
#include "inventory/clip_triggers.h"

#include "engine/log.h"
#include "inventory/node_lists.h"

namespace game {

void playChangeTran::describe(engine::ClassBuilder<playChangeTran>& b) {
  // The clip name is written out here while playback uses kClip, so the two have to be changed
  // together.
  b.plays_clip("changeTransparency", "anim")
      .field("anim", &playChangeTran::anim)
      .note("plays the fade clip")
      .field("obj", &playChangeTran::obj)
      .note("shown during the fade")
      .method("playchangetran", &playChangeTran::playchangetran)
      .note("shows `obj`, plays \"changeTransparency\" on `anim` and hides `obj` again 5.5 s later; enabling the node does the same")
      .validate([](const playChangeTran& self, engine::ReadContext& ctx) {
        if (!self.anim) ctx.error("anim names no animation player");
        if (!self.obj) ctx.error("obj names no node");
      });
}

void playChangeTran::on_enable() { playchangetran(); }

void playChangeTran::playchangetran() { start_routine(fade()); }

// A missing node or animator is logged and the rest still runs: without an animator, obj is
// nevertheless shown and then hidden after the wait.
engine::Routine playChangeTran::fade() {
  engine::Node* shown = obj.get();
  if (shown) {
    shown->set_active(true);
  } else {
    engine::log_error(where("playChangeTran", *this) + ": obj names no node");
  }
  if (engine::Animator* player = anim.get()) {
    player->play(kClip);
  } else {
    engine::log_error(where("playChangeTran", *this) + ": anim names no animation player");
  }
  // The wait is a fixed length and does not follow the player, so a clip longer than kFadeSeconds
  // would still be running when obj is hidden.
  co_await engine::WaitSeconds{kFadeSeconds};
  // Read again: the node may have been destroyed during the wait.
  if (engine::Node* still = obj.get()) still->set_active(false);
}

void PlayAnimition::describe(engine::ClassBuilder<PlayAnimition>& b) {
  b.plays_clip("endstart")
      .field("myanimator", &PlayAnimition::myanimator)
      .note("the animator it plays on; taken from its own node when it starts")
      .method("OnbuttonClick", &PlayAnimition::OnbuttonClick)
      .note("plays the clip \"endstart\" on `myanimator`")
      .validate([](const PlayAnimition& self, engine::ReadContext& ctx) {
        // The scene's own value is replaced when the node starts.
        if (!self.node() || !self.node()->get<engine::Animator>()) {
          ctx.error("PlayAnimition needs an animator on its own node");
        }
      });
}

void PlayAnimition::start() {
  // The reset is unconditional: a node without an animator ends up with an empty myanimator, even
  // if the scene had named one elsewhere.
  myanimator.reset(node()->get<engine::Animator>());
  if (!myanimator) engine::log_error(where("PlayAnimition", *this) + ": no animator on the node");
}

void PlayAnimition::OnbuttonClick() {
  // The reference is looked up at each press, so an animator that start() did not find gives an
  // error line per press and nothing plays.
  if (engine::Animator* player = myanimator.get()) {
    player->play(kClip);
  } else {
    engine::log_error(where("PlayAnimition", *this) + ": no animation player to play \"" +
                      std::string(kClip) + "\"");
  }
}

}  // namespace game
