// Scene switching: at once, or in the background with a held switch. Scene names
// are looked up among the shipped scenes only, never as paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
struct SceneData;

// A background load. It finishes at the earliest one frame after it was asked
// for, and switches in only once `allow_switch` is set.
class AsyncLoad {
 public:
  bool allow_switch = true;
  bool is_done() const { return done_; }     // switched in
  bool failed() const { return failed_; }    // bad name or bad file (logged)
  float progress() const { return progress_; }  // 0.9 while held, 1 when done
  const std::string& scene() const { return scene_; }

 private:
  friend class SceneSwitcher;
  std::string scene_;
  std::int64_t requested_frame_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool dropped_ = false;
  float progress_ = 0.0f;
  std::unique_ptr<SceneData> data_;
};

class SceneSwitcher {
 public:
  explicit SceneSwitcher(Engine& engine);
  ~SceneSwitcher();

  // Builds the scene now and switches to it at the end of the current event
  // (before the next frame's updates). False, logged, on an unknown name or a bad file.
  bool load(const std::string& name);
  // Starts a background load; a bad name gives a failed handle (logged).
  std::shared_ptr<AsyncLoad> load_async(const std::string& name);

  const std::string& active_scene() const;
  int active_build_index() const;

  // Engine: switches in what is ready (called between events); true when a
  // scene was switched in.
  bool process(std::int64_t frame);
  bool switch_pending() const;

 private:
  Engine& engine_;
  std::unique_ptr<SceneData> immediate_;
  std::vector<std::shared_ptr<AsyncLoad>> pending_;
};

}  // namespace engine
