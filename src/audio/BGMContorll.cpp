// The music's state and its operations. Needs the engine (which keeps the
// state), its audio player and log.
#include "audio/BGMContorll.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"

namespace game {

namespace {

// The music player, or null with one error line naming the operation.
engine::AudioPlayer* music_for(const char* operation) {
  engine::AudioPlayer* player = BGMContorll::music().BGMmusic.get();
  if (!player) engine::log_error(std::string("BGMContorll.") + operation + ": no music player");
  return player;
}

}  // namespace

BGMContorll::Music& BGMContorll::music() { return engine::Engine::current().launch_state<Music>(); }

void BGMContorll::describe(engine::ClassBuilder<BGMContorll>& b) {
  // The statics, for scenes that bind them to a button or an animation event.
  using Arg = engine::MethodInfo::Arg;
  b.method("SwithBGM", Arg::kNone, [](BGMContorll&, const engine::Value&) { SwithBGM(); })
      .note("turns the music's wanted state over (on to off, off to on)")
      .method("PlayMusic", Arg::kNone, [](BGMContorll&, const engine::Value&) { PlayMusic(); })
      .note("mutes the music when it is not wanted, unmutes it when it is")
      .method("BGMplay", Arg::kNone, [](BGMContorll&, const engine::Value&) { BGMplay(); })
      .note("starts the music")
      .method("BGMstop", Arg::kNone, [](BGMContorll&, const engine::Value&) { BGMstop(); })
      .note("mutes it: it keeps running, silently")
      .method("BGMStop", Arg::kNone, [](BGMContorll&, const engine::Value&) { BGMStop(); })
      .note("stops it")
      .validate([](const BGMContorll& c, engine::ReadContext& ctx) {
        if (c.node() && !c.node()->get<engine::AudioPlayer>()) {
          ctx.error("BGMContorll needs an audio player on its node");
        }
      });
}

void BGMContorll::start() {
  engine::Ref<engine::AudioPlayer>& player = music().BGMmusic;
  player = node()->get<engine::AudioPlayer>();
  if (!player) engine::log_error("BGMContorll on " + node()->path() + ": no audio player");
}

void BGMContorll::SwithBGM() { music().Isplay = !music().Isplay; }

void BGMContorll::PlayMusic() {
  if (engine::AudioPlayer* player = music_for("PlayMusic")) player->set_mute(!BGMContorll::music().Isplay);
}

void BGMContorll::BGMplay() {
  if (engine::AudioPlayer* player = music_for("BGMplay")) player->play();
}

void BGMContorll::BGMstop() {
  if (engine::AudioPlayer* player = music_for("BGMstop")) player->set_mute(true);
}

void BGMContorll::BGMStop() {
  if (engine::AudioPlayer* player = music_for("BGMStop")) player->stop();
}

}  // namespace game
