// "Loading" with a growing row of dots, one change every 0.5 s of real time, so it
// moves while game time stands still. Needs the engine's text element and routines.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class LoadingText : public engine::Behaviour {
 public:
  static void describe(engine::ClassBuilder<LoadingText>& b);

  // Restarts from the scene's word ("Loading" in the language spoken).
  void on_enable() override;
  // Stops the dots; the string keeps its last value.
  void on_disable() override;

 private:
  // One step: 0.5 s of real time, one more dot (or back to none), then the next step.
  engine::Routine UpdateText();

  engine::Ref<engine::Text> text;
  engine::RoutineId running_ = 0;
  std::string base_;  // the text the scene gave, before any dot
};

}  // namespace game
