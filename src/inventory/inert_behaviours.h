// Two behaviours the scenes carry that do nothing at all: content2Back and mypass.
// They exist so scene files that name them load. Needs the registry.
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class content2Back : public engine::Behaviour {
 public:
  static void describe(engine::ClassBuilder<content2Back>&) {}
};

class mypass : public engine::Behaviour {
 public:
  static void describe(engine::ClassBuilder<mypass>&) {}
};

}  // namespace game
