// Building and tearing down one launch of the headless app, and the records a
// run keeps across launches. Needs the engine, its files and the headless back end.
#include "app/app_session.h"

#include "app/options.h"
#include "app/quit_signals.h"
#include "engine/files.h"
#include "engine/launch.h"

namespace app {

// Each launch builds a fresh back end and lends its clock, audio, device and ads to a new engine
// by pointer, so quitting destroys the engine first. The data folder, offline setting and screen
// size stay in the session and carry over to the next launch. A launch's records are copied into
// the history as it ends, and the readers append the running launch's own. Running frames and
// pausing need a launched engine.
AppSession::AppSession(SessionOptions options) : options_(std::move(options)) {
  data_dir_ = options_.data_dir.empty() ? default_data_dir() : options_.data_dir;
  while (data_dir_.size() > 1 && data_dir_.back() == '/') data_dir_.pop_back();
}

AppSession::~AppSession() { quit(); }

bool AppSession::launch(std::string& error) {
  // Files the old launch's records under its own number, before the count goes up.
  quit();
  if (!engine::make_dirs(data_dir_)) {
    error = "cannot create the data folder " + data_dir_;
    return false;
  }
  backend_ = std::make_unique<Backend>(data_dir_, options_.seed);
  backend_->device.set_screen_size(screen_);

  // Copies only the LaunchSettings part; the screenshot writer stays behind.
  engine::LaunchSettings settings = options_;
  settings.data_dir = data_dir_;
  engine::Platform platform;
  platform.clock = &backend_->clock;
  platform.audio = &backend_->audio;
  platform.device = &backend_->device;
  platform.ads = &backend_->ads;

  paused_ = false;
  ++launches_;
  engine_ = engine::launch(settings, platform, error);
  // With no engine, quit() keeps no records and just drops the back end.
  if (!engine_) {
    quit();
    return false;
  }
  return true;
}

void AppSession::quit() {
  if (engine_) {
    // The quit itself may play sounds (a lock's opening finished on the way
    // out): the launch's sounds are kept once the engine is gone, its log lines
    // while it still holds them.
    const std::deque<engine::Log::Line> lines = engine_->log().lines();
    engine_.reset();
    keep_records(lines);
  }
  backend_.reset();
}

void AppSession::run_frame(double seconds) {
  // Asked to quit: no frame runs after the signal; the script stops at its next
  // command and the session quits as the window would.
  if (quit_signalled()) return;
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

void AppSession::keep_records(const std::deque<engine::Log::Line>& lines) {
  history_.keep(launches_ - 1, backend_->audio.events(), backend_->device.opened_urls(), lines);
}

std::vector<SoundRecord> AppSession::sounds() const {
  return history_.sounds(launches_ - 1, engine_ ? &backend_->audio.events() : nullptr);
}

void AppSession::clear_sounds() {
  history_.clear_sounds();
  if (backend_) backend_->audio.clear();
}

std::vector<std::string> AppSession::opened_urls() const {
  return history_.urls(engine_ ? &backend_->device.opened_urls() : nullptr);
}

std::vector<engine::Log::Line> AppSession::log_lines() const {
  return history_.log_lines(engine_ ? &engine_->log().lines() : nullptr);
}

void RunHistory::keep(int launch, const std::vector<headless::AudioEvent>& sounds,
                      const std::vector<std::string>& urls, const std::deque<engine::Log::Line>& log) {
  for (const headless::AudioEvent& event : sounds) sounds_.push_back({launch, event});
  urls_.insert(urls_.end(), urls.begin(), urls.end());
  log_.insert(log_.end(), log.begin(), log.end());
}

// Works on a copy: running sounds stored here would appear twice once keep() adds them.
std::vector<SoundRecord> RunHistory::sounds(int launch, const std::vector<headless::AudioEvent>* current) const {
  std::vector<SoundRecord> all = sounds_;
  if (current) {
    for (const headless::AudioEvent& event : *current) all.push_back({launch, event});
  }
  return all;
}

std::vector<std::string> RunHistory::urls(const std::vector<std::string>* current) const {
  std::vector<std::string> all = urls_;
  if (current) all.insert(all.end(), current->begin(), current->end());
  return all;
}

std::vector<engine::Log::Line> RunHistory::log_lines(const std::deque<engine::Log::Line>* current) const {
  std::vector<engine::Log::Line> all = log_;
  if (current) all.insert(all.end(), current->begin(), current->end());
  return all;
}

}  // namespace app
