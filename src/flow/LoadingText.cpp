// The loading text's dots on real time. Needs the engine's text element,
// routines and log.
#include "flow/LoadingText.h"

#include "engine/log.h"
#include "engine/node.h"

namespace game {

namespace {
constexpr const char* kBase = "Loading";  // when the scene gives no word
constexpr std::size_t kDots = 3;          // "Loading..." : the next step starts over
constexpr double kStep = 0.5;         // real seconds
}  // namespace

void LoadingText::describe(engine::ClassBuilder<LoadingText>& b) {
  b.validate([](const LoadingText& t, engine::ReadContext& ctx) {
    if (t.node() && !t.node()->get<engine::Text>()) ctx.error("LoadingText needs a text element on its node");
  });
}

void LoadingText::on_enable() {
  text = node()->get<engine::Text>();
  if (!text) {
    engine::log_error("LoadingText on " + node()->path() + ": no text element");
    return;
  }
  // The scene's word, read in the language spoken, is kept at the first showing:
  // the dots come after it.
  if (base_.empty()) base_ = text->text->empty() ? std::string(kBase) : std::string(text->text.get());
  text->text = base_;
  running_ = start_routine(UpdateText());
}

void LoadingText::on_disable() {
  if (running_ != 0) stop_routine(running_);
  running_ = 0;
}

// One routine for the whole time the text is shown: a loop, not a routine that
// starts its successor, so its id stays the one on_disable stops.
engine::Routine LoadingText::UpdateText() {
  for (;;) {
    co_await engine::WaitRealSeconds{kStep};
    if (engine::Text* t = text.get()) {
      if (t->text->size() < base_.size() + kDots) {
        t->text += ".";
      } else {
        t->text = base_;
      }
    }
  }
}

}  // namespace game
