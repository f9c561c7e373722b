// The not-saving notice, following the store.
#include "persistence/SaveNotice.h"

#include "engine/engine.h"

namespace game {

void SaveNotice::describe(engine::ClassBuilder<SaveNotice>& b) {
  b.field("notice", &SaveNotice::notice)
      .note("shown while the store does not save; on a node of its own (a child), since this behaviour keeps watching while the notice is hidden")
      .validate([](const SaveNotice& self, engine::ReadContext& ctx) {
        // show() returns without a word when there is no node, so a missing reference has to be
        // reported here.
        if (!self.notice) {
          engine::ReadContext::Scope s(ctx, "notice");
          ctx.error("notice names no node: the player would not learn that nothing is saved");
        }
      });
}

void SaveNotice::show() {
  engine::Node* n = notice.get();
  if (!n) return;
  const bool saving = engine::Engine::current().prefs().saves();
  // The notice must be active exactly when the store does not save, so equal values mean it is out
  // of step: saving true with the notice active hides it. When they already differ, the per-frame
  // call leaves the node alone.
  if (n->active_self() == saving) n->set_active(!saving);
}

}  // namespace game
