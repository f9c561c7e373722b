// A door that opens with a delay: 0.6 s after it is triggered the door sound, 0.2 s
// later its nodes take their opened states; a resume applies them again. Needs Volume.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class se_door : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> open;  // the door's nodes: none, or three
  std::vector<bool> op;                         // entry k: the opened state of open[k]

  static void describe(engine::ClassBuilder<se_door>& b);

  // Starts another opening; openings already under way go on.
  void OnOpen();
  // Back from the background: the opened states again, without a sound.
  void on_app_pause(bool paused) override;

 private:
  engine::Routine sound_delay();
  // Sets every entry of `open` to its state in `op`.
  void apply_open_states();
};

}  // namespace game
