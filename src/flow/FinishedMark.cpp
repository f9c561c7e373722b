// The finished level's record and mark.
#include "flow/FinishedMark.h"

#include "engine/engine.h"
#include "engine/languages.h"
#include "persistence/HintRecords.h"
#include "persistence/PrefKeys.h"

namespace game {

void FinishedMark::describe(engine::ClassBuilder<FinishedMark>& b) {
  b.field("mark", &FinishedMark::mark)
      .field("hints", &FinishedMark::hints)
      .note("optional: the text that says how many hints were used")
      .field("hints_none", &FinishedMark::hints_none)
      .field("hints_one", &FinishedMark::hints_one)
      .field("hints_many", &FinishedMark::hints_many)
      .note("{n} is replaced by the number")
      .method("Onfinished", &FinishedMark::Onfinished)
      .method("Onnewgame", &FinishedMark::Onnewgame)
      .validate([](const FinishedMark& self, engine::ReadContext& ctx) {
        if (!self.mark) ctx.error_at("mark", "mark names no node");
      });
}

bool FinishedMark::finished() { return engine::Engine::current().prefs().get_int(pref_keys::kFinished) == 1; }

void FinishedMark::start() {
  if (engine::Node* n = mark.get()) n->set_active(finished());
  if (engine::Text* t = hints.get()) t->text = hints_line(hints_used(engine::Engine::current().prefs()));
}

std::string FinishedMark::hints_line(int used) const {
  if (used <= 0) return hints_none;
  if (used == 1) return hints_one;
  return engine::fill_field(hints_many, "n", std::to_string(used));
}

void FinishedMark::Onfinished() { engine::Engine::current().prefs().set_int(pref_keys::kFinished, 1); }

void FinishedMark::Onnewgame() {
  engine::Engine::current().prefs().remove(pref_keys::kFinished);
  if (engine::Node* n = mark.get()) n->set_active(false);
}

}  // namespace game
