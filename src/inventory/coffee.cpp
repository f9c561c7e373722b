// The coffee contraption's watchers and press handlers. Every field must name a
// node; a handler whose scene data is incomplete does nothing and says so once.
#include "inventory/coffee.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/elements.h"
#include "engine/log.h"
#include "inventory/Props_button.h"
#include "inventory/node_lists.h"

namespace game {

namespace {

// Pairs a field's name with a pointer to that member, so one list serves both to read the field
// from an object and to name it in an error message.
template <class T>
using NodeField = std::pair<const char*, engine::Ref<engine::Node> T::*>;

// check-scene: every listed node field must be set.
template <class T>
void require_nodes(const T& self, engine::ReadContext& ctx, std::initializer_list<NodeField<T>> fields) {
  // Each unset field gets an error of its own, unlike nodes_present, which gathers them into one
  // line.
  for (const auto& [name, member] : fields) {
    if (!(self.*member)) {
      engine::ReadContext::Scope s(ctx, name);
      ctx.error(std::string(name) + " names no node");
    }
  }
}

// Run time: true when every listed field names a live node; otherwise one error
// line naming the missing ones (only the first time when `once` is given).
template <class T>
bool nodes_present(const T& self, const char* class_name, std::initializer_list<NodeField<T>> fields,
                   bool* once = nullptr) {
  // All names are gathered before anything is logged. With obj and itm unset, the text becomes
  // "obj, itm".
  std::string missing;
  for (const auto& [name, member] : fields) {
    if (!(self.*member)) missing += std::string(missing.empty() ? "" : ", ") + name;
  }
  if (missing.empty()) return true;
  // The update() methods pass their reported_ flag, as they would otherwise log the same line on
  // every run. The press handlers pass nothing and log at each failed press. The flag is never
  // cleared here, so a later, different gap in the same object stays unlogged, though the result
  // is still false.
  if (!once || !*once) {
    engine::log_error(where(class_name, self) + ": " + missing + " names no node; nothing changes");
    if (once) *once = true;
  }
  return false;
}

// Neither set nor on tests the reference before following it. Call them only after nodes_present
// has returned true for a list that contains the field.
void set(const engine::Ref<engine::Node>& node, bool active) { node->set_active(active); }
bool on(const engine::Ref<engine::Node>& node) { return node->active_self(); }

// The node must already be known to be present, since it is followed unchecked. A null result has
// been logged here, and the caller has to return before it changes anything.
Props_button* item_or_report(const engine::Ref<engine::Node>& node, const engine::Behaviour& owner,
                             const char* class_name, const char* field) {
  Props_button* item = node->get<Props_button>();
  if (!item) {
    engine::log_error(where(class_name, owner) + ": " + field + " (" + node->path() +
                      ") carries no Props_button; nothing changes");
  }
  return item;
}

// An unset reference is passed over, because require_nodes has already reported it; only a node
// without the component is an error here.
void require_item(const engine::Ref<engine::Node>& node, const char* field, engine::ReadContext& ctx) {
  if (node && !node->get<Props_button>()) {
    engine::ReadContext::Scope s(ctx, field);
    ctx.error(node->path() + " carries no Props_button");
  }
}

}  // namespace

// ---- onCOffe ----

void onCOffe::describe(engine::ClassBuilder<onCOffe>& b) {
  b.field("obj", &onCOffe::obj)
      .field("t", &onCOffe::t)
      .field("myobj", &onCOffe::myobj)
      .field("itm", &onCOffe::itm)
      .field("Props14", &onCOffe::Props14)
      .field("textre", &onCOffe::textre)
      .field("coffe", &onCOffe::coffe)
      .validate([](const onCOffe& self, engine::ReadContext& ctx) {
        // The fields t and textre are left out on purpose of this list: they are pictures that
        // update() compares with, not nodes it switches.
        require_nodes<onCOffe>(self, ctx,
                               {{"obj", &onCOffe::obj}, {"myobj", &onCOffe::myobj},
                                {"itm", &onCOffe::itm}, {"Props14", &onCOffe::Props14},
                                {"coffe", &onCOffe::coffe}});
        // These two nodes are the ones whose image update() reads. The pairs hold pointers to the
        // references, and an unset one is skipped because the list above has covered it.
        for (auto [name, n] : {std::pair{"obj", &self.obj}, std::pair{"Props14", &self.Props14}}) {
          if (*n && !(*n)->get<engine::Image>()) {
            engine::ReadContext::Scope s(ctx, name);
            ctx.error((*n)->path() + " has no image element");
          }
        }
      });
}

// Works out two flags from scratch on each run: myobj from the picture on obj, and coffe from the
// selected item. No earlier result is stored apart from the flags of the nodes themselves.
void onCOffe::update() {
  if (!nodes_present<onCOffe>(*this, "onCOffe",
                              {{"obj", &onCOffe::obj}, {"myobj", &onCOffe::myobj},
                               {"itm", &onCOffe::itm}, {"Props14", &onCOffe::Props14},
                               {"coffe", &onCOffe::coffe}},
                              &reported_)) {
    return;
  }
  const engine::Image* shown = obj->get<engine::Image>();
  // While obj is off or has no picture, myobj keeps its last state. Otherwise it is on exactly
  // when the picture is t, and any other picture turns it off.
  if (on(obj) && shown && shown->texture) set(myobj, shown->texture == t);

  // The frame's parent is the selected item; the item is known by its name.
  const engine::Node* selected = itm->parent();
  const engine::Image* item_image = Props14->get<engine::Image>();
  // A hidden frame can still have a parent, so the frame's own flag is tested as well. All
  // conditions must hold together: the right item selected but with a picture other than textre
  // gives false. Unlike myobj, coffe is written on every run, so it goes off again as soon as one
  // condition fails.
  const bool coffee_ready = selected && selected->name() == Props14->name() && on(itm) &&
                            item_image && item_image->texture == textre;
  set(coffe, coffee_ready);
}

// ---- CupWaterChange ----

void CupWaterChange::describe(engine::ClassBuilder<CupWaterChange>& b) {
  b.field("SignObj", &CupWaterChange::SignObj)
      .field("watersign", &CupWaterChange::watersign)
      .field("cupsign", &CupWaterChange::cupsign)
      .field("water", &CupWaterChange::water)
      .field("cup", &CupWaterChange::cup)
      .field("waterandcup", &CupWaterChange::waterandcup)
      .field("coffesuccess", &CupWaterChange::coffesuccess)
      .validate([](const CupWaterChange& self, engine::ReadContext& ctx) {
        // The same fields are listed again in update(). A field that update() follows has to be in
        // both lists: this one reports it during the scene check, the other keeps update() from
        // following an empty reference.
        require_nodes<CupWaterChange>(
            self, ctx,
            {{"SignObj", &CupWaterChange::SignObj}, {"watersign", &CupWaterChange::watersign},
             {"cupsign", &CupWaterChange::cupsign}, {"water", &CupWaterChange::water},
             {"cup", &CupWaterChange::cup}, {"waterandcup", &CupWaterChange::waterandcup},
             {"coffesuccess", &CupWaterChange::coffesuccess}});
      });
}

// Turns the two signs, cupsign and watersign, into what is visible. One sign alone shows its own
// node and hides the other's; both together are decided by coffesuccess. With neither on, no
// branch applies and the nodes stay as they were.
void CupWaterChange::update() {
  if (!nodes_present<CupWaterChange>(
          *this, "CupWaterChange",
          {{"SignObj", &CupWaterChange::SignObj}, {"watersign", &CupWaterChange::watersign},
           {"cupsign", &CupWaterChange::cupsign}, {"water", &CupWaterChange::water},
           {"cup", &CupWaterChange::cup}, {"waterandcup", &CupWaterChange::waterandcup},
           {"coffesuccess", &CupWaterChange::coffesuccess}},
          &reported_)) {
    return;
  }
  // While SignObj is on, everything below is suspended and the nodes keep their state.
  if (on(SignObj)) return;
  // Both signs are copied before any node is switched, so all the branches below decide on the
  // same pair of values.
  const bool has_cup = on(cupsign);
  const bool has_water = on(watersign);
  // Example: cupsign on and watersign off shows cup and hides water. The combined node waterandcup
  // is not touched by this branch or the next.
  if (has_cup && !has_water) {
    set(cup, true);
    set(water, false);
  }
  if (!has_cup && has_water) {
    set(cup, false);
    set(water, true);
  }
  // Both signs on and no success yet: the combined node appears, while cup and water keep whatever
  // state an earlier run gave them.
  if (!on(coffesuccess) && has_cup && has_water) {
    set(waterandcup, true);
    // Leaving here keeps the success branch out of this run; it is considered on a later run, once
    // coffesuccess is on.
    return;
  }
  // After success the combined node gives way to cup alone, and water is hidden too.
  if (on(coffesuccess) && has_cup && has_water) {
    set(cup, true);
    set(waterandcup, false);
    set(water, false);
  }
}

// ---- LidChange ----

void LidChange::describe(engine::ClassBuilder<LidChange>& b) {
  b.field("Coffe", &LidChange::Coffe)
      .field("buttonCoffeitem", &LidChange::buttonCoffeitem)
      .field("buttonwater", &LidChange::buttonwater)
      .method("ChangeCoffeLid", &LidChange::ChangeCoffeLid)
      .validate([](const LidChange& self, engine::ReadContext& ctx) {
        require_nodes<LidChange>(self, ctx,
                                 {{"Coffe", &LidChange::Coffe},
                                  {"buttonCoffeitem", &LidChange::buttonCoffeitem},
                                  {"buttonwater", &LidChange::buttonwater}});
        // Being set is not enough for this field: ChangeCoffeLid writes a flag on the node's
        // Props_button, so the component must be there as well.
        require_item(self.buttonCoffeitem, "buttonCoffeitem", ctx);
      });
}

// A toggle that takes its state from the Coffe node itself. If Coffe is on, the press turns it
// off, turns buttonwater on and sets itme to true; the next press reverses all three.
void LidChange::ChangeCoffeLid() {
  if (!nodes_present<LidChange>(*this, "LidChange",
                                {{"Coffe", &LidChange::Coffe},
                                 {"buttonCoffeitem", &LidChange::buttonCoffeitem},
                                 {"buttonwater", &LidChange::buttonwater}})) {
    return;
  }
  // The item is looked up before the first change, so a failed lookup leaves the lid, the button
  // and the item's flag as they were, still in step with each other.
  Props_button* item = item_or_report(buttonCoffeitem, *this, "LidChange", "buttonCoffeitem");
  if (!item) return;
  // The lid and its button always end in opposite states; with the lid off, the
  // item's primary target is left to the scene.
  const bool lid_off = on(Coffe);
  set(Coffe, !lid_off);
  set(buttonwater, lid_off);
  // The item's Onitm leaves its primary target alone while itme is true. Writing the flag on each
  // press keeps it matched to the lid, even if ChangeItemState has cleared it in between.
  item->itme = lid_off;
}

// ---- WaterLidChange ----

void WaterLidChange::describe(engine::ClassBuilder<WaterLidChange>& b) {
  b.field("coffebutton", &WaterLidChange::coffebutton)
      .field("WaterLid", &WaterLidChange::WaterLid)
      .field("WaterItem", &WaterLidChange::WaterItem)
      .method("OnWaterLidChange", &WaterLidChange::OnWaterLidChange)
      .validate([](const WaterLidChange& self, engine::ReadContext& ctx) {
        require_nodes<WaterLidChange>(self, ctx,
                                      {{"coffebutton", &WaterLidChange::coffebutton},
                                       {"WaterLid", &WaterLidChange::WaterLid},
                                       {"WaterItem", &WaterLidChange::WaterItem}});
        require_item(self.WaterItem, "WaterItem", ctx);
      });
}

// The same toggle as ChangeCoffeLid on another lid, button and item. With WaterLid off, a press
// turns it on, turns coffebutton off and sets the item's itme to false.
void WaterLidChange::OnWaterLidChange() {
  if (!nodes_present<WaterLidChange>(*this, "WaterLidChange",
                                     {{"coffebutton", &WaterLidChange::coffebutton},
                                      {"WaterLid", &WaterLidChange::WaterLid},
                                      {"WaterItem", &WaterLidChange::WaterItem}})) {
    return;
  }
  Props_button* item = item_or_report(WaterItem, *this, "WaterLidChange", "WaterItem");
  if (!item) return;
  // This is the state the press will produce, not the present one: a lid that is on now is about
  // to come off. It has to be read before WaterLid is switched, because the button and the item's
  // flag both follow from it.
  const bool lid_off = on(WaterLid);
  set(WaterLid, !lid_off);
  set(coffebutton, lid_off);
  // Last of the three writes that belong together; a return between them would leave the item out
  // of step with the lid.
  item->itme = lid_off;
}

// ---- JugeCup ----

void JugeCup::describe(engine::ClassBuilder<JugeCup>& b) {
  b.field("Water", &JugeCup::Water)
      .field("CupTrue", &JugeCup::CupTrue)
      .field("Onwater", &JugeCup::Onwater)
      .field("Nowater", &JugeCup::Nowater)
      .method("OnCup", &JugeCup::OnCup)
      .validate([](const JugeCup& self, engine::ReadContext& ctx) {
        require_nodes<JugeCup>(self, ctx,
                               {{"Water", &JugeCup::Water}, {"CupTrue", &JugeCup::CupTrue},
                                {"Onwater", &JugeCup::Onwater}, {"Nowater", &JugeCup::Nowater}});
      });
}

// Water selects which node is shown: Onwater when it is on, Nowater when it is off. CupTrue is
// shown in both cases. This handler only turns nodes on; hiding them again is left to the rest of
// the scene.
void JugeCup::OnCup() {
  if (!nodes_present<JugeCup>(*this, "JugeCup",
                              {{"Water", &JugeCup::Water}, {"CupTrue", &JugeCup::CupTrue},
                               {"Onwater", &JugeCup::Onwater}, {"Nowater", &JugeCup::Nowater}})) {
    return;
  }
  set(on(Water) ? Onwater : Nowater, true);
  set(CupTrue, true);
}

// ---- changeCupState ----

void changeCupState::describe(engine::ClassBuilder<changeCupState>& b) {
  b.field("cupstate", &changeCupState::cupstate)
      .field("changecupstate", &changeCupState::changecupstate)
      .method("mychange", &changeCupState::mychange)
      .validate([](const changeCupState& self, engine::ReadContext& ctx) {
        require_nodes<changeCupState>(self, ctx,
                                      {{"cupstate", &changeCupState::cupstate},
                                       {"changecupstate", &changeCupState::changecupstate}});
      });
}

// The cupstate node doubles as the record of whether the swap is still due, so no extra flag is
// kept.
void changeCupState::mychange() {
  if (!nodes_present<changeCupState>(*this, "changeCupState",
                                     {{"cupstate", &changeCupState::cupstate},
                                      {"changecupstate", &changeCupState::changecupstate}})) {
    return;
  }
  // After a swap cupstate is off, so a second press ends here and changes nothing. Turning
  // cupstate on again would allow another swap.
  if (!on(cupstate)) return;
  set(cupstate, false);
  set(changecupstate, true);
}

// ---- CoffeSuccessButton ----

void CoffeSuccessButton::describe(engine::ClassBuilder<CoffeSuccessButton>& b) {
  b.field("obj1", &CoffeSuccessButton::obj1)
      .field("obj2", &CoffeSuccessButton::obj2)
      .field("obj3", &CoffeSuccessButton::obj3)
      .field("trueOBj", &CoffeSuccessButton::trueOBj)
      .field("buttonOBJ", &CoffeSuccessButton::buttonOBJ)
      .field("coffesuccess", &CoffeSuccessButton::coffesuccess)
      .method("OnClick", &CoffeSuccessButton::OnClick)
      .validate([](const CoffeSuccessButton& self, engine::ReadContext& ctx) {
        require_nodes<CoffeSuccessButton>(
            self, ctx,
            {{"obj1", &CoffeSuccessButton::obj1}, {"obj2", &CoffeSuccessButton::obj2},
             {"obj3", &CoffeSuccessButton::obj3}, {"trueOBj", &CoffeSuccessButton::trueOBj},
             {"buttonOBJ", &CoffeSuccessButton::buttonOBJ},
             {"coffesuccess", &CoffeSuccessButton::coffesuccess}});
      });
}

// Completes the step only when obj1, obj2 and obj3 are all on. It then shows trueOBj, hides
// buttonOBJ and turns on coffesuccess.
void CoffeSuccessButton::OnClick() {
  if (!nodes_present<CoffeSuccessButton>(
          *this, "CoffeSuccessButton",
          {{"obj1", &CoffeSuccessButton::obj1}, {"obj2", &CoffeSuccessButton::obj2},
           {"obj3", &CoffeSuccessButton::obj3}, {"trueOBj", &CoffeSuccessButton::trueOBj},
           {"buttonOBJ", &CoffeSuccessButton::buttonOBJ},
           {"coffesuccess", &CoffeSuccessButton::coffesuccess}})) {
    return;
  }
  // An early press is ordinary play rather than broken scene data, so it returns without a log
  // line. With obj1 and obj2 on but obj3 off, nothing changes and the player can press again
  // later.
  if (!(on(obj1) && on(obj2) && on(obj3))) return;
  set(trueOBj, true);
  set(buttonOBJ, false);
  set(coffesuccess, true);
}

}  // namespace game
