// The few interfaces a back end implements for the engine: clock, audio output,
// device services and drawing, and where the assets come from (engine/assets.h). The headless back end (tests, the script runner)
// and the SDL back end (the window) each provide all of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class AudioPlayer;
struct AudioClip;
class SceneTree;
class AdNetwork;
class AssetSource;
struct Texture;

// Real time in seconds since some fixed start; never goes backwards.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() = 0;
};

// Sound output, per audio player. A player has at most one "main" clip (music)
// and any number of overlapping one-shots; muting silences both but keeps them
// running.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const AudioPlayer& player, const AudioClip& clip, bool loop) = 0;
  virtual void play_one_shot(const AudioPlayer& player, const AudioClip& clip) = 0;
  virtual void stop(const AudioPlayer& player) = 0;
  virtual void set_muted(const AudioPlayer& player, bool muted) = 0;
  virtual bool is_playing(const AudioPlayer& player) const = 0;
  // The player is going away: forget it.
  virtual void forget(const AudioPlayer& player) = 0;
};

// What the device offers the game.
class Device {
 public:
  virtual ~Device() = default;
  virtual bool internet_reachable() = 0;
  // Hands an address to the system's browser. Only ever called with http(s)
  // addresses: the engine's DeviceServices checks the scheme first.
  virtual bool open_url(const std::string& url) = 0;
  virtual Vec2 screen_size() = 0;  // pixels
  virtual std::string data_folder() = 0;
  // The data folder is copied elsewhere whole, file by file, after each commit
  // (the browser keeps it in its own storage): the engine keeps its files small.
  virtual bool data_folder_copied_whole() { return false; }
  // The languages the phone's owner reads, most wanted first, as language tags
  // or locales ("zh-CN", "en_GB.UTF-8"); none known: empty.
  virtual std::vector<std::string> preferred_languages() { return {}; }
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void draw(const SceneTree& tree, const Vec2& screen) = 0;
  // The pictures a scene just built shows first, once it is switched in: a
  // renderer may read them ahead so the scene's first frame finds them ready.
  // `soon`: the scene comes in before the next frame (a load, the first
  // scene); otherwise it waits in the background (a held load), and the
  // frames that draw meanwhile come first. A hint only: whatever is not ready
  // is read when it is first drawn, as always.
  virtual void prepare(const std::vector<std::shared_ptr<Texture>>& pictures, bool soon) {
    (void)pictures;
    (void)soon;
  }
};

// One back end: the engine borrows these; they outlive it.
struct Platform {
  Clock* clock = nullptr;
  AudioOutput* audio = nullptr;
  Device* device = nullptr;
  Renderer* renderer = nullptr;  // null: nothing is drawn
  AdNetwork* ads = nullptr;      // null: no ads
  AssetSource* assets = nullptr; // null: the folder EngineConfig::asset_dir
};

}  // namespace engine
