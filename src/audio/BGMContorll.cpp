// The music player statics and their operations. Needs the engine (for the
// launch number), its audio player and log.
#include "audio/BGMContorll.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"

namespace game {

engine::Ref<engine::AudioPlayer> BGMContorll::BGMmusic;
LaunchFlag BGMContorll::Isplay{true};

namespace {

std::uint64_t current_launch() {
  return engine::Engine::running() ? engine::Engine::current().launch_id() : 0;
}

// The music player, or null with one error line naming the operation.
engine::AudioPlayer* music_for(const char* operation) {
  engine::AudioPlayer* player = BGMContorll::BGMmusic.get();
  if (!player) engine::log_error(std::string("BGMContorll.") + operation + ": no music player");
  return player;
}

}  // namespace

void LaunchFlag::refresh() const {
  const std::uint64_t launch = current_launch();
  if (launch != launch_) {
    launch_ = launch;
    value_ = initial_;
  }
}

bool LaunchFlag::get() const {
  refresh();
  return value_;
}

void LaunchFlag::set(bool value) {
  refresh();
  value_ = value;
}

void BGMContorll::describe(engine::ClassBuilder<BGMContorll>& b) {
  // The statics, for scenes that bind them to a button or an animation event.
  using Arg = engine::MethodInfo::Arg;
  b.method("SwithBGM", Arg::kNone, [](BGMContorll&, const engine::Value&) { SwithBGM(); })
      .method("PlayMusic", Arg::kNone, [](BGMContorll&, const engine::Value&) { PlayMusic(); })
      .method("BGMplay", Arg::kNone, [](BGMContorll&, const engine::Value&) { BGMplay(); })
      .method("BGMstop", Arg::kNone, [](BGMContorll&, const engine::Value&) { BGMstop(); })
      .method("BGMStop", Arg::kNone, [](BGMContorll&, const engine::Value&) { BGMStop(); })
      .validate([](const BGMContorll& c, engine::ReadContext& ctx) {
        if (c.node() && !c.node()->get<engine::AudioPlayer>()) {
          ctx.error("BGMContorll needs an audio player on its node");
        }
      });
}

void BGMContorll::start() {
  BGMmusic = node()->get<engine::AudioPlayer>();
  if (!BGMmusic) engine::log_error("BGMContorll on " + node()->path() + ": no audio player");
}

void BGMContorll::SwithBGM() { Isplay = !Isplay; }

void BGMContorll::PlayMusic() {
  if (engine::AudioPlayer* music = music_for("PlayMusic")) music->set_mute(!Isplay);
}

void BGMContorll::BGMplay() {
  if (engine::AudioPlayer* music = music_for("BGMplay")) music->play();
}

void BGMContorll::BGMstop() {
  if (engine::AudioPlayer* music = music_for("BGMstop")) music->set_mute(true);
}

void BGMContorll::BGMStop() {
  if (engine::AudioPlayer* music = music_for("BGMStop")) music->stop();
}

}  // namespace game
