// The inventory item's pick-up, selection, close-up, use and picture steps.
// Needs the engine's prefs and log, the app controller and the archive controller.
#include "inventory/Props_button.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/Volume.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "inventory/node_lists.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/ItemRecords.h"

namespace game {

namespace {

int stored_place(int index) {
  return read_item_records(engine::Engine::current().prefs(), index).place.value_or(0);
}

engine::Button* button_of(engine::Node* node) { return node ? node->get<engine::Button>() : nullptr; }

bool has_listener(const engine::Button& b, const engine::Object* target, const std::string& method) {
  for (const engine::Listener& l : b.runtime_listeners()) {
    if (l.method && l.method->name == method && l.target.get() == target) return true;
  }
  return false;
}

// Adds a use or select listener once only: an item picked up again (SetOnItem
// pressed twice, a restore over a live pick-up) must not spend two uses per press.
void add_once(engine::Button& b, engine::Object* target, const std::string& method) {
  if (!has_listener(b, target, method)) b.add_listener(target, method);
}

}  // namespace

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
      .method("SetOnItem", &Props_button::SetOnItem)
      .method("OnProps_y", &Props_button::OnProps_y)
      .method("Onitm", &Props_button::Onitm)
      .method("Onback", &Props_button::Onback)
      .method("OnPicture", &Props_button::OnPicture)
      .method("Onme", &Props_button::Onme)
      .method("ChangeItemState", &Props_button::ChangeItemState)
      .method("OnChangeColorTrue", &Props_button::OnChangeColorTrue)
      .validate([](const Props_button& self, engine::ReadContext& ctx) {
        auto at = [&ctx](const char* field, const std::string& message) {
          engine::ReadContext::Scope s(ctx, field);
          ctx.error(message);
        };
        if (self.pe.empty() || !self.pe[0]) at("pe", "pe[0], the current picture, is not set");
        if (!self.PropsXX) at("PropsXX", "PropsXX names no image: the close-up would show nothing");
        if (!self.Props) at("Props", "Props names no node: the item has no bar to go to");
        if (!self.itm) {
          at("itm", "itm names no node: the item cannot be selected");
        } else if (!self.itm->get<engine::Button>()) {
          at("itm", "the selection frame " + self.itm->path() + " has no button element");
        }
        if (self.savenu < 0) at("savenu", "savenu is negative: item indices start at 0");
        const bool needs_secondary = self.prop || self.Getit || self.use;
        const std::size_t wanted = needs_secondary ? 2 : 1;
        if (self.fe.size() < wanted) {
          at("fe", std::string("fe needs ") + (needs_secondary ? "two targets (prop, Getit or use is set)"
                                                              : "a primary target") +
                       ", it has " + std::to_string(self.fe.size()));
        }
        for (std::size_t k = 0; k < self.fe.size() && k < 2; ++k) {
          engine::Node* target = self.fe[k].get();
          if (target && !target->get<engine::Button>()) {
            at("fe", "use target " + target->path() + " has no button element");
          } else if (!target && k < wanted) {
            at("fe", "fe[" + std::to_string(k) + "] names no node");
          }
        }
        if (engine::Node* own = self.node()) {
          if (!own->get<engine::Image>()) ctx.error("the item's node has no image element");
          if (!own->get<engine::Button>()) ctx.error("the item's node has no button element");
        }
        if (engine::Node* bar = self.Props.get()) {
          for (int k = 0; k < bar->child_count() && k < kBarCapacity; ++k) {
            if (!bar->child(k)->get<engine::Image>()) {
              at("Props", "bar child " + bar->child(k)->path() + " has no image element");
            }
          }
        }
      });
}

// ---- small accessors ----

std::shared_ptr<engine::Texture> Props_button::current_picture() const {
  return pe.empty() ? nullptr : pe[0];
}

void Props_button::set_current_picture(std::shared_ptr<engine::Texture> picture) {
  if (pe.empty()) pe.resize(1);
  pe[0] = std::move(picture);
}

engine::Node* Props_button::primary_target() const { return fe.empty() ? nullptr : fe[0].get(); }

engine::Node* Props_button::secondary_target() const {
  return fe.size() < 2 ? nullptr : fe[1].get();
}

// A broken scene gets one error line per kind of problem, not one per frame.
void Props_button::report_once(Problem problem, const std::string& message) {
  const unsigned bit = 1u << static_cast<unsigned>(problem);
  if (reported_ & bit) return;
  reported_ |= bit;
  engine::log_error(where("Props_button", *this) + ": " + message);
}

engine::Node* Props_button::secondary_or_report() {
  engine::Node* n = secondary_target();
  if (!n) report_once(Problem::kNoSecondary, "fe[1], the secondary target, names no node");
  return n;
}

// ---- engine entry points ----

void Props_button::start() {
  if (engine::Button* frame = button_of(itm.get())) {
    frame->add_listener(this, "Onitm");
  } else {
    report_once(Problem::kNoFrame, "itm, the selection frame, is missing or has no button");
  }
  if (stored_place(savenu) != 0) return;
  if (engine::Button* own = button_of(node())) {
    own->add_listener(this, "OnProps");
  } else {
    report_once(Problem::kNoOwnButton, "the item's node has no button element");
  }
}

void Props_button::update() {
  sync_used_mark();
  engine::Node* frame = itm.get();
  if (!frame || !node()) return;  // start() has said so
  if (!engine::approx_equal(frame->world_position(), node()->world_position())) {
    if (!itme) {
      if (engine::Node* p = primary_target()) p->set_active(false);
    }
    if (prop) {
      if (engine::Node* s = secondary_or_report()) s->set_active(false);
    }
  }
  if (!frame->active_self() && Getit) {
    if (engine::Node* s = secondary_or_report()) s->set_active(false);
  }
}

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
    if (first_pick_up) note_bar_order(*bar);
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

// The bar's layout follows the order of its children, which a relaunch builds
// anew from the records: the item remembers that it came after every item in
// the bar now, so the restore can lay them out as the player collected them.
void Props_button::note_bar_order(const engine::Node& bar) {
  engine::Prefs& prefs = engine::Engine::current().prefs();
  int last = 0;
  for (const auto& child : bar.children()) {
    const Props_button* other = child->get<Props_button>();
    if (!other || other == this) continue;
    last = std::max(last, read_item_records(prefs, other->savenu).bar_order.value_or(0));
  }
  ItemRecords order;
  order.bar_order = last + 1;
  write_item_records(prefs, savenu, order);
}

// With a 16th child in the bar, the first used item among the first 15 leaves
// for the holder; a full bar of unused items stays as it is.
void Props_button::evict_one_used() {
  engine::Node* bar = Props.get();
  if (bar->child_count() <= kBarCapacity) return;
  for (int k = 0; k < kBarCapacity; ++k) {
    engine::Node* child = bar->child(k);
    const engine::Image* image = child->get<engine::Image>();
    if (!image) {
      report_once(Problem::kBarChildWithoutImage,
                  "bar child " + child->path() + " has no image element; it is never evicted");
      continue;
    }
    if (engine::approx_equal(image->color, engine::Color::white())) continue;
    if (engine::Node* holder = sx.get()) {
      child->set_parent(holder, /*keep_world=*/false);
    } else {
      report_once(Problem::kNoHolder, "sx names no node: the used item stays in the bar");
    }
    return;
  }
}

// ---- the used item ----

bool Props_button::used_up() const {
  const engine::Image* image = node() ? node()->get<engine::Image>() : nullptr;
  return image && engine::approx_equal(image->color, kUsedTint);
}

// The mark is a child of the item, so it goes wherever the bar's layout puts the
// item, and it takes no press of its own: the item's button under it does. The
// bar lies outside the saved tree, so the mark is never part of a snapshot.
void Props_button::sync_used_mark() {
  engine::Node* self = node();
  if (!self) return;
  engine::Node* mark = used_mark_node_.get();
  const bool shown = used_mark && self->parent() && self->parent() == Props.get() && used_up();
  if (!shown) {
    if (mark) mark->set_active(false);
    return;
  }
  if (!mark) {
    auto made = engine::Node::create(kUsedMarkName);
    made->add<engine::Image>()->texture = used_mark;
    mark = self->add_child(std::move(made));
    used_mark_node_.reset(mark);
  }
  mark->size = self->size;
  mark->set_active(true);
}

namespace {
// Each show of the shared sign has a number; only the routine of the latest
// show takes it down, so a second press keeps it up for its whole moment.
std::uint64_t used_sign_shows = 0;
}  // namespace

engine::Routine Props_button::show_used_sign() {
  const std::uint64_t show = ++used_sign_shows;
  if (engine::Node* sign = used_sign.get()) sign->set_active(true);
  co_await engine::WaitSeconds{kUsedSignSeconds};
  if (show != used_sign_shows) co_return;
  if (engine::Node* sign = used_sign.get()) sign->set_active(false);
}

// ---- selection and close-up ----

void Props_button::OnProps_y() {
  engine::Node* self = node();
  engine::Node* frame = itm.get();
  if (!self) return;
  // A used item is still selected (a grey item can be used again), and says
  // that its uses are spent.
  if (used_sign && used_up()) {
    stop_all_routines();
    start_routine(show_used_sign());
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
