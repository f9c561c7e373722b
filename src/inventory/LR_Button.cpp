// The remembered four-way cycler. A move that would leave the four positions
// (a stored value out of range, a step other than one) changes nothing and is
// logged, so a bad value never reaches the list. Needs the preference keys.
#include "inventory/LR_Button.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "inventory/node_lists.h"
#include "persistence/PrefKeys.h"

namespace game {

void LR_Button::describe(engine::ClassBuilder<LR_Button>& b) {
  b.summary("the four walls of a room, one shown at a time")
      .field("mets", &LR_Button::mets)
      .note("exactly 4 nodes, the walls in turning order; the one at `m` is shown")
      .field("m", &LR_Button::m)
      .note("the wall shown, 0 to 3; kept in the store under \"M\" and read back when the scene starts")
      .method("Left_Right", &LR_Button::Left_Right)
      .note("hides the wall shown and shows the next one (argument 1) or the one before (-1), going round")
      .validate([](const LR_Button& self, engine::ReadContext& ctx) {
        if (self.mets.size() != static_cast<std::size_t>(kCount)) {
          ctx.error("mets must hold exactly 4 nodes, not " + std::to_string(self.mets.size()));
        }
        report_empty_entries(self.mets, "mets", ctx);
      });
}

void LR_Button::start() {
  const int stored = engine::Engine::current().prefs().get_int(pref_keys::M());
  if (stored < 0 || stored >= kCount) {
    // A store edited by hand or from another build: start where a new game does.
    engine::log_error(where("LR_Button", *this) + ": stored \"M\" " + std::to_string(stored) +
                      " is not a position 0 to 3; using 0");
    m = 0;
    return;
  }
  m = stored;
}

void LR_Button::Left_Right(int Move) {
  if (mets.size() != static_cast<std::size_t>(kCount)) {
    engine::log_error(where("LR_Button", *this) + ": mets holds " + std::to_string(mets.size()) +
                      " nodes, not 4");
    return;
  }
  // Wide arithmetic: the sum of two scene integers cannot overflow here.
  long long next = static_cast<long long>(m) + Move;
  if (next == -1) next = kCount - 1;
  if (next == kCount) next = 0;
  if (m < 0 || m >= kCount || next < 0 || next >= kCount) {
    engine::log_error(where("LR_Button", *this) + ": move " + std::to_string(Move) + " from " +
                      std::to_string(m) + " leaves the four positions");
    return;
  }
  if (engine::Node* shown = mets[static_cast<std::size_t>(m)].get()) {
    shown->set_active(false);
  } else {
    engine::log_error(where("LR_Button", *this) + ": mets[" + std::to_string(m) + "] names no node");
  }
  m = static_cast<int>(next);
  if (engine::Node* shown = mets[static_cast<std::size_t>(m)].get()) {
    shown->set_active(true);
  } else {
    engine::log_error(where("LR_Button", *this) + ": mets[" + std::to_string(m) + "] names no node");
  }
  engine::Engine::current().prefs().set_int(pref_keys::M(), m);
}

}  // namespace game
