// The game in a page: the app's front end on the browser's back end. The page
// restores the data folder from the browser's storage and loads the font
// while the program and the bundle download and the program sets up; then
// the engine launches on the start scene and, once the font is there, runs
// one frame per animation frame of the browser. A hidden page is the app in
// the background (paused, nothing drawn); a commit that changed the data
// folder is written back to the browser's storage at once, so a reload or a
// closed tab keeps the last press. The page starts with the title's part of
// the assets and fetches the rest once the first frame is up; a scene that
// draws pictures of the rest waits for it, not a frame run, behind the page's
// loading card (web_wait_for_rest).
#include <emscripten.h>

#include <memory>
#include <string>

#include "ads/house_ads.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/launch.h"
#include "engine/log.h"
#include "engine/node.h"
#include "game/classes.h"
#include "platform/web/page_assets.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_bridge.h"
#include "platform/web/web_device.h"
#include "platform/web/web_renderer.h"

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kAssetIndex = "/page/assets.txt";  // web.cmake writes it
constexpr const char* kStartScene = "start";

struct WebGame {
  // The preloaded bundle, which the page unpacks into a folder of its memory
  // file system before the game starts, and the sounds beside the page.
  web::PageAssets assets{kAssets, kAssetIndex};
  web::WebClock clock;
  web::WebAudio audio;
  web::WebDevice device;
  web::WebRenderer drawing;
  game::HouseAds ads;
  std::unique_ptr<engine::Engine> game;  // last: goes first
  bool hidden = false;
  // The scene the last frame ended on, and whether it waits for the rest of
  // the assets (its frames held, its presses dropped).
  std::string scene;
  bool waiting_for_rest = false;
  std::string language;  // what the page was last told the game speaks
};

WebGame* page_game = nullptr;

// A turn that wrote to the data folder (a commit, a log line) has the folder
// written back to the browser's storage.
void keep_data() {
  if (web_data_changed()) web_flush_data();
}

// Whether a node of the tree shows a picture of the later part, which the
// page may not have yet.
bool shows_later_picture(const web::PageAssets& assets, const engine::Node& node) {
  for (const auto& c : node.components()) {
    if (!c || c->drawing() != engine::Component::Drawing::kImage) continue;
    const auto& image = static_cast<const engine::Image&>(*c);
    if (image.texture && assets.where_located(image.texture->file) == web::PageAssets::Where::kLater) {
      return true;
    }
  }
  for (const auto& child : node.children()) {
    if (child && shows_later_picture(assets, *child)) return true;
  }
  return false;
}

bool scene_needs_rest(WebGame& p) {
  for (const auto& root : p.game->tree().roots()) {
    if (root && shows_later_picture(p.assets, *root)) return true;
  }
  return false;
}

// The page's own words follow the language the game speaks.
void tell_language(WebGame& p) {
  const std::string& spoken = p.game->resources().languages().current();
  if (spoken == p.language) return;
  p.language = spoken;
  web_page_language(spoken.c_str());
}

void turn() {
  WebGame& p = *page_game;
  if (!p.game || p.hidden) return;
  // A scene switched in while the rest was on its way starts once it is
  // there: its first frame then finds every picture it has.
  if (p.waiting_for_rest) {
    if (!web_rest_arrived()) return;
    p.waiting_for_rest = false;
    p.drawing.invalidate();
  }
  const bool card = p.ads.showing() && !p.ads.card_on_screen().empty();
  p.drawing.set_full_screen_card(card ? p.game->resources().texture(p.ads.card_on_screen())
                                      : nullptr);
  const double start = emscripten_get_now();
  p.game->frame();
  keep_data();
  web_frame_done(emscripten_get_now() - start);
  tell_language(p);
  // A switch comes at a frame's end, before the new scene has run or drawn.
  const std::string& scene = p.game->scenes().active_scene();
  if (scene != p.scene) {
    p.scene = scene;
    if (!web_rest_arrived() && scene_needs_rest(p)) {
      p.waiting_for_rest = true;
      web_wait_for_rest();
    }
  }
}

}  // namespace

extern "C" {

// The font is there (or could not be): the game's frames begin.
EMSCRIPTEN_KEEPALIVE void web_run(int font_ok) {
  WebGame& p = *page_game;
  if (font_ok) {
    p.drawing.use_page_font();
  } else {
    engine::log_error("font: the page could not load DejaVuSans.ttf; texts use the "
                      "browser's own metrics rule");
  }
  emscripten_set_main_loop(turn, 0, 0);
  turn();  // the first frame now, not an animation frame later
}

// A press (kind 0) or a release (1) of the primary pointer, in canvas pixels.
// While a card covers the game a release closes it and nothing else sees it.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, float x, float y) {
  if (!page_game || !page_game->game || page_game->waiting_for_rest) return;
  WebGame& p = *page_game;
  const engine::PointerEvent event{
      kind == 0 ? engine::PointerEvent::Kind::kDown : engine::PointerEvent::Kind::kUp, {x, y}};
  if (!p.ads.showing()) {
    p.game->input().push(event);
  } else if (event.kind == engine::PointerEvent::Kind::kUp) {
    p.ads.close_card();
  }
}

// The page hidden (another tab, the phone locked, the tab closing) or shown.
EMSCRIPTEN_KEEPALIVE void web_set_hidden(int hidden) {
  if (!page_game || !page_game->game || page_game->hidden == (hidden != 0)) return;
  WebGame& p = *page_game;
  p.hidden = hidden != 0;
  p.audio.pause_all(p.hidden);
  p.game->pause(p.hidden);  // commits
  if (!p.hidden) p.drawing.invalidate();
  keep_data();
}

// For tests and tools driving the page from outside: where a node shows on
// the canvas (false when there is no such node), whether it is active, which
// scene is in play. They read the game and change nothing.
EMSCRIPTEN_KEEPALIVE int web_node_pixel(const char* path, float* xy) {
  if (!page_game || !page_game->game) return 0;
  engine::Node* node = page_game->game->tree().find(path);
  if (!node) return 0;
  const engine::Vec2 pixel = page_game->game->screen_position(*node);
  xy[0] = pixel.x;
  xy[1] = pixel.y;
  return 1;
}

EMSCRIPTEN_KEEPALIVE int web_node_active(const char* path) {
  if (!page_game || !page_game->game) return -1;
  engine::Node* node = page_game->game->tree().find(path);
  return node ? (node->active_in_hierarchy() ? 1 : 0) : -1;
}

// The picture a node's image shows ("" for none).
EMSCRIPTEN_KEEPALIVE const char* web_node_texture(const char* path) {
  if (!page_game || !page_game->game) return "";
  engine::Node* node = page_game->game->tree().find(path);
  const engine::Image* image = node ? node->get<engine::Image>() : nullptr;
  return image && image->texture ? image->texture->path.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const char* web_scene() {
  return page_game && page_game->game ? page_game->game->scenes().active_scene().c_str() : "";
}

}  // extern "C"

namespace {

// The engine on the start scene, while the font may still be loading (only
// drawing needs it). False, with the page saying why, when it cannot start.
bool launch_game() {
  page_game = new WebGame();
  WebGame& p = *page_game;
  engine::LaunchSettings settings;
  settings.asset_dir = kAssets;
  settings.data_dir = web::WebDevice::kDataFolder;
  settings.scene = kStartScene;
  engine::Platform platform;
  platform.clock = &p.clock;
  platform.audio = &p.audio;
  platform.device = &p.device;
  platform.renderer = &p.drawing;
  platform.ads = &p.ads;
  platform.assets = &p.assets;
  std::string error;
  p.game = engine::launch(settings, platform, error);
  if (!p.game) {
    engine::log_error("web: " + error);
    web_fail(error.c_str());
    return false;
  }
  for (const std::string& path : p.assets.beside_page()) {
    web_fetch_later(p.assets.locate(path).c_str());
  }
  p.scene = p.game->scenes().active_scene();
  tell_language(p);
  return true;
}

}  // namespace

// The saved game is back: the engine launches.
extern "C" EMSCRIPTEN_KEEPALIVE void web_launch() {
  if (launch_game()) web_run_when_font_ready();
}

int main() {
  // Scene files name the game's classes: they must be known before any load.
  // Neither this nor WebGL needs the saved game, which may still be on its way.
  game::register_game_classes();
  web_begin();
  web_launch_when_data_read();
  return 0;
}
