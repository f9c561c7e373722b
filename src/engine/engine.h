// The engine: owns the world, the services and the frame loop, and drives a back
// end through the interfaces of platform.h. One engine runs at a time; game code
// reaches it through Engine::current().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene_tree.h"
#include "engine/scenes.h"
#include "engine/time.h"

namespace engine {

class Button;
class Node;

struct EngineConfig {
  std::string asset_dir = "assets";
  std::string data_dir;       // "" : the device's data folder
  bool offline = false;       // reachability forced to "none"
  unsigned seed = 0;
};

// Device services as the game sees them: the back end's device, with the
// --offline switch and the rule that only http(s) addresses leave the app.
class DeviceServices {
 public:
  DeviceServices(Device& device, bool offline) : device_(device), offline_(offline) {}
  bool internet_reachable() const { return !offline_ && device_.internet_reachable(); }
  void set_offline(bool offline) { offline_ = offline; }
  // Logs and refuses anything but an http:// or https:// address.
  bool open_url(const std::string& url);
  Vec2 screen_size() const { return device_.screen_size(); }

 private:
  Device& device_;
  bool offline_;
};

class Engine {
 public:
  Engine(EngineConfig config, Platform platform);
  ~Engine();  // on_app_quit to every behaviour, the tree torn down, then a commit
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool running();

  SceneTree& tree() { return *tree_; }
  SceneSwitcher& scenes() { return *scenes_; }
  Resources& resources() { return *resources_; }
  Prefs& prefs() { return *prefs_; }
  // The language the game speaks: the one the player chose (kept in the store
  // under kLanguageKey), else the phone's first that the game has, else English.
  // A new choice is kept and shows from the next scene load on; false for a
  // language the game has no table for.
  static constexpr const char* kLanguageKey = "language";
  const std::string& language() const;
  bool set_language(const std::string& code);
  Log& log() { return log_; }
  DeviceServices& device() { return *device_; }
  AudioOutput& audio() { return *platform_.audio; }
  AdNetwork* ads() { return platform_.ads; }
  Renderer* renderer() { return platform_.renderer; }  // null: nothing is drawn
  Input& input() { return input_; }
  Time& time() { return time_; }
  Camera& camera() { return camera_; }
  const EngineConfig& config() const { return config_; }
  // The persistent data folder, without a trailing slash.
  const std::string& data_folder() const { return data_folder_; }
  // What the game keeps for one launch of the app, where the phone's code kept
  // it in static fields: one T per engine, made on first use and gone with the
  // engine, so the next launch (tests and the runner's relaunch make engines one
  // after another) starts from T's initial values.
  template <class T>
  T& launch_state() {
    std::shared_ptr<void>& slot = launch_state_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // Starts the first scene (at once, before any frame).
  bool start(const std::string& scene);

  // One frame, in this order (docs/engine.md): read the clock; input events
  // (clicks, each its own event); ad events; fixed steps; pending starts; updates;
  // routines; animations; layouts and UI roots; drawing; scene switch; commit.
  void frame();

  // App to the background (true) and back (false): on_app_pause to every
  // behaviour, then a commit.
  void pause(bool paused);

  // End of an event: the preference store is committed, destroyed objects freed.
  void end_event();

  // Top-most button under a screen point that would take a click, or null.
  Button* button_at(const Vec2& pixel);
  // Top-most node under a screen point that takes hits (a shown image or an
  // enabled button, in drawing order), or null: the node a press lands on,
  // before it passes up to the button above it.
  Node* node_at(const Vec2& pixel);
  // Screen position of a node (its world position through the camera).
  Vec2 screen_position(const Node& node);

  // The pressed look (docs/engine.md, "A held button"): the button the primary
  // pointer went down on and still holds, while a release over it would click
  // it (enabled, its node shown, not destroyed); null otherwise. A release,
  // wherever it is, and a scene switch end the press.
  const Button* pressed_button() const;

 private:
  // The steps of frame(), in its order.
  void read_clock();
  void deliver_input();
  void deliver_pointer(const PointerEvent& event);
  void deliver_ad_events();
  void run_fixed_steps();
  void advance_animations();
  void apply_ui_roots_and_layouts();
  void draw();
  void switch_scene();

  EngineConfig config_;
  Platform platform_;
  std::string data_folder_;
  Log log_;
  // What the ad network reads from this engine.
  class AdHostOf;
  std::unique_ptr<AdHostOf> ad_host_;
  LogInUse log_in_use_{log_};
  // Before the tree: the game's state outlives every node's last call.
  std::map<std::type_index, std::shared_ptr<void>> launch_state_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<DeviceServices> device_;
  std::unique_ptr<SceneTree> tree_;
  std::unique_ptr<SceneSwitcher> scenes_;
  Input input_;
  Time time_;
  Camera camera_;
  double last_clock_ = -1.0;
};

}  // namespace engine
