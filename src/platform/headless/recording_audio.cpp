// Headless audio: every request is recorded with the player's node path and the
// engine's virtual times. Needs the engine (for the times) and the scene tree.
#include "engine/elements.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_tree.h"
#include "engine/node.h"
#include "platform/headless/headless.h"

namespace headless {

void RecordingAudio::play(const engine::AudioPlayer& player, const engine::AudioClip& clip,
                          bool /*loop*/) {
  // Whether it loops or not, the player's own clip counts as playing until it is
  // stopped: nothing here ever reaches the end of a sound.
  players_[&player].playing = true;
  record(AudioEvent::Kind::kPlay, player, clip.name);
}

void RecordingAudio::play_one_shot(const engine::AudioPlayer& player,
                                   const engine::AudioClip& clip) {
  players_[&player];  // known from now on, for its mute flag
  record(AudioEvent::Kind::kOneShot, player, clip.name);
}

void RecordingAudio::stop(const engine::AudioPlayer& player) {
  players_[&player].playing = false;
  record(AudioEvent::Kind::kStop, player, "");
}

void RecordingAudio::set_muted(const engine::AudioPlayer& player, bool muted) {
  players_[&player].muted = muted;
  record(muted ? AudioEvent::Kind::kMute : AudioEvent::Kind::kUnmute, player, "");
}

bool RecordingAudio::is_playing(const engine::AudioPlayer& player) const {
  const auto it = players_.find(&player);
  return it != players_.end() && it->second.playing;
}

void RecordingAudio::forget(const engine::AudioPlayer& player) { players_.erase(&player); }

void RecordingAudio::record(AudioEvent::Kind kind, const engine::AudioPlayer& player,
                            const std::string& clip) {
  AudioEvent event;
  event.kind = kind;
  const engine::Node* node = player.is_destroyed() ? nullptr : player.node();
  event.player = node && !node->is_destroyed() ? node->path() : std::string();
  event.clip = clip;
  const auto it = players_.find(&player);
  event.muted = it != players_.end() && it->second.muted;
  // The clock of the engine whose tree the player is in; a player already out
  // of its tree (stopped as it goes) keeps the time of the event before.
  if (engine::SceneTree* tree = node ? node->tree() : nullptr) {
    const engine::Time& time = tree->routines().time();
    last_real_time_ = time.real_time;
    last_game_time_ = time.game_time;
  }
  event.real_time = last_real_time_;
  event.game_time = last_game_time_;
  events_.push_back(std::move(event));
}

}  // namespace headless
