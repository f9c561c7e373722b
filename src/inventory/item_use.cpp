// The inventory item's selection, close-up, use and picture sequence.
// Needs the engine's prefs, the item records and the archive controller.
#include "inventory/Props_button.h"

#include "engine/engine.h"
#include "inventory/item_listeners.h"
#include "persistence/ItemRecords.h"
#include "persistence/JsonArchiveControl.h"

namespace game {

// ---- selection and close-up ----

void Props_button::OnProps_y() {
  engine::Node* self = node();
  engine::Node* frame = itm.get();
  if (!self) return;
  // A used item is still selected (a grey item can be used again), and says
  // that its uses are spent.
  if (used_sign && used_up()) {
    stop_all_routines();
    start_routine(show_used_sign(used_sign));
  }
  if (!frame) {
    report_once(Problem::kNoFrame, "itm, the selection frame, is missing or has no button");
    return;
  }
  frame->set_active(true);
  if (frame->parent() != self) frame->set_parent(self, /*keep_world=*/false);
  frame->local_position = engine::Vec3{0.0f, 0.0f, 0.0f};
  if (me) return;
  if (prop) {
    if (engine::Node* s = secondary_or_report()) {
      s->set_active(true);
      if (button) {
        if (engine::Button* b = button_of(s)) b->set_enabled(true);
      } else {
        s->set_active(false);
      }
    }
  }
  if (Getit) {
    if (engine::Node* s = secondary_or_report()) s->set_active(true);
  }
  if (!itme) {
    if (engine::Node* p = primary_target()) {
      p->set_active(true);
    } else {
      report_once(Problem::kNoPrimary, "fe[0], the primary target, is missing or has no button");
    }
  }
  if (use) {
    if (engine::Node* s = secondary_or_report()) s->set_active(true);
  }
}

void Props_button::Onitm() {
  engine::Node* frame = itm.get();
  if (frame) frame->set_active(false);
  engine::Image* close_up = PropsXX.get();
  if (close_up && close_up->node()) {
    close_up->node()->set_active(true);
  } else {
    report_once(Problem::kNoCloseUp, "PropsXX, the close-up picture, names no image");
  }
  // A target that `itme` keeps shown (a lid of the coffee machine is off) stays:
  // nothing else would bring it back while the flag is set.
  if (!itme) {
    if (engine::Node* p = primary_target()) p->set_active(false);
  }
  if (frame && close_up && node() &&
      engine::approx_equal(frame->world_position(), node()->world_position())) {
    close_up->texture = current_picture();
  }
}

// ---- use ----

void Props_button::Onback() {
  engine::Prefs& prefs = engine::Engine::current().prefs();
  if (prop) {
    prop = false;
    if (button) {
      button = false;
      engine::Button* primary = button_of(primary_target());
      if (primary && !primary->enabled()) {
        if (fe.size() >= 2) {
          fe[0] = fe[1];
        } else {
          report_once(Problem::kNoSecondary, "fe[1], the secondary target, names no node");
        }
      }
      ItemRecords ended;
      ended.prop = 0;
      write_item_records(prefs, savenu, ended);
    }
  } else if (ColorTrue) {
    ColorTrue = false;
  } else {
    if (engine::Image* image = node() ? node()->get<engine::Image>() : nullptr) {
      image->color = kUsedTint;
    } else {
      report_once(Problem::kNoOwnImage, "the item's node has no image element");
    }
    ItemRecords greyed;
    greyed.used_tint = 1;
    write_item_records(prefs, savenu, greyed);
  }
  if (JsonArchiveControl* archive = JsonArchiveControl::instance.get()) {
    archive->SaveLevelInfo();
  } else {
    report_once(Problem::kNoArchive, "no archive controller in this scene: the use is not saved");
  }
}

// ---- pictures ----

void Props_button::OnPicture() {
  if (rep.empty()) return;
  std::shared_ptr<engine::Texture> shown;
  if (rep.size() < 2) {
    shown = rep[0];
  } else {
    if (zh < 0 || static_cast<std::size_t>(zh) >= rep.size()) return;
    shown = rep[static_cast<std::size_t>(zh)];
    ++zh;
  }
  if (engine::Image* close_up = PropsXX.get()) close_up->texture = shown;
  set_current_picture(shown);
  if (engine::Image* image = node() ? node()->get<engine::Image>() : nullptr) image->texture = shown;
  me = false;
}

}  // namespace game
