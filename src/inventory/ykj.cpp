// The assembly controller's recipe evaluation and the "Props_fj" rule.
// Needs the engine's elements, prefs and log, and the inventory item.
#include "inventory/ykj.h"

#include <string>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "inventory/Props_button.h"
#include "inventory/node_lists.h"
#include "persistence/PrefKeys.h"

namespace game {

namespace {

// Null covers both a missing node and a node without the component, so evaluate can look
// everything up first and test afterwards.
Props_button* item_of(engine::Node* node) { return node ? node->get<Props_button>() : nullptr; }

engine::Image* image_of(engine::Node* node) { return node ? node->get<engine::Image>() : nullptr; }

// The frame lies on a part when their world positions are the same point.
bool lies_on(const engine::Node& frame, const engine::Node& part) {
  // Props_button::OnProps_y makes the frame a child of the item at local position zero, which is
  // what brings the two points together.
  return engine::approx_equal(frame.world_position(), part.world_position());
}

}  // namespace

void ykj::describe(engine::ClassBuilder<ykj>& b) {
  b.field("itm", &ykj::itm)
      .note("the selection frame")
      .field("de", &ykj::de)
      .note("the recipes, in evaluation order")
      .method("OnAssemble", &ykj::OnAssemble)
      .note("opens every recipe when the store keeps a \"Props_fj\" of 1 or more, as the start does")
      .validate([](const ykj& self, engine::ReadContext& ctx) {
        if (self.node() && !self.node()->get<engine::Image>()) {
          ctx.error("the node has no image element to watch");
        }
        if (!self.itm) ctx.error_at("itm", "itm names no node: no recipe could see the selection");
        // The scopes nest as list, index and field, so a missing button in the second recipe is
        // reported under de, 1, ps.
        engine::ReadContext::Scope s_de(ctx, "de");
        for (std::size_t k = 0; k < self.de.size(); ++k) {
          const Deformation& d = self.de[k];
          engine::ReadContext::Scope s(ctx, std::to_string(k));
          auto at = [&ctx](const char* field, const std::string& message) {
            engine::ReadContext::Scope f(ctx, field);
            ctx.error(message);
          };
          if (!d.ps) {
            at("ps", "ps names no node: the recipe has no assemble button");
          } else if (!d.ps->get<engine::Button>()) {
            at("ps", "assemble button " + d.ps->path() + " has no button element");
          }
          for (auto [name, part] : {std::pair{"prop1", &d.prop1}, std::pair{"prop2", &d.prop2}}) {
            if (!*part) {
              at(name, std::string(name) + " names no node");
            } else if (!(*part)->get<Props_button>() || !(*part)->get<engine::Image>()) {
              at(name, (*part)->path() + " is not an inventory item with an image");
            }
          }
          // Both unset is fine for a tracking recipe: the first step fills them.
          const bool filled_later = d.pa && !d.ma1 && !d.ma2;
          // A tracking recipe with just one picture set does not count as filled later: evaluate
          // tracks only while `ma1` equals `ma2`, so the other picture would stay unset.
          if (!filled_later) {
            if (!d.ma1) at("ma1", "ma1, the first part's picture, is not set");
            if (!d.ma2) at("ma2", "ma2, the second part's picture, is not set");
          }
        }
      });
}

void ykj::start() { apply_props_fj(); }

void ykj::OnAssemble() { apply_props_fj(); }

void ykj::apply_props_fj() {
  if (engine::Engine::current().prefs().get_int(pref_keys::Props_fj()) < 1) return;
  // Clearing the flag is what opens a recipe, as evaluate returns at once while `Assemble` is set.
  for (Deformation& d : de) d.Assemble = false;
}

void ykj::report_once(std::size_t index, const std::string& message) {
  // Sized here because `de` is filled from the scene. The flags are not cleared again, so a recipe
  // logs its first problem only, even if a different one follows.
  if (reported_.size() < de.size()) reported_.resize(de.size(), false);
  if (reported_[index]) return;
  reported_[index] = true;
  engine::log_error(where("ykj", *this) + ": de[" + std::to_string(index) + "]: " + message);
}

void ykj::fixed_update() {
  const engine::Image* watched = image_of(node());
  if (!watched || !watched->texture) {
    // Nothing to compare against: leave every button as it is.
    if (!reported_watched_) {
      reported_watched_ = true;
      engine::log_error(where("ykj", *this) + ": the watched image has no texture; recipes wait");
    }
    return;
  }
  // Rearms the error line, so a texture that is lost again later is logged again.
  reported_watched_ = false;
  // Order matters when recipes share an assemble button: each one evaluated to the end overwrites
  // its state, and the last one decides.
  for (std::size_t k = 0; k < de.size(); ++k) evaluate(k, *watched->texture);
}

// Decides one recipe's button in two steps: `show` sets whether it is visible, `works` whether it
// can be pressed. An early return leaves the button as the previous step left it.
void ykj::evaluate(std::size_t index, const engine::Texture& watched) {
  Deformation& d = de[index];
  if (d.Assemble) return;

  engine::Node* ps = d.ps.get();
  engine::Button* ps_button = ps ? ps->get<engine::Button>() : nullptr;
  engine::Node* part1 = d.prop1.get();
  engine::Node* part2 = d.prop2.get();
  Props_button* p1 = item_of(part1);
  Props_button* p2 = item_of(part2);
  engine::Image* image1 = image_of(part1);
  engine::Image* image2 = image_of(part2);
  if (!ps_button) return report_once(index, "ps is missing or has no button element");
  if (!p1 || !p2 || !image1 || !image2) {
    return report_once(index, "prop1 or prop2 is not an inventory item with an image");
  }

  // Tracking: the recipe follows whatever picture the first part shows now.
  if (p1->rep.size() >= 2 && d.ma1 == d.ma2 && d.pa) {
    // Both pictures take the same texture, so the equality test above holds again on the next step
    // and the recipe keeps following the part.
    d.ma1 = p1->current_picture();
    d.ma2 = d.ma1;
  }
  if (!d.ma1 || !d.ma2) return report_once(index, "a part picture (ma1 or ma2) is not set");

  const engine::Node* frame = itm.get();
  const bool frame_shown = frame && frame->active_self();
  bool show = false;
  // The selected part must show its own picture while the watched image shows the other part's:
  // with the frame on the first part, that is `ma1` on the item and `ma2` in the watched image.
  // `driver1` remembers the picture that matched.
  if (frame_shown && lies_on(*frame, *part1)) {
    if (watched.name == d.ma2->name && p1->current_picture() == d.ma1) {
      show = true;
      d.driver1 = d.ma2;
    }
  } else if (frame_shown && lies_on(*frame, *part2)) {
    if (watched.name == d.ma1->name && p2->current_picture() == d.ma2) {
      show = true;
      d.driver1 = d.ma1;
    }
  }
  if (engine::approx_equal(image1->color, kUsedTint) ||
      engine::approx_equal(image2->color, kUsedTint)) {
    show = false;
  }
  // Comes after the tint test and so overrides it: a recipe naming one node for both parts needs
  // neither the frame nor an untinted item.
  if (part1 == part2 && watched.name == d.ma1->name) {
    show = true;
    d.driver1 = d.ma1;
  }
  // Has the last word on visibility, but only for recipes with two different pictures.
  if (p2->button && d.ma1 != d.ma2) show = false;
  ps->set_active(show);

  // `driver1` may date from an earlier step, so it is compared with the watched texture again,
  // this time as an object and not by name. The button is also disabled while the first part shows
  // `driver2`.
  const bool works = d.driver1.get() == &watched && p1->current_picture() != d.driver2;
  ps_button->set_enabled(works);
}

}  // namespace game
