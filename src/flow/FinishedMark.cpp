// The finished level's record and mark.
#include "flow/FinishedMark.h"

#include "engine/engine.h"
#include "engine/languages.h"
#include "persistence/HintRecords.h"
#include "persistence/PrefKeys.h"

namespace game {

void FinishedMark::describe(engine::ClassBuilder<FinishedMark>& b) {
  b.field("mark", &FinishedMark::mark)
      .note("shown while the level is finished")
      .field("hints", &FinishedMark::hints)
      .note("optional: the text that says how many hints were used")
      .field("hints_none", &FinishedMark::hints_none)
      .note("the hints line for a level finished without a hint")
      .field("hints_one", &FinishedMark::hints_one)
      .note("the hints line for one hint")
      .field("hints_many", &FinishedMark::hints_many)
      .note("{n} is replaced by the number")
      .method("Onfinished", &FinishedMark::Onfinished)
      .note("the level is finished: record it (the mark shows on the next visit)")
      .method("Onnewgame", &FinishedMark::Onnewgame)
      .note("a new game: forget it and hide the mark")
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
