// The keyboard lock's display.
#include "puzzles/CodeDisplay.h"

#include "engine/elements.h"
#include "puzzles/KeyboardControl.h"

namespace game {

void CodeDisplay::describe(engine::ClassBuilder<CodeDisplay>& b) {
  b.field("keyboard", &CodeDisplay::keyboard)
      .note("carries the KeyboardControl")
      .field("text", &CodeDisplay::text)
      .note("its text element shows the typed digits")
      .field("blank", &CodeDisplay::blank)
      .note("shown while nothing is typed")
      .validate([](const CodeDisplay& self, engine::ReadContext& ctx) {
        // Both references are checked down to the component, since update() needs the lock and the
        // text element together and does nothing if either is missing.
        if (!self.keyboard || !self.keyboard->get<KeyboardControl>()) {
          ctx.error_at("keyboard", "keyboard names no node with a KeyboardControl");
        }
        if (!self.text || !self.text->get<engine::Text>()) {
          ctx.error_at("text", "text names no node with a text element");
        }
      });
}

void CodeDisplay::update() {
  const KeyboardControl* lock = keyboard ? keyboard->get<KeyboardControl>() : nullptr;
  engine::Text* shown = text ? text->get<engine::Text>() : nullptr;
  if (!lock || !shown) return;  // check-scene says so
  // With blank "----", an empty entry shows "----" and a typed "4" shows "4" alone: blank is
  // replaced whole, not filled in.
  const std::string& typed = lock->answer.empty() ? blank : lock->answer;
  // Assigned only on a difference, so frames between key presses leave the element untouched.
  if (shown->text != typed) shown->text = typed;
}

}  // namespace game
