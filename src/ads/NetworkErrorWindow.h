// The no-connection window: its children are signal bars lit one after another every
// half second of real time, then all dark again. Needs the engine's routines.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class NetworkErrorWindow : public engine::Behaviour {
 public:
  // The bars: rebuilt from the node's direct children each time it is enabled.
  std::vector<engine::Ref<engine::Node>> signal;

  static void describe(engine::ClassBuilder<NetworkErrorWindow>& b);

  void on_enable() override;
  void on_disable() override;

 private:
  void CloseSignal();
  engine::Routine UpdateSignal();

  engine::RoutineId running_ = 0;  // the UpdateSignal now running
};

}  // namespace game
