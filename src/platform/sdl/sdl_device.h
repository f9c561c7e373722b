// What the desktop (or phone) offers the game through SDL: the per-user data
// folder, the system's browser, the drawable size and network reachability.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform.h"

struct SDL_Renderer;

namespace sdl {

class SdlDevice : public engine::Device {
 public:
  // Asking the system costs a walk of its interfaces: the game asks every frame
  // and every fixed step, so an answer is kept this long.
  static constexpr double kReachabilitySeconds = 1.0;

  // `data_dir` overrides SDL's preference path when not empty (--data-dir).
  explicit SdlDevice(std::string data_dir = {});
  // With another way to ask (`probe`) and to read the time in seconds (`now`).
  SdlDevice(std::string data_dir, std::function<bool()> probe, std::function<double()> now);

  // The renderer whose output size is the screen; null: the last size known.
  void set_renderer(SDL_Renderer* renderer) { renderer_ = renderer; }

  bool internet_reachable() override;
  bool open_url(const std::string& url) override;
  engine::Vec2 screen_size() override;
  std::string data_folder() override;
  // The desktop's languages (SDL's preferred locales, else $LANGUAGE / $LANG).
  std::vector<std::string> preferred_languages() override;

 private:
  std::string data_dir_;
  std::function<bool()> probe_;
  std::function<double()> now_;
  bool reachable_ = false;
  double asked_at_ = 0.0;
  bool asked_ = false;
  SDL_Renderer* renderer_ = nullptr;
  engine::Vec2 last_size_{1280.0f, 720.0f};
};

// The desktop's answer to "is there a network": some interface other than the
// loopback is up and has an address. Asks nothing of the network itself.
bool has_network_interface();

}  // namespace sdl
