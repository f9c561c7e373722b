// The coffee contraption's onCOffe. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/onCOffe.h"

#include <utility>

#include "engine/elements.h"
#include "inventory/coffee_support.h"

namespace game {

namespace {

// Every one must name a node.
constexpr NodeField<onCOffe> kNodes[] = {
    {"obj", &onCOffe::obj},
    {"myobj", &onCOffe::myobj},
    {"itm", &onCOffe::itm},
    {"Props14", &onCOffe::Props14},
    {"coffe", &onCOffe::coffe},
};

}  // namespace

void onCOffe::describe(engine::ClassBuilder<onCOffe>& b) {
  b.field("obj", &onCOffe::obj)
      .note("a node with an image element")
      .field("t", &onCOffe::t)
      .note("the picture `obj` must show for `myobj` to be shown")
      .field("myobj", &onCOffe::myobj)
      .note("shown while `obj` is shown with the picture `t`, hidden while it shows another")
      .field("itm", &onCOffe::itm)
      .note("the selection frame")
      .field("Props14", &onCOffe::Props14)
      .note("an inventory item, recognised by name")
      .field("textre", &onCOffe::textre)
      .note("the picture `Props14` must show for `coffe` to be shown")
      .field("coffe", &onCOffe::coffe)
      .note("shown, every frame, exactly while `Props14` is selected (the frame on it and shown) showing `textre`")
      .validate([](const onCOffe& self, engine::ReadContext& ctx) {
        require_nodes(self, ctx, kNodes);
        // An empty field is passed over here, since there is no node whose image could be looked
        // up.
        for (auto [name, n] : {std::pair{"obj", &self.obj}, std::pair{"Props14", &self.Props14}}) {
          if (*n && !(*n)->get<engine::Image>()) ctx.error_at(name, (*n)->path() + " has no image element");
        }
      });
}

void onCOffe::update() {
  // The lines below dereference `obj`, `itm` and `Props14` with no test of their own, so these
  // fields have to stay in kNodes.
  if (!nodes_present(*this, "onCOffe", kNodes, &reported_)) return;
  const engine::Image* shown = obj->get<engine::Image>();
  // Textures are compared as objects, not by name. When the condition fails, for instance because
  // `obj` has no texture, `myobj` keeps the state it had.
  if (on(obj) && shown && shown->texture) set(myobj, shown->texture == t);

  // The frame's parent is the selected item; the item is known by its name.
  const engine::Node* selected = itm->parent();
  const engine::Image* item_image = Props14->get<engine::Image>();
  // The frame stays a child of the last selected item after Onitm hides it, so the parent alone
  // proves no selection and on(itm) is needed too. A frame without a parent gives false, which
  // turns `coffe` off.
  const bool coffee_ready = selected && selected->name() == Props14->name() && on(itm) &&
                            item_image && item_image->texture == textre;
  set(coffe, coffee_ready);
}

}  // namespace game
