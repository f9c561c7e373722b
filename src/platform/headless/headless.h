// The headless back end: a virtual clock the runner advances, audio that is
// recorded instead of played, and a device whose answers tests can set. Tests
// and the script runner install it; nothing here touches a window or a speaker.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace headless {

// Real time that moves only when told to.
class VirtualClock : public engine::Clock {
 public:
  double now() override { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

// One thing the audio output was asked to do, with the times it happened at.
struct AudioEvent {
  enum class Kind { kPlay, kOneShot, kStop, kMute, kUnmute };
  Kind kind = Kind::kOneShot;
  std::string player;  // path of the player's node
  std::string clip;    // clip name ("" for stop and mute changes)
  bool muted = false;  // the player's mute flag at that moment (a muted one-shot is silent)
  double real_time = 0.0;
  double game_time = 0.0;
};

class RecordingAudio : public engine::AudioOutput {
 public:
  void play(const engine::AudioPlayer& player, const engine::AudioClip& clip, bool loop) override;
  void play_one_shot(const engine::AudioPlayer& player, const engine::AudioClip& clip) override;
  void stop(const engine::AudioPlayer& player) override;
  void set_muted(const engine::AudioPlayer& player, bool muted) override;
  bool is_playing(const engine::AudioPlayer& player) const override;
  void forget(const engine::AudioPlayer& player) override;

  const std::vector<AudioEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  struct PlayerState {
    bool playing = false;  // its own clip (looping music, or until stopped)
    bool muted = false;
  };
  void record(AudioEvent::Kind kind, const engine::AudioPlayer& player, const std::string& clip);
  std::vector<AudioEvent> events_;
  std::map<const engine::AudioPlayer*, PlayerState> players_;
  double last_real_time_ = 0.0;
  double last_game_time_ = 0.0;
};

class HeadlessDevice : public engine::Device {
 public:
  explicit HeadlessDevice(std::string data_folder) : data_folder_(std::move(data_folder)) {}
  bool internet_reachable() override { return reachable_; }
  bool open_url(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }
  engine::Vec2 screen_size() override { return screen_; }
  std::string data_folder() override { return data_folder_; }

  void set_reachable(bool reachable) { reachable_ = reachable; }
  void set_screen_size(engine::Vec2 size) { screen_ = size; }
  std::vector<std::string> preferred_languages() override { return languages_; }
  void set_preferred_languages(std::vector<std::string> languages) { languages_ = std::move(languages); }
  const std::vector<std::string>& opened_urls() const { return opened_; }

 private:
  std::string data_folder_;
  bool reachable_ = true;
  engine::Vec2 screen_{1920.0f, 1080.0f};
  std::vector<std::string> languages_;
  std::vector<std::string> opened_;
};

}  // namespace headless
