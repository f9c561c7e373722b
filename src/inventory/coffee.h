// The coffee-making contraption: two watchers and five press handlers that keep
// all of their state in the active flags of scene nodes. Needs Props_button.
#pragma once

#include <memory>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace game {

// Shows `myobj` while `obj` shows `t`, and `coffe` while the item `Props14` is
// selected showing `textre`.
class onCOffe : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> obj;             // a node with an image element
  std::shared_ptr<engine::Texture> t;
  engine::Ref<engine::Node> myobj;
  engine::Ref<engine::Node> itm;             // the selection frame
  engine::Ref<engine::Node> Props14;         // an inventory item, recognised by name
  std::shared_ptr<engine::Texture> textre;
  engine::Ref<engine::Node> coffe;

  static void describe(engine::ClassBuilder<onCOffe>& b);
  void update() override;

 private:
  bool reported_ = false;
};

// Keeps the cup and water pictures in line with the two sign nodes.
class CupWaterChange : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> SignObj;  // while shown, nothing changes
  engine::Ref<engine::Node> watersign;
  engine::Ref<engine::Node> cupsign;
  engine::Ref<engine::Node> water;
  engine::Ref<engine::Node> cup;
  engine::Ref<engine::Node> waterandcup;
  engine::Ref<engine::Node> coffesuccess;

  static void describe(engine::ClassBuilder<CupWaterChange>& b);
  void update() override;

 private:
  bool reported_ = false;
};

// Lifts or puts back the coffee lid; the item's primary target follows.
class LidChange : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> Coffe;
  engine::Ref<engine::Node> buttonCoffeitem;  // an inventory item
  engine::Ref<engine::Node> buttonwater;

  static void describe(engine::ClassBuilder<LidChange>& b);
  void ChangeCoffeLid();
};

// Lifts or puts back the water lid; the item's primary target follows.
class WaterLidChange : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> coffebutton;
  engine::Ref<engine::Node> WaterLid;
  engine::Ref<engine::Node> WaterItem;  // an inventory item

  static void describe(engine::ClassBuilder<WaterLidChange>& b);
  void OnWaterLidChange();
};

// Puts the cup down, full or empty depending on the water.
class JugeCup : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> Water;
  engine::Ref<engine::Node> CupTrue;
  engine::Ref<engine::Node> Onwater;
  engine::Ref<engine::Node> Nowater;

  static void describe(engine::ClassBuilder<JugeCup>& b);
  void OnCup();
};

// Swaps the cup for its changed state, once.
class changeCupState : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> cupstate;
  engine::Ref<engine::Node> changecupstate;

  static void describe(engine::ClassBuilder<changeCupState>& b);
  void mychange();
};

// Finishes the coffee once all three ingredients are in.
class CoffeSuccessButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> obj1;
  engine::Ref<engine::Node> obj2;
  engine::Ref<engine::Node> obj3;
  engine::Ref<engine::Node> trueOBj;
  engine::Ref<engine::Node> buttonOBJ;
  engine::Ref<engine::Node> coffesuccess;

  static void describe(engine::ClassBuilder<CoffeSuccessButton>& b);
  void OnClick();
};

}  // namespace game
