// The two-stage reveal. Needs the engine's image and button elements.
#include "inventory/WaitOpen.h"

#include "engine/elements.h"
#include "engine/log.h"
#include "engine/math.h"
#include "inventory/node_lists.h"

namespace game {

void WaitOpen::describe(engine::ClassBuilder<WaitOpen>& b) {
  b.field("open", &WaitOpen::open)
      .note("shown at once")
      .field("waitopen", &WaitOpen::waitopen)
      .note("shown after the wait")
      .method("OnMyButton", &WaitOpen::OnMyButton)
      .note("shows `open` at once and `waitopen` 0.3 s later; each press has its own wait")
      .method("ChangeColor", &WaitOpen::ChangeColor)
      .note("makes its own node's picture clear and disables its button")
      .validate([](const WaitOpen& self, engine::ReadContext& ctx) {
        report_empty_entries(self.open, "open", ctx);
        report_empty_entries(self.waitopen, "waitopen", ctx);
      });
}

// The spark's wait is part of opening the panel: a quit within it saves the
// panel as the player would have seen it a moment later.
void WaitOpen::OnMyButton() { start_routine(reveal().finish_when_app_stops()); }

engine::Routine WaitOpen::reveal() {
  set_all_active(open, true, where("WaitOpen", *this), "open");
  co_await engine::WaitSeconds{kRevealDelay};
  set_all_active(waitopen, true, where("WaitOpen", *this), "waitopen");
}

void WaitOpen::ChangeColor() {
  // Each half works on its own, so a node without an image still goes inert.
  if (engine::Image* image = node()->get<engine::Image>()) {
    image->color = engine::Color::clear();
  } else {
    engine::log_error(where("WaitOpen", *this) + ": ChangeColor needs an image on the node");
  }
  if (engine::Button* own_button = node()->get<engine::Button>()) {
    own_button->set_enabled(false);
  } else {
    engine::log_error(where("WaitOpen", *this) + ": ChangeColor needs a button on the node");
  }
}

}  // namespace game
