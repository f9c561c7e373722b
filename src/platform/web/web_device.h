// What the browser offers the game: the canvas's size in pixels, the data
// folder (kept in the browser's storage), new tabs for addresses, and the
// browser's own idea of being online.
#pragma once

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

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
  // The browser's own list (navigator.languages): the game speaks the first it has.
  std::vector<std::string> preferred_languages() override {
    char tags[512] = {};
    web_languages(tags, sizeof tags);
    std::vector<std::string> out;
    std::string all = tags;
    for (std::size_t at = 0; at <= all.size();) {
      const std::size_t end = std::min(all.find(',', at), all.size());
      if (end > at) out.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
};

}  // namespace web
