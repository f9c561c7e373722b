// The audio player element: its requests go to the running engine's audio
// output, which keeps what is playing per player. Needs engine.h.
#include "engine/elements.h"

#include "engine/engine.h"

namespace engine {

namespace {

AudioOutput* output() { return Engine::running() ? &Engine::current().audio() : nullptr; }

}  // namespace

void AudioPlayer::play() {
  AudioOutput* out = output();
  if (!out || !clip) return;
  out->play(*this, *clip, loop);
}

void AudioPlayer::stop() {
  if (AudioOutput* out = output()) out->stop(*this);
}

void AudioPlayer::play_one_shot(const std::shared_ptr<AudioClip>& one_shot) {
  AudioOutput* out = output();
  if (!out || !one_shot) return;
  out->play_one_shot(*this, *one_shot);
}

bool AudioPlayer::is_playing() const {
  AudioOutput* out = output();
  return out && out->is_playing(*this);
}

void AudioPlayer::set_mute(bool mute) {
  mute_ = mute;
  // A muted player keeps playing silently; the output only changes its volume.
  if (AudioOutput* out = output()) out->set_muted(*this, mute);
}

void AudioPlayer::on_first_active() {
  if (play_on_awake) play();
}

void AudioPlayer::on_node_destroyed() {
  if (AudioOutput* out = output()) out->forget(*this);
}

}  // namespace engine
