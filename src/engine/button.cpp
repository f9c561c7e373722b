// The button element: its listener lists (scene-defined first, then run-time
// ones in the order added, each click running the lists as they stood when it
// began) and whether the pointer holds it down.
#include "engine/elements.h"

#include <algorithm>

#include "engine/guarded_call.h"
#include "engine/listener_binding.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/scene_tree.h"

namespace engine {

bool Button::add_listener(Object* target, const std::string& method, Value argument) {
  const std::string where = node() ? " on the button of " + node()->path() : std::string();
  if (!target) {
    log_error("add_listener: no target for \"" + method + "\"" + where);
    return false;
  }
  const ClassInfo* info = registry().class_of(*target);
  const MethodInfo* found = info ? info->method(method) : nullptr;
  if (!found) {
    log_error("add_listener: " + (info ? "class " + info->name : std::string("an unregistered class")) +
              " has no operation \"" + method + "\"" + where);
    return false;
  }
  runtime_listeners_.push_back(bind_listener(*target, *found, std::move(argument)));
  return true;
}

void Button::add_listener(std::function<void()> function) {
  if (!function) return;
  runtime_listeners_.emplace_back().function = std::move(function);
}

void Button::remove_listener(Object* target, const std::string& method) {
  if (!target) return;
  std::erase_if(runtime_listeners_, [target, &method](const Listener& l) {
    return l.method && l.method->answers_to(method) && l.target.get() == target;
  });
}

void Button::remove_all_listeners() { runtime_listeners_.clear(); }

Listener bind_listener(Object& target, const MethodInfo& method, Value argument) {
  Listener l;
  l.target.reset(&target);
  l.method = &method;
  l.argument = std::move(argument);
  return l;
}

void Listener::call(std::string_view kind, const Object* owner) const {
  if (function) {
    guarded_call(owner, kind, function);
    return;
  }
  Object* object = target.get();
  if (!object || !method || !method->invoke) return;  // its target is gone
  const std::string entry = std::string(kind) + " \"" + method->name + "\"";
  guarded_call(object, entry, [&] { method->invoke(*object, argument); });
}

void Button::click() {
  // Copies: a listener that adds or removes listeners changes the next click.
  const std::vector<Listener> scene = scene_listeners;
  const std::vector<Listener> runtime = runtime_listeners_;
  for (const auto* list : {&scene, &runtime}) {
    for (const Listener& l : *list) l.call("click listener", this);
  }
}

bool Button::pressed() const {
  const SceneTree* tree = node() ? node()->tree() : nullptr;
  return tree && tree->pressed_button() == this;
}

}  // namespace engine
