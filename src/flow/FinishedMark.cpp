// The finished level's record and mark.
#include "flow/FinishedMark.h"

#include "engine/engine.h"
#include "persistence/PrefKeys.h"

namespace game {

// Registers the node reference and both handlers by name, and reports an unset mark as an error
// when the data is validated.
void FinishedMark::describe(engine::ClassBuilder<FinishedMark>& b) {
  b.field("mark", &FinishedMark::mark)
      .method("Onfinished", &FinishedMark::Onfinished)
      .method("Onnewgame", &FinishedMark::Onnewgame)
      .validate([](const FinishedMark& self, engine::ReadContext& ctx) {
        if (!self.mark) {
          engine::ReadContext::Scope s(ctx, "mark");
          ctx.error("mark names no node");
        }
      });
}

// Static, so the record can be read without an instance; no value but 1 counts as finished.
bool FinishedMark::finished() { return engine::Engine::current().prefs().get_int(pref_keys::kFinished) == 1; }

// The record is applied to the mark here alone, so Onfinished leaves the mark as it is.
void FinishedMark::start() {
  if (engine::Node* n = mark.get()) n->set_active(finished());
}

void FinishedMark::Onfinished() { engine::Engine::current().prefs().set_int(pref_keys::kFinished, 1); }

// Hides the mark directly, because removing the record does not update it.
void FinishedMark::Onnewgame() {
  engine::Engine::current().prefs().remove(pref_keys::kFinished);
  if (engine::Node* n = mark.get()) n->set_active(false);
}

}  // namespace game
