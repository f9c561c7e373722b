// The audio player element: its requests go to the audio output of its node's
// tree, which keeps what is playing per player. Needs the scene tree.
#include "engine/elements.h"

#include "engine/node.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"

namespace engine {

AudioOutput* AudioPlayer::output() const {
  if (!output_ && node() && node()->tree()) output_ = node()->tree()->audio();
  return output_;
}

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
