// The window's main loop: SDL events become pointer input, pauses and the quit;
// each turn runs one engine frame (which draws through the SDL renderer) and
// presents it, at the display's refresh or at most 60 frames a second, and
// waits for events instead of running frames while the app is hidden.
#include "platform/sdl/window_app.h"

#include <SDL.h>
#include <SDL_image.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/engine.h"
#include "engine/house_ads.h"
#include "engine/log.h"
#include "platform/sdl/app_state.h"
#include "platform/sdl/font.h"
#include "platform/sdl/pointer_input.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/window_shape.h"

namespace sdl {

namespace {

constexpr int kStartWidth = 1280;
constexpr int kStartHeight = 720;
constexpr Uint64 kFrameMicros = 1000000 / 60;

// SDL falls back to drivers that draw into memory when there is no display;
// a window nobody can see is no display, unless asked for by name.
bool is_real_display(const char* driver) {
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  return wanted && name == wanted;
}

// SDL's subsystems for the length of the window's life.
struct SdlVideo {
  bool ok = false;
  std::string error;
  SdlVideo() {
    {
      QuietStderr quiet;
      ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!ok) {
      error = SDL_GetError();
      return;
    }
    if (!is_real_display(SDL_GetCurrentVideoDriver())) {
      error = std::string("SDL found only its \"") + SDL_GetCurrentVideoDriver() +
              "\" driver; is DISPLAY or WAYLAND_DISPLAY set?";
      SDL_Quit();
      ok = false;
      return;
    }
    IMG_Init(IMG_INIT_PNG);
  }
  ~SdlVideo() {
    if (ok) {
      IMG_Quit();
      SDL_Quit();
    }
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

using WindowPtr = std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)>;
using RendererPtr = std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)>;

// A hardware renderer with vsync when there is one, else whatever SDL can give.
RendererPtr make_renderer(SDL_Window* window) {
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, 0);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return RendererPtr(r, &SDL_DestroyRenderer);
}

void update_sizes(SDL_Window* window, SDL_Renderer* renderer, PointerInput& pointer) {
  int ww = 0;
  int wh = 0;
  int dw = 0;
  int dh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetRendererOutputSize(renderer, &dw, &dh);
  pointer.set_sizes({static_cast<float>(ww), static_cast<float>(wh)},
                    {static_cast<float>(dw), static_cast<float>(dh)});
}

void toggle_full_screen(SDL_Window* window) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::log_error(std::string("window: cannot switch full screen: ") + SDL_GetError());
  }
}

}  // namespace

int run_window(const app::Options& options) {
  SdlVideo video;
  if (!video.ok) {
    std::cerr << "escape: no display (" << video.error
              << "); run `escape --headless --script FILE` to play without a window\n";
    return app::kExitFailed;
  }
  WindowPtr window(SDL_CreateWindow("escape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kStartWidth, kStartHeight,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI),
                   &SDL_DestroyWindow);
  if (!window) {
    std::cerr << "escape: cannot open a window (" << SDL_GetError() << ")\n";
    return app::kExitFailed;
  }
  RendererPtr renderer = make_renderer(window.get());
  if (!renderer) {
    std::cerr << "escape: cannot draw in the window (" << SDL_GetError() << ")\n";
    return app::kExitFailed;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer.get(), &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

  // The back end outlives the engine that borrows it.
  SdlClock clock;
  SdlAudio audio;
  SdlDevice device(options.data_dir);
  device.set_renderer(renderer.get());
  std::shared_ptr<FontFace> font = FontFace::open(find_font_file(options.asset_dir));
  install_text_metrics(font);
  SdlRenderer drawing(renderer.get(), font);

  engine::EngineConfig config;
  config.asset_dir = options.asset_dir;
  config.data_dir = options.data_dir;
  config.offline = options.offline;
  config.seed = options.seed;
  // The house-ad network: the game's own cards, configured by the ad controller
  // from the build settings; its card is drawn over the whole window.
  engine::HouseAds ads;
  engine::Platform platform;
  platform.clock = &clock;
  platform.audio = &audio;
  platform.device = &device;
  platform.renderer = &drawing;
  platform.ads = &ads;
  int exit_code = app::kExitOk;
  {
    engine::Engine game(config, platform);
    game.log().info(std::string("window: ") + std::to_string(kStartWidth) + "x" +
                    std::to_string(kStartHeight) + ", drawing with " +
                    (info.name ? info.name : "?") + (vsync ? ", vsync" : ", 60 fps cap"));
    audio.open();
    if (!game.start(options.scene)) {
      std::cerr << "escape: cannot start scene \"" << options.scene << "\" from "
                << options.asset_dir << " (see the log)\n";
      exit_code = app::kExitFailed;
    }

    PointerInput pointer;
    AppState state;
    WindowShape shape;
    update_sizes(window.get(), renderer.get(), pointer);
    shape.check(device.screen_size());
    bool running = exit_code == app::kExitOk;
    while (running) {
      const Uint64 frame_start = SDL_GetPerformanceCounter();
      SDL_Event event;
      // While hidden nothing is drawn: sleep in the event queue instead.
      bool have = state.hidden() ? SDL_WaitEventTimeout(&event, 250) != 0
                                 : SDL_PollEvent(&event) != 0;
      while (have) {
        if (event.type == SDL_QUIT || event.type == SDL_APP_TERMINATING) running = false;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
          toggle_full_screen(window.get());
        }
        if (event.type == SDL_WINDOWEVENT &&
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          update_sizes(window.get(), renderer.get(), pointer);
          shape.check(device.screen_size());
          drawing.invalidate();
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          drawing.invalidate();
        }
        if (auto p = pointer.translate(event)) {
          // While a card covers the game, a tap closes it and reaches nothing else.
          if (!ads.showing()) {
            game.input().push(*p);
          } else if (p->kind == engine::PointerEvent::Kind::kUp) {
            ads.close_card();
          }
        }
        if (auto paused = state.on_event(event)) {
          audio.pause_all(*paused);
          game.pause(*paused);
        }
        if (state.paused() && event.type == SDL_WINDOWEVENT &&
            event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          // Paused frames do not run; repaint what is there for the uncovered window.
          drawing.draw(game.tree(), device.screen_size());
          if (drawing.drew_last_frame()) SDL_RenderPresent(renderer.get());
        }
        have = SDL_PollEvent(&event) != 0;
      }
      if (!running) break;
      if (state.paused()) {
        if (!state.hidden()) SDL_Delay(50);  // unfocused but visible: wait for events
        continue;
      }
      const bool card = ads.showing() && !ads.card_on_screen().empty();
      drawing.set_full_screen_card(card ? game.resources().texture(ads.card_on_screen()) : nullptr);
      game.frame();
      if (drawing.drew_last_frame()) SDL_RenderPresent(renderer.get());
      // Without vsync (or when it is not honoured, or nothing changed) hold the
      // frame to 1/60 s.
      const Uint64 elapsed = (SDL_GetPerformanceCounter() - frame_start) * 1000000 /
                             SDL_GetPerformanceFrequency();
      if (elapsed + 1000 < kFrameMicros) {
        SDL_Delay(static_cast<Uint32>((kFrameMicros - elapsed) / 1000));
      }
    }
    game.end_event();
    game.log().info("window: closed");
  }  // the engine commits the preference store as it goes
  restore_headless_text_metrics();
  audio.close();
  return exit_code;
}

}  // namespace sdl
