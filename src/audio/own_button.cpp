/*
 * Connects a behaviour's operation, given by name, to the button on the behaviour's own node, so
 * pressing it runs that operation.
 */
#include "audio/own_button.h"

#include "engine/log.h"

namespace game {

void hook_own_button(engine::Behaviour& self, const std::string& class_name, const std::string& operation) {
  if (engine::Button* button = self.node()->get<engine::Button>()) {
    button->add_listener(&self, operation);
  } else {
    engine::log_error(class_name + " on " + self.node()->path() + ": no button element");
  }
}

}  // namespace game
