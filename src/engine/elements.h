// The built-in elements a node can carry: image, button, text, audio player,
// animation player, UI root, collider and layout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/drawn.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/text_geometry.h"

namespace engine {

struct MethodInfo;
class AudioOutput;

class Image : public Component {
 public:
  Image() { drawing_ = Drawing::kImage; }
  Drawn<std::shared_ptr<Texture>> texture;  // none: draws nothing
  Drawn<Color> color = Color::white();      // the tint
};

// A value passed to an operation by a listener: nothing, an integer, a number,
// a string or a flag.
using Value = std::variant<std::monostate, int, float, std::string, bool>;

// One registration on a button: an operation of an object (a behaviour, an
// element or a node), called with an optional argument.
struct Listener {
  Ref<Object> target;
  const MethodInfo* method = nullptr;
  Value argument;
  // Engine-internal listeners may use a plain function instead (no identity).
  std::function<void()> function;

  // Calls the operation; nothing when its target is gone. An exception that
  // escapes it is logged, naming `kind` ("click listener", "on_load listener")
  // and the target (or `owner`, for a plain function), and goes no further.
  void call(std::string_view kind = "listener", const Object* owner = nullptr) const;
};

class Button : public Component {
 public:
  // Scene-defined listeners run first, then run-time ones in the order added.
  std::vector<Listener> scene_listeners;

  // Adds a run-time listener calling operation `method` (as registered for the
  // target's class). Never looks for a duplicate: adding twice runs twice.
  // Returns false (and logs) when the class has no such operation.
  bool add_listener(Object* target, const std::string& method, Value argument = {});
  void add_listener(std::function<void()> function);
  // Removes every run-time registration of that operation of that target.
  void remove_listener(Object* target, const std::string& method);
  void remove_all_listeners();
  const std::vector<Listener>& runtime_listeners() const { return runtime_listeners_; }

  // Runs the listeners as they stand now: changes made by a listener take effect
  // from the next click. Listeners whose target is gone are skipped.
  void click();

  // The pressed look: whether the primary pointer holds this button down now
  // (Engine::pressed_button()). A drawing-time state, never saved and never
  // written into the image's tint: the drawing list darkens the button's
  // subtree while it holds.
  bool pressed() const;

 private:
  std::vector<Listener> runtime_listeners_;

  // ---- hit area ----
 public:
  // The smallest hit area, in the node's local units ("hit_size" in scene data):
  // centred on the node, max(rect, hit_size) on each axis, scaled like the rect,
  // so a small picture can still take a finger-sized press. (0, 0): the rect.
  // Only an enabled button enlarges its node's hit area.
  Vec2 hit_size;
  // The hit area of a node of rect size `rect` with this button on it.
  Vec2 hit_area(Vec2 rect) const { return {std::max(rect.x, hit_size.x), std::max(rect.y, hit_size.y)}; }
};

class Text : public Component {
 public:
  Text() { drawing_ = Drawing::kText; }
  Drawn<std::string> text;
  Drawn<Color> color = Color{0.0f, 0.0f, 0.0f, 1.0f};
  Drawn<float> font_size = 32.0f;
  enum class Align { kLeft, kCenter, kRight };
  Drawn<Align> align = Align::kCenter;
  // Breaks lines so that none is wider than the node: at spaces, and between
  // two characters of which one is Chinese, Japanese or Korean (never before
  // closing punctuation nor after opening). A word wider than the node stays
  // whole on its own line. Off: lines break at newlines only.
  Drawn<bool> wrap = false;

  // One quad per character (a newline, and a space a wrapped line breaks at,
  // gets a zero-size quad), in string order, centred on the node; then each
  // behaviour of the node may modify them.
  std::vector<TextVertex> build_geometry(const TextMetrics& metrics) const;
  // With the headless rule (advance 0.5 x, line height 1.2 x the font size):
  // what code that draws nothing (tests, tools) sees. Each renderer passes its
  // own font's metrics and no renderer changes what another one lays out.
  std::vector<TextVertex> build_geometry() const;
};

class AudioPlayer : public Component {
 public:
  std::shared_ptr<AudioClip> clip;  // the player's own clip (music)
  bool loop = false;
  bool play_on_awake = false;
  float volume = 1.0f;

  void play();  // plays `clip` from its beginning, replacing what this player plays
  void stop();  // stops everything the player plays, one-shots included
  // Plays a clip over whatever is playing; overlaps with earlier one-shots.
  void play_one_shot(const std::shared_ptr<AudioClip>& clip);
  bool is_playing() const;
  bool mute() const { return mute_; }
  void set_mute(bool mute);

 protected:
  void on_first_active() override;  // play on awake
  void on_node_destroyed() override;  // the audio output forgets the player

 private:
  // The output of the tree the node first played in, kept so a player taken out
  // of the tree can still be stopped and forgotten.
  AudioOutput* output() const;
  mutable AudioOutput* output_ = nullptr;
  bool mute_ = false;
};

// Animation clips are scene data: tracks of key frames on node properties and
// timed events that call an operation.
struct AnimationKey {
  float time = 0.0f;
  std::vector<float> value;  // 1 (active, alpha), 3 (position, scale) or 4 (colour)
};

struct AnimationTrack {
  std::string target;    // node path relative to the animator's node ("" = itself)
  std::string property;  // "active", "color", "position", "scale", "text_color"
  std::vector<AnimationKey> keys;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string component;  // class of the behaviour on the animator's node
  std::string method;
  Value argument;
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
};

class Animator : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string play_on_start;  // clip played when the node first becomes active

  // Starts the named clip from its beginning. False when there is no such clip.
  bool play(const std::string& clip_name);
  void stop();
  const std::string& playing() const { return playing_; }
  float clip_time() const { return time_; }
  bool is_playing() const { return !playing_.empty(); }

  // Advances by dt seconds of game time and applies the clip (engine only).
  void advance(float dt);

 protected:
  void on_first_active() override;  // play on start

 private:
  const AnimationClip* find_clip(const std::string& name) const;
  void apply(const AnimationClip& clip, float time);
  // Runs the clip's events with from < time <= to (from itself too when
  // `include_from`). False when an event started another clip or stopped this one.
  bool fire_events(const AnimationClip& clip, float from, float to, bool include_from);

  std::string playing_;
  float time_ = 0.0f;
  bool fresh_ = false;  // played but not yet advanced: events at time 0 are still due
  std::uint64_t generation_ = 0;  // counts play and stop calls
};

// A UI root maps its units to world units: at the reference resolution the
// scale is 10 / reference height (1/108 at 1920 x 1080).
class UiRoot : public Component {
 public:
  Vec2 reference_resolution{1920.0f, 1080.0f};
  // 0 matches the width, 1 the height; in between a logarithmic blend.
  float match_width_or_height = 1.0f;
  // Top-level UI roots are drawn, and take clicks, in rising sort order (ties in
  // tree order), so a surviving overlay can lie over every scene.
  Drawn<int> sort_order = 0;
  // Recomputes the node's scale for the current screen (engine, every frame).
  void apply(const Vec2& screen_pixels);
};

// An axis-aligned box for ray casts, centred on the node, in local units.
class Collider : public Component {
 public:
  Vec3 size{1.0f, 1.0f, 1.0f};
};

// Places the node's active children side by side every frame after the updates.
class Layout : public Component {
 public:
  enum class Kind { kRow, kColumn, kGrid };
  Kind kind = Kind::kRow;
  Vec2 cell_size{100.0f, 100.0f};
  Vec2 spacing;
  int columns = 0;  // grid only; 0 = as many as fit in the node's width
  Vec2 padding;     // from the node's top-left corner
  void apply();
};

}  // namespace engine
