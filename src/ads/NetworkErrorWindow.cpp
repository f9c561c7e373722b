// The signal bars' animation: one step every 0.5 s of real time, so it keeps going
// while game time stands still. Needs the engine's real-time clock and routines.
#include "ads/NetworkErrorWindow.h"

#include "engine/engine.h"

namespace game {

namespace {
constexpr double kStepSeconds = 0.5;
}  // namespace

void NetworkErrorWindow::describe(engine::ClassBuilder<NetworkErrorWindow>& b) {
  b.field("signal", &NetworkErrorWindow::signal)
      .note("the bars: rebuilt from the node's direct children each time it is enabled");
}

void NetworkErrorWindow::on_enable() {
  signal.clear();
  for (const auto& child : node()->children()) signal.emplace_back(child.get());
  CloseSignal();
  running_ = start_routine(UpdateSignal());
}

void NetworkErrorWindow::on_disable() {
  stop_routine(running_);
  running_ = 0;
}

void NetworkErrorWindow::CloseSignal() {
  for (const auto& bar : signal) {
    if (engine::Node* n = bar.get()) n->set_active(false);
  }
}

// One routine while the window is open: a loop, so its id stays the one
// on_disable stops.
engine::Routine NetworkErrorWindow::UpdateSignal() {
  const engine::Time& time = engine::Engine::current().time();
  for (;;) {
    const double began = time.real_time;
    engine::WaitUntil half_second_passed{
        [&time, began] { return time.real_time - began >= kStepSeconds; }};
    co_await half_second_passed;
    for (std::size_t i = 0; i < signal.size(); ++i) {
      engine::Node* bar = signal[i].get();
      if (!bar) continue;
      if (!bar->active_self()) {
        bar->set_active(true);
        break;
      }
      if (i + 1 == signal.size()) CloseSignal();  // all lit: start over dark
    }
  }
}

}  // namespace game
