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

}  // namespace

void CoffeSuccessButton::describe(engine::ClassBuilder<CoffeSuccessButton>& b) {
  node_fields(b, kNodes).method("OnClick", &CoffeSuccessButton::OnClick);
}

void CoffeSuccessButton::OnClick() {
  if (!nodes_present(*this, "CoffeSuccessButton", kNodes)) return;
  if (!(on(obj1) && on(obj2) && on(obj3))) return;
  set(trueOBj, true);
  set(buttonOBJ, false);
  set(coffesuccess, true);
}

}  // namespace game
