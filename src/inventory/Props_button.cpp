// The inventory item's fields and operations, its engine entry points and its
// used mark. Needs the engine's log and the item's parts.
#include "inventory/Props_button.h"

#include <string>

#include "engine/log.h"
#include "inventory/item_checks.h"
#include "inventory/item_listeners.h"
#include "inventory/node_lists.h"

namespace game {

// Wires an inventory item to its presses and keeps its use targets and used mark in step with the
// scene. `start` attaches the handlers by name, to the selection frame and, for some items, to the
// item's own button. From then on `update` works by polling: it refreshes the used mark, then
// hides targets according to where the frame is and whether it is shown. The accessors turn short
// lists into null pointers, and setup problems met on the way go through `report_once`, which
// remembers them in `reported_`.
void Props_button::describe(engine::ClassBuilder<Props_button>& b) {
  b.summary("an inventory item: picked up into the bar, selected, examined in the close-up, used on its targets")
      .plays_sounds({1})
      .field("rep", &Props_button::rep)
      .note("the pictures OnPicture turns through, from `zh` on; rep[0] is usually the picture the item starts with, so `zh` 1 makes the first turn show rep[1]; a single picture is shown at every turn")
      .field("PropsXX", &Props_button::PropsXX)
      .note("the shared close-up picture: the item's picture is shown there on its second press (the first press selects it)")
      .field("pe", &Props_button::pe)
      .note("element 0: the item's current picture (must be set); saved and restored by name")
      .field("i", &Props_button::i)
      .note("carried by the scene, unused")
      .field("Props", &Props_button::Props)
      .note("the inventory bar the item goes into when picked up")
      .field("itm", &Props_button::itm)
      .note("the shared selection frame, moved onto the selected item")
      .field("fe", &Props_button::fe)
      .note("use targets: [0] the primary, [1] the secondary; shown while the item is selected")
      .field("e", &Props_button::e)
      .note("carried by the scene, unused")
      .field("savenu", &Props_button::savenu)
      .note("the item's index: its records are kept in the store under this number; must be its place in `JsonArchiveControl.props`")
      .field("me", &Props_button::me)
      .note("while set, selecting the item shows no target")
      .field("prop", &Props_button::prop)
      .note("the first-use stage is still to come")
      .field("itme", &Props_button::itme)
      .note("the primary target is left alone (not hidden) while the item is not selected")
      .field("button", &Props_button::button)
      .note("the first-use stage is done: the secondary target can be used")
      .field("sx", &Props_button::sx)
      .note("the out-of-play holder: where a used-up or evicted item goes")
      .field("zh", &Props_button::zh)
      .note("the position in `rep` of the picture the next OnPicture shows")
      .field("Fn", &Props_button::Fn)
      .note("the first pick-up plays no sound")
      .field("Getit", &Props_button::Getit)
      .note("selecting the item shows the secondary target")
      .field("use", &Props_button::use)
      .note("as `Getit`, and the secondary target is never hidden for this item")
      .field("ColorTrue", &Props_button::ColorTrue)
      .note("a spare use is left")
      .field("used_mark", &Props_button::used_mark)
      .note("drawn over the item while it is in the bar once it is used up")
      .field("used_sign", &Props_button::used_sign)
      .note("shown for a moment when a used-up item is pressed")
      .method("OnProps", &Props_button::OnProps)
      .note("picks the item up into the bar: the first time with the pick-up sound (unless `Fn`) and the close-up; it then answers presses by being selected, and its targets by being used; an overfull bar sends its first used item to `sx`")
      .method("SetOnItem", &Props_button::SetOnItem)
      .note("as OnProps, but the item's own press still picks it up")
      .method("OnProps_y", &Props_button::OnProps_y)
      .note("selects the item: the frame goes onto it and its targets show as `me`, `prop`, `button`, `Getit`, `itme` and `use` say; a used-up item shows `used_sign`")
      .method("Onitm", &Props_button::Onitm)
      .note("the frame's press: hides the frame and the primary target (unless `itme`), shows the close-up, with the item's picture when the frame was on it")
      .method("Onback", &Props_button::Onback)
      .note("a target's press: spends the first-use stage, else the spare use, else greys the item; then saves the level")
      .method("OnPicture", &Props_button::OnPicture)
      .note("shows the next picture of `rep` in the close-up and on the item")
      .method("Onme", &Props_button::Onme)
      .note("sets `me` to the argument")
      .method("ChangeItemState", &Props_button::ChangeItemState)
      .note("clears `itme`: the primary target hides again while the item is not selected")
      .method("OnChangeColorTrue", &Props_button::OnChangeColorTrue)
      .note("clears `ColorTrue`: the spare use is gone")
      .validate(check_item);
}

// ---- small accessors ----

std::shared_ptr<engine::Texture> Props_button::current_picture() const {
  // Null means either an empty list or an empty first entry; callers cannot tell the two apart.
  return pe.empty() ? nullptr : pe[0];
}

// Makes room for element 0 when the list is empty, so the write is always in range; further
// elements are left as they are.
void Props_button::set_current_picture(std::shared_ptr<engine::Texture> picture) {
  if (pe.empty()) pe.resize(1);
  pe[0] = std::move(picture);
}

// A missing entry and an entry that names no node both give null, so one test covers both.
engine::Node* Props_button::primary_target() const { return fe.empty() ? nullptr : fe[0].get(); }

engine::Node* Props_button::secondary_target() const {
  return fe.size() < 2 ? nullptr : fe[1].get();
}

// A broken scene gets one error line per kind of problem, not one per frame.
void Props_button::report_once(Problem problem, const std::string& message) {
  // Each problem's number is its bit position: number 2 gives 1 shifted left by 2, the mask 4. The
  // numbers must therefore be distinct and stay below the bit width of unsigned.
  const unsigned bit = 1u << static_cast<unsigned>(problem);
  if (reported_ & bit) return;
  reported_ |= bit;
  engine::log_error(where("Props_button", *this) + ": " + message);
}

// For callers that need the secondary target. It still returns null after reporting, so the result
// has to be tested.
engine::Node* Props_button::secondary_or_report() {
  engine::Node* n = secondary_target();
  if (!n) report_once(Problem::kNoSecondary, "fe[1], the secondary target, names no node");
  return n;
}

// ---- engine entry points ----

void Props_button::start() {
  // The handler is named by a string that matches its entry in `describe`, so a rename has to
  // change both. The frame is shared, so each item that starts adds its own listener to it.
  if (engine::Button* frame = button_of(itm.get())) {
    frame->add_listener(this, "Onitm");
  } else {
    report_once(Problem::kNoFrame, "itm, the selection frame, is missing or has no button");
  }
  // Only an item with stored place 0 gets the pick-up handler on its own button. The test sits
  // below the frame's wiring because that is wanted whatever the place.
  if (stored_place(savenu) != 0) return;
  if (engine::Button* own = button_of(node())) {
    own->add_listener(this, "OnProps");
  } else {
    report_once(Problem::kNoOwnButton, "the item's node has no button element");
  }
}

void Props_button::update() {
  // Comes before the early return so that the mark stays current even when the item has no frame.
  sync_used_mark();
  engine::Node* frame = itm.get();
  if (!frame || !node()) return;  // start() has said so
  // Selection is judged here by position: a frame lying elsewhere means this item is not selected.
  // The comparison is approximate because world positions are computed floats. It repeats each
  // update, so a target shown while the frame is elsewhere is hidden again.
  if (!engine::approx_equal(frame->world_position(), node()->world_position())) {
    if (!itme) {
      if (engine::Node* p = primary_target()) p->set_active(false);
    }
    // While the first-use stage is pending the secondary target is hidden too. Once `prop` is
    // clear, this branch leaves it alone.
    if (prop) {
      if (engine::Node* s = secondary_or_report()) s->set_active(false);
    }
  }
  // Covers a frame that was hidden while still lying on the item: the positions match, so the
  // block above does nothing. Only the secondary target is handled here.
  if (!frame->active_self() && Getit) {
    if (engine::Node* s = secondary_or_report()) s->set_active(false);
  }
}

// ---- the used item ----

bool Props_button::used_up() const {
  // The picture's tint is itself the record of being used up; no separate flag is read. Anything
  // that recolours the image therefore changes the answer, and an item without a node or image
  // counts as not used up.
  const engine::Image* image = node() ? node()->get<engine::Image>() : nullptr;
  return image && engine::approx_equal(image->color, kUsedTint);
}

void Props_button::sync_used_mark() {
  engine::Node* self = node();
  if (!self) return;
  // The parent is tested for null first, since a parentless item would otherwise match an empty
  // `Props`. The result is passed on when false as well, so a used item that leaves the bar for
  // another holder turns the condition from true to false at the next update.
  mark_.sync(*self, used_mark, used_mark && self->parent() && self->parent() == Props.get() && used_up());
}

}  // namespace game
