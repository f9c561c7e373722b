/*
 * Keeps one page-side player for each engine audio player, found by the engine player's address,
 * and passes sound calls on under that number. The number is asked for at the first play,
 * one-shot, stop or mute; forget() and the destructor hand it back. A player has to be forgotten
 * before its address is reused, or its successor would take over the old entry.
 */
#include "platform/web/web_audio.h"

#include "engine/resources.h"
#include "platform/web/web_bridge.h"

namespace web {

WebAudio::~WebAudio() {
  for (auto& [player, id] : players_) web_audio_forget(id);
}

int WebAudio::id_of(const engine::AudioPlayer& player) {
  auto it = players_.find(&player);
  if (it == players_.end()) it = players_.emplace(&player, web_audio_player()).first;
  return it->second;
}

void WebAudio::play(const engine::AudioPlayer& player, const engine::AudioClip& clip, bool loop) {
  web_audio_play(id_of(player), clip.file.c_str(), loop ? 1 : 0);
}

void WebAudio::play_one_shot(const engine::AudioPlayer& player, const engine::AudioClip& clip) {
  web_audio_one_shot(id_of(player), clip.file.c_str());
}

void WebAudio::stop(const engine::AudioPlayer& player) { web_audio_stop(id_of(player)); }

void WebAudio::set_muted(const engine::AudioPlayer& player, bool muted) {
  web_audio_mute(id_of(player), muted ? 1 : 0);
}

bool WebAudio::is_playing(const engine::AudioPlayer& player) const {
  auto it = players_.find(&player);
  // Looks the player up without id_of(), so a mere question creates no page player; one without an
  // entry counts as silent.
  return it != players_.end() && web_audio_playing(it->second) != 0;
}

void WebAudio::forget(const engine::AudioPlayer& player) {
  auto it = players_.find(&player);
  if (it == players_.end()) return;
  web_audio_forget(it->second);
  players_.erase(it);
}

void WebAudio::pause_all(bool paused) { web_audio_pause_all(paused ? 1 : 0); }

}  // namespace web
