// The window's main loop: SDL events become pointer input, pauses and the quit;
// each turn runs one engine frame (which draws through the SDL renderer) and
// presents it, at the display's refresh or at most 60 frames a second, and
// waits for events instead of running frames while the app is hidden. The
// autoplay runs the same loop turn by turn, with its own clock and pointer.
#include "platform/sdl/window_app.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/ads.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "platform/sdl/app_state.h"
#include "platform/sdl/font.h"
#include "platform/sdl/png_buffer.h"
#include "platform/sdl/pointer_input.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/text_panel.h"
#include "platform/sdl/window_shape.h"

namespace sdl {

namespace {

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

// Everything the window holds, in the order it is built; the game's engine,
// which borrows these, is the app's and goes before them.
struct GameWindow::Pieces {
  Pieces(const std::string& assets, const std::string& data_dir)
      : asset_dir(assets), device(data_dir) {}
  std::string asset_dir;
  SdlVideo video;
  WindowPtr window{nullptr, &SDL_DestroyWindow};
  RendererPtr renderer{nullptr, &SDL_DestroyRenderer};
  bool vsync = false;
  std::string renderer_name;
  SdlClock clock;
  SdlAudio audio;
  SdlDevice device;
  std::shared_ptr<FontFace> font;
  std::unique_ptr<SdlRenderer> drawing;
  std::unique_ptr<TextPanel> panel;  // over the drawing, on the same renderer
  PointerInput pointer;
  AppState state;
  WindowShape shape;
};

GameWindow::GameWindow(const std::string& asset_dir, const std::string& data_dir)
    : pieces_(std::make_unique<Pieces>(asset_dir, data_dir)) {}

GameWindow::~GameWindow() {
  attach(nullptr);
  pieces_->panel.reset();
  pieces_->drawing.reset();
  pieces_->audio.close();
}

SdlAudio& GameWindow::sdl_audio() { return pieces_->audio; }

engine::Platform GameWindow::backend() {
  Pieces& p = *pieces_;
  engine::Platform platform;
  platform.clock = &p.clock;
  platform.audio = &p.audio;
  platform.device = &p.device;
  platform.renderer = p.drawing.get();
  return platform;
}

std::string GameWindow::description() const {
  const Pieces& p = *pieces_;
  return std::to_string(kStartWidth) + "x" + std::to_string(kStartHeight) + ", drawing with " +
         p.renderer_name + (p.vsync ? ", vsync" : ", 60 fps cap");
}

bool GameWindow::open(std::string& error) {
  Pieces& p = *pieces_;
  if (!p.video.ok) {
    error = "no display (" + p.video.error + ")";
    return false;
  }
  p.window.reset(SDL_CreateWindow("escape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kStartWidth, kStartHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!p.window) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  p.renderer = make_renderer(p.window.get());
  if (!p.renderer) {
    error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(p.renderer.get(), &info);
  p.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  p.renderer_name = info.name ? info.name : "?";
  p.device.set_renderer(p.renderer.get());
  p.font = FontFace::open(find_font_files(p.asset_dir));
  p.drawing = std::make_unique<SdlRenderer>(p.renderer.get(), p.font);
  p.panel = std::make_unique<TextPanel>(p.font ? p.font->file() : std::string());
  update_sizes(p.window.get(), p.renderer.get(), p.pointer);
  p.shape.check(p.device.screen_size());
  return true;
}

void GameWindow::attach(engine::Engine* game) {
  Pieces& p = *pieces_;
  if (game_ && p.drawing) p.drawing->set_full_screen_card(nullptr);
  game_ = game;
  if (!game_) return;
  // The first frame does not wait for the sound device; the game is silent
  // until it is there.
  p.audio.open_in_background();
  // A launch starts in the foreground; a window without its focus pauses it again.
  requested_pause_ = false;
  game_paused_ = false;
  p.audio.pause_all(false);
}

void GameWindow::game_started() {
  if (pieces_->drawing) pieces_->drawing->invalidate();
  apply_pause();
}

bool GameWindow::paused() const { return system_paused_ || requested_pause_; }

void GameWindow::apply_pause() {
  Pieces& p = *pieces_;
  const bool want = paused();
  if (!game_ || want == game_paused_) return;
  game_paused_ = want;
  p.audio.pause_all(want);
  game_->pause(want);
}

void GameWindow::set_paused_by_request(bool paused) {
  requested_pause_ = paused;
  apply_pause();
}

void GameWindow::deliver_pointer(const engine::PointerEvent& event) {
  if (pointer_taker_) {
    pointer_taker_(event);
    return;
  }
  if (!game_) return;
  // While a card covers the game, a tap closes it and reaches nothing else.
  engine::AdNetwork* ads = game_->ads();
  if (!ads || !ads->showing()) {
    game_->input().push(event);
  } else if (event.kind == engine::PointerEvent::Kind::kUp) {
    ads->close_card();
  }
}

void GameWindow::show_pointer(std::optional<engine::Vec2> pixel, bool pressed) {
  pieces_->drawing->set_pointer(pixel, pressed);
}

void GameWindow::set_size(int width, int height) {
  SDL_SetWindowSize(pieces_->window.get(), width, height);
}

void GameWindow::ignore_player_pointer(bool ignore) { ignore_player_pointer_ = ignore; }

void GameWindow::set_overlay(std::vector<std::string> lines, bool on_right) {
  if (pieces_->panel) pieces_->panel->set_lines(std::move(lines), on_right);
}

const std::vector<std::string>& GameWindow::overlay() const {
  static const std::vector<std::string> none;
  return pieces_->panel ? pieces_->panel->lines() : none;
}

bool GameWindow::save_screen(const std::string& file, std::string& error) {
  Pieces& p = *pieces_;
  int w = 0;
  int h = 0;
  if (!p.renderer || SDL_GetRendererOutputSize(p.renderer.get(), &w, &h) != 0) {
    error = "the window is not open";
    return false;
  }
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
  if (!surface || SDL_RenderReadPixels(p.renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                       surface->pitch) != 0) {
    error = std::string("cannot read the window: ") + SDL_GetError();
    return false;
  }
  std::string png;
  if (!encode_png(surface.get(), png, &error)) return false;
  std::string write_error;
  if (!engine::write_file_atomic(file, png, &write_error)) {
    error = "cannot write " + file + ": " + write_error;
    return false;
  }
  return true;
}

void GameWindow::present() {
  Pieces& p = *pieces_;
  if (p.panel) p.panel->draw(p.renderer.get());
  SDL_RenderPresent(p.renderer.get());
}

bool GameWindow::turn() {
  Pieces& p = *pieces_;
  ran_frame_ = false;
  if (closed_ || !game_) return false;
  const Uint64 frame_start = SDL_GetPerformanceCounter();
  p.audio.poll();
  SDL_Event event;
  // While hidden nothing is drawn: sleep in the event queue instead.
  bool have = p.state.hidden() ? SDL_WaitEventTimeout(&event, 250) != 0
                               : SDL_PollEvent(&event) != 0;
  while (have) {
    if (event.type == SDL_QUIT || event.type == SDL_APP_TERMINATING) closed_ = true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
      toggle_full_screen(p.window.get());
    }
    if (event.type == SDL_KEYDOWN && !event.key.repeat && !ignore_player_pointer_ && designer_key_) {
      if (event.key.keysym.sym == SDLK_F5) designer_key_(DesignerKey::kReload);
      if (event.key.keysym.sym == SDLK_F2) designer_key_(DesignerKey::kInspect);
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      update_sizes(p.window.get(), p.renderer.get(), p.pointer);
      p.shape.check(p.device.screen_size());
      p.drawing->invalidate();
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      p.drawing->invalidate();
    }
    if (auto pointer = p.pointer.translate(event)) {
      if (!ignore_player_pointer_) deliver_pointer(*pointer);
    }
    if (p.state.on_event(event)) {
      system_paused_ = p.state.paused();
      apply_pause();
    }
    if (paused() && event.type == SDL_WINDOWEVENT &&
        event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      // Paused frames do not run; repaint what is there for the uncovered window.
      p.drawing->draw(game_->tree(), p.device.screen_size());
      if (p.drawing->drew_last_frame()) present();
    }
    have = SDL_PollEvent(&event) != 0;
  }
  if (closed_) return false;
  if (paused()) {
    if (!p.state.hidden()) SDL_Delay(50);  // unfocused but visible: wait for events
    return true;
  }
  // A network that draws its ads with the game's own pictures: the card on
  // screen covers the whole window.
  const engine::AdNetwork* ads = game_->ads();
  const std::string card = ads && ads->showing() ? ads->card_on_screen() : std::string();
  p.drawing->set_full_screen_card(card.empty() ? nullptr : game_->resources().texture(card));
  // The panel is drawn over each frame, so a frame with it (or the first
  // without it) is drawn in full even when the game's own picture is the same.
  const bool overlay = p.panel && p.panel->shown();
  if (overlay || overlay_was_shown_) p.drawing->invalidate();
  overlay_was_shown_ = overlay;
  const Uint64 work_start = SDL_GetPerformanceCounter();
  game_->frame();
  frame_work_seconds_ += static_cast<double>(SDL_GetPerformanceCounter() - work_start) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  ++frames_run_;
  ran_frame_ = true;
  if (p.drawing->drew_last_frame()) {
    present();
    // A milestone of the start (the web bench times it against the page's).
    if (!drew_a_frame_) engine::log_info("window: first frame drawn");
    drew_a_frame_ = true;
  }
  // Without vsync (or when it is not honoured, or nothing changed) hold the
  // frame to 1/60 s.
  const Uint64 elapsed =
      (SDL_GetPerformanceCounter() - frame_start) * 1000000 / SDL_GetPerformanceFrequency();
  if (elapsed + 1000 < kFrameMicros) {
    SDL_Delay(static_cast<Uint32>((kFrameMicros - elapsed) / 1000));
  }
  return true;
}

}  // namespace sdl
