// The two conditional hiders. A condition node counts as shown when its own flag
// is set, as for every gate in the game. Needs the shared list helpers.
#include "inventory/conditional_hiders.h"

#include "engine/log.h"
#include "inventory/node_lists.h"

namespace game {

void Myback0102::describe(engine::ClassBuilder<Myback0102>& b) {
  b.field("istrue", &Myback0102::istrue)
      .note("condition node")
      .field("mylist", &Myback0102::mylist)
      .note("hidden while istrue is shown")
      .method("OnMybutton", &Myback0102::OnMybutton)
      .note("hides every node of mylist when istrue's own flag is set")
      .validate([](const Myback0102& self, engine::ReadContext& ctx) {
        if (!self.istrue) ctx.error("istrue names no node: the button would never hide anything");
        report_empty_entries(self.mylist, "mylist", ctx);
      });
}

void Myback0102::OnMybutton() {
  engine::Node* condition = istrue.get();
  // An unset condition is reported instead of being taken as hidden, so a broken scene can be told
  // apart from a press that rightly does nothing.
  if (!condition) {
    engine::log_error(where("Myback0102", *this) + ": istrue names no node");
    return;
  }
  // The flag is read once, before the list is touched, so mylist may contain the condition node
  // itself. Nothing here shows the nodes again.
  if (condition->active_self()) set_all_active(mylist, false, where("Myback0102", *this), "mylist");
}

void jugemats3active::describe(engine::ClassBuilder<jugemats3active>& b) {
  b.field("mats3", &jugemats3active::mats3)
      .note("the condition node")
      .field("mats4", &jugemats3active::mats4)
      .note("hidden by a press while `mats3` is shown")
      .method("OnbackButtonClick", &jugemats3active::OnbackButtonClick)
      .note("hides `mats4` when `mats3`'s own flag is set; otherwise nothing")
      .validate([](const jugemats3active& self, engine::ReadContext& ctx) {
        if (!self.mats3) ctx.error("mats3 names no node");
        if (!self.mats4) ctx.error("mats4 names no node");
      });
}

void jugemats3active::OnbackButtonClick() {
  engine::Node* condition = mats3.get();
  engine::Node* target = mats4.get();
  // Both nodes are checked before the flag is read, so a missing mats4 is logged even on a press
  // where mats3 is hidden and nothing would have changed. When both are missing, the line names
  // only mats3.
  if (!condition || !target) {
    engine::log_error(where("jugemats3active", *this) + ": " + (condition ? "mats4" : "mats3") +
                      " names no node");
    return;
  }
  // While mats3's own flag is off, mats4 keeps its state.
  if (condition->active_self()) target->set_active(false);
}

}  // namespace game
