// The coffee contraption's CoffeSuccessButton. A handler whose scene data is incomplete does
// nothing and says so.
#include "inventory/CoffeSuccessButton.h"

#include "inventory/coffee_support.h"

namespace game {

namespace {

// Every one must name a node.
constexpr NodeField<CoffeSuccessButton> kNodes[] = {
    {"obj1", &CoffeSuccessButton::obj1},
    {"obj2", &CoffeSuccessButton::obj2},
    {"obj3", &CoffeSuccessButton::obj3},
    {"trueOBj", &CoffeSuccessButton::trueOBj},
    {"buttonOBJ", &CoffeSuccessButton::buttonOBJ},
    {"coffesuccess", &CoffeSuccessButton::coffesuccess},
};
// The class reference's line for each, in the same order.
constexpr const char* kNotes[] = {
    "the first ingredient's sign: the coffee is made only while the three signs are shown",
    "the second ingredient's sign",
    "the third ingredient's sign",
    "shown when the coffee is made",
    "hidden when the coffee is made (the button that makes it)",
    "shown when the coffee is made: the machine's done state, which the cup's pictures follow",
};

}  // namespace

void CoffeSuccessButton::describe(engine::ClassBuilder<CoffeSuccessButton>& b) {
  node_fields(b, kNodes, kNotes).method("OnClick", &CoffeSuccessButton::OnClick).note("makes the coffee when `obj1`, `obj2` and `obj3` are all shown: shows `trueOBj` and `coffesuccess`, hides `buttonOBJ`; otherwise nothing");
}

// A press counts only while obj1, obj2 and obj3 are all active. It then swaps buttonOBJ for
// trueOBj and turns coffesuccess on; nothing in this class turns them back.
void CoffeSuccessButton::OnClick() {
  if (!nodes_present(*this, "CoffeSuccessButton", kNodes)) return;
  // With one of the three inactive the press changes nothing, so it can be repeated later.
  if (!(on(obj1) && on(obj2) && on(obj3))) return;
  set(trueOBj, true);
  set(buttonOBJ, false);
  set(coffesuccess, true);
}

}  // namespace game
