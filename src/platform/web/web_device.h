// What the browser offers the game: the canvas's size in pixels, the data
// folder (kept in the browser's storage), new tabs for addresses, and the
// browser's own idea of being online.
#pragma once

#include <emscripten.h>

#include <string>

#include "engine/platform.h"
#include "platform/web/web_bridge.h"

namespace web {

class WebClock : public engine::Clock {
 public:
  double now() override { return emscripten_get_now() / 1000.0; }
};

class WebDevice : public engine::Device {
 public:
  static constexpr const char* kDataFolder = "/data";

  bool internet_reachable() override { return web_online() != 0; }
  bool open_url(const std::string& url) override { return web_open_url(url.c_str()) != 0; }
  engine::Vec2 screen_size() override {
    return {static_cast<float>(web_canvas_width()), static_cast<float>(web_canvas_height())};
  }
  std::string data_folder() override { return kDataFolder; }
  // The page writes the folder back to IndexedDB after every frame that changed it.
  bool data_folder_copied_whole() override { return true; }
};

}  // namespace web
