// Sound through SDL2_mixer: each audio player's own clip and its overlapping
// one-shots on mixer channels, with a mute flag per player. Needs SDL2_mixer.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform.h"
#include "engine/resources.h"

struct Mix_Chunk;

namespace sdl {

class SdlAudio : public engine::AudioOutput {
 public:
  // Enough channels for eight one-shots at once plus the music; grows when full.
  static constexpr int kChannels = 16;
  static constexpr int kMaxChannels = 64;

  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the audio device. Without one the output stays silent (one log line)
  // but keeps every player's state, so the game cannot tell the difference.
  bool open();
  // The same on a thread of its own: finding the device can take a tenth of a
  // second (on a machine without a sound card far more), which the window's
  // first frame does not wait for. Until poll() sees it open the output is
  // silent; the players' own clips asked for meanwhile start then, from their
  // beginning, and the one-shots of that moment are not heard.
  void open_in_background();
  // Takes the device over once the background open finished (on the thread
  // that plays the sounds, once a frame). True once open.
  bool poll();
  void close();
  bool silent() const { return !open_; }

  // The app went to the background and back: everything holds its place.
  void pause_all(bool paused);

  void play(const engine::AudioPlayer& player, const engine::AudioClip& clip, bool loop) override;
  void play_one_shot(const engine::AudioPlayer& player, const engine::AudioClip& clip) override;
  void stop(const engine::AudioPlayer& player) override;
  void set_muted(const engine::AudioPlayer& player, bool muted) override;
  bool is_playing(const engine::AudioPlayer& player) const override;
  void forget(const engine::AudioPlayer& player) override;

  // Channels this player sounds on right now (own clip first); for tests.
  std::vector<int> channels_of(const engine::AudioPlayer& player) const;

  // The sound device's own clock: frames the mixer has handed to the device
  // since it opened. A sound started now is heard from the next buffer on, so
  // this is where it lands in what the device plays (or records, with SDL's
  // disk driver), whatever the wall clock says. 0 while there is no device.
  std::uint64_t frames_mixed() const { return frames_mixed_.load(std::memory_order_relaxed); }
  int device_rate() const { return device_rate_; }

 private:
  struct PlayerState {
    int main_channel = -1;       // the player's own clip, -1 when none
    bool silent_playing = false; // no device: the own clip counts as playing until stopped
    // Asked for while the device was opening: started once it is open.
    std::optional<engine::AudioClip> waiting;
    bool waiting_loop = false;
    std::vector<int> one_shots;  // channels, pruned as they finish
    bool muted = false;
    float volume = 1.0f;
  };

  Mix_Chunk* chunk_for(const engine::AudioClip& clip);
  int start_channel(Mix_Chunk* chunk, int loops, const PlayerState& state,
                    const engine::AudioPlayer& player);
  bool owns(const engine::AudioPlayer& player, int channel) const;
  void halt(int channel);
  int channel_volume(const PlayerState& state) const;

  static void count_mixed(void* self, std::uint8_t* stream, int bytes);
  // The device's part of opening, on any thread: empty, or why there is none.
  // The mixed frames are counted from the device's first buffer on, as the
  // device plays (or records) them.
  std::string open_device();
  // The rest, on the playing thread: the log line, the mixer's set-up.
  bool finish_open(const std::string& why);

  bool open_ = false;
  bool paused_ = false;
  std::thread opener_;
  std::atomic<bool> opened_{false};  // the opener has finished
  std::string opener_error_;         // the opener's answer, read after it finished
  int channel_count_ = 0;
  int device_rate_ = 0;
  int frame_bytes_ = 0;
  std::atomic<std::uint64_t> frames_mixed_{0};
  std::map<const engine::AudioPlayer*, PlayerState> players_;
  // Which player last started a sound on each channel: a channel that finished
  // and went to another player no longer counts for the first one.
  std::vector<const engine::AudioPlayer*> owners_;
  std::map<std::string, Mix_Chunk*> chunks_;  // by file; null: unreadable (logged once)
};

}  // namespace sdl
