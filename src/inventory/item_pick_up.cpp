// The inventory item's pick-up into the bar, and a full bar's eviction.
// Needs the engine's prefs, the app controller and the item records.
#include "inventory/Props_button.h"

#include <string>

#include "audio/Volume.h"
#include "engine/engine.h"
#include "inventory/item_listeners.h"
#include "persistence/ItemRecords.h"

namespace game {

// ---- pick-up ----

void Props_button::OnProps() { pick_up(/*keep_pick_up_listener=*/false); }

void Props_button::SetOnItem() { pick_up(/*keep_pick_up_listener=*/true); }

void Props_button::pick_up(bool keep_pick_up_listener) {
  engine::Node* self = node();
  if (!self) return;
  const bool first_pick_up = stored_place(savenu) == 0;
  if (first_pick_up) {
    if (!Fn) {
      if (Volume* volume = Volume::volume.get()) {
        volume->OnSound(kPickUpSound);
      } else {
        report_once(Problem::kNoVolume, "no app controller to play the pick-up sound");
      }
    }
    Onitm();
  }
  if (engine::Image* close_up = PropsXX.get()) {
    close_up->texture = current_picture();
  } else {
    report_once(Problem::kNoCloseUp, "PropsXX, the close-up picture, names no image");
  }

  engine::Node* bar = Props.get();
  if (!bar) {
    report_once(Problem::kNoBar, "Props, the inventory bar, names no node: the item stays where it is");
  } else if (self->parent() != bar) {
    // An item already in the bar keeps its place: a repeated pick-up or a restore
    // must not reshuffle the bar.
    if (first_pick_up) {
      ItemRecords order;
      order.bar_order = next_bar_order(*bar, *this);
      write_item_records(engine::Engine::current().prefs(), savenu, order);
    }
    self->set_parent(bar, /*keep_world=*/false);
  }
  if (engine::Image* image = self->get<engine::Image>()) {
    image->texture = current_picture();
    image->color = engine::Color::white();
  } else {
    report_once(Problem::kNoOwnImage, "the item's node has no image element");
  }
  self->size = engine::Vec2{100.0f, 100.0f};

  if (engine::Button* own = button_of(self)) {
    if (!keep_pick_up_listener) own->remove_listener(this, "OnProps");
    add_once(*own, this, "OnProps_y");
  } else {
    report_once(Problem::kNoOwnButton, "the item's node has no button element");
  }
  if (engine::Button* primary = button_of(primary_target())) {
    add_once(*primary, this, "Onback");
  } else {
    report_once(Problem::kNoPrimary, "fe[0], the primary target, is missing or has no button");
  }
  if (prop) {
    if (engine::Button* secondary = button_of(secondary_or_report())) add_once(*secondary, this, "Onback");
  }

  if (bar) evict_one_used();
}

// A pick-up into an overfull bar sends its first used item to the holder.
void Props_button::evict_one_used() {
  const BarScan scan = scan_full_bar(*Props.get());
  if (scan.without_image) {
    report_once(Problem::kBarChildWithoutImage,
                "bar child " + scan.without_image->path() + " has no image element; it is never evicted");
  }
  if (!scan.used) return;
  if (engine::Node* holder = sx.get()) {
    scan.used->set_parent(holder, /*keep_world=*/false);
  } else {
    report_once(Problem::kNoHolder, "sx names no node: the used item stays in the bar");
  }
}

}  // namespace game
