// Building and tearing down one launch of the headless app, and the records a
// run keeps across launches. Needs the engine, its files and the headless back end.
#include "app/app_session.h"

#include "app/options.h"
#include "engine/files.h"

namespace app {

AppSession::AppSession(SessionOptions options) : options_(std::move(options)) {
  data_dir_ = options_.data_dir.empty() ? default_data_dir() : options_.data_dir;
  while (data_dir_.size() > 1 && data_dir_.back() == '/') data_dir_.pop_back();
}

AppSession::~AppSession() { quit(); }

bool AppSession::launch(std::string& error) {
  quit();
  if (!engine::make_dirs(data_dir_)) {
    error = "cannot create the data folder " + data_dir_;
    return false;
  }
  backend_ = std::make_unique<Backend>(data_dir_);
  backend_->device.set_screen_size(screen_);

  engine::EngineConfig config;
  config.asset_dir = options_.asset_dir;
  config.data_dir = data_dir_;
  config.offline = options_.offline;
  config.seed = options_.seed;

  engine::Platform platform;
  platform.clock = &backend_->clock;
  platform.audio = &backend_->audio;
  platform.device = &backend_->device;
  platform.ads = &backend_->ads;

  paused_ = false;
  engine_ = std::make_unique<engine::Engine>(config, platform);
  engine_->log().set_echo(options_.echo_log);
  ++launches_;
  if (!engine_->start(options_.scene)) {
    // The engine logged the reason; repeat its last error line here so the
    // caller's message stands on its own.
    error = "the start scene \"" + options_.scene + "\" did not load";
    const auto& lines = engine_->log().lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (it->level == engine::Log::Level::kError) {
        error += ": " + it->text;
        break;
      }
    }
    quit();
    return false;
  }
  return true;
}

void AppSession::quit() {
  if (engine_) {
    keep_records();
    engine_.reset();
  }
  backend_.reset();
}

void AppSession::run_frame(double seconds) {
  backend_->clock.advance(seconds);
  engine_->frame();
}

void AppSession::set_paused(bool paused) {
  paused_ = paused;
  engine_->pause(paused);
}

void AppSession::set_offline(bool offline) {
  options_.offline = offline;
  if (engine_) engine_->device().set_offline(offline);
}

void AppSession::set_screen_size(engine::Vec2 size) {
  screen_ = size;
  if (backend_) backend_->device.set_screen_size(size);
}

void AppSession::keep_records() {
  const int launch = launches_ - 1;
  for (const headless::AudioEvent& event : backend_->audio.events()) {
    past_sounds_.push_back({launch, event});
  }
  const auto& urls = backend_->device.opened_urls();
  past_urls_.insert(past_urls_.end(), urls.begin(), urls.end());
  const auto& lines = engine_->log().lines();
  past_log_.insert(past_log_.end(), lines.begin(), lines.end());
}

std::vector<SoundRecord> AppSession::sounds() const {
  std::vector<SoundRecord> all = past_sounds_;
  if (engine_) {
    for (const headless::AudioEvent& event : backend_->audio.events()) {
      all.push_back({launches_ - 1, event});
    }
  }
  return all;
}

void AppSession::clear_sounds() {
  past_sounds_.clear();
  if (backend_) backend_->audio.clear();
}

std::vector<std::string> AppSession::opened_urls() const {
  std::vector<std::string> all = past_urls_;
  if (engine_) {
    const auto& urls = backend_->device.opened_urls();
    all.insert(all.end(), urls.begin(), urls.end());
  }
  return all;
}

std::vector<engine::Log::Line> AppSession::log_lines() const {
  std::vector<engine::Log::Line> all = past_log_;
  if (engine_) {
    const auto& lines = engine_->log().lines();
    all.insert(all.end(), lines.begin(), lines.end());
  }
  return all;
}

}  // namespace app
