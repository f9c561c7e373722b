// Sound through the page's WebAudio, one gain per audio player so a mute
// silences its music and one-shots and keeps them running. The browser lets a
// page sound only after the player's first tap: until then music waits (and
// starts then) and one-shots are let go, without an error.
#pragma once

#include <map>

#include "engine/platform.h"

namespace web {

class WebAudio : public engine::AudioOutput {
 public:
  ~WebAudio() override;
  void play(const engine::AudioPlayer& player, const engine::AudioClip& clip, bool loop) override;
  void play_one_shot(const engine::AudioPlayer& player, const engine::AudioClip& clip) override;
  void stop(const engine::AudioPlayer& player) override;
  void set_muted(const engine::AudioPlayer& player, bool muted) override;
  bool is_playing(const engine::AudioPlayer& player) const override;
  void forget(const engine::AudioPlayer& player) override;
  // The page hidden and back: everything holds its place.
  void pause_all(bool paused);

 private:
  int id_of(const engine::AudioPlayer& player);
  std::map<const engine::AudioPlayer*, int> players_;
};

}  // namespace web
