// The background music: its audio player and whether music is wanted, kept in
// static fields, and the static operations on them. Needs the engine's audio player.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// A flag that goes back to its initial value at every launch of the app: statics
// outlive an engine, and tests and the runner's relaunch start several per process.
class LaunchFlag {
 public:
  explicit LaunchFlag(bool initial) : initial_(initial), value_(initial) {}
  bool get() const;
  void set(bool value);
  operator bool() const { return get(); }
  LaunchFlag& operator=(bool value) {
    set(value);
    return *this;
  }

 private:
  void refresh() const;
  bool initial_;
  mutable bool value_;
  mutable std::uint64_t launch_ = 0;
};

class BGMContorll : public engine::Behaviour {
 public:
  // The player of the BGMContorll that started most recently.
  static engine::Ref<engine::AudioPlayer> BGMmusic;
  // Music wanted; set at every start of the app, whatever "mute" holds.
  static LaunchFlag Isplay;

  static void describe(engine::ClassBuilder<BGMContorll>& b);

  // Takes the audio player of its own node as the music player.
  void start() override;

  static void SwithBGM();   // inverts Isplay
  static void PlayMusic();  // music muted exactly when it is not wanted
  static void BGMplay();    // starts the music
  static void BGMstop();    // mutes it: it keeps running, silently
  static void BGMStop();    // stops it
};

}  // namespace game
