// Pointer input: the queue the back end fills between frames and the engine
// empties at the start of each one.
#include "engine/input.h"

#include <utility>

namespace engine {

std::vector<PointerEvent> Input::take_events() {
  std::vector<PointerEvent> events;
  events.swap(queue_);
  return events;
}

}  // namespace engine
