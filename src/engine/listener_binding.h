// How a listener is bound to an operation, in one place: the scene loader binds
// the listeners a scene file names (a button's clicks, the scene's on_load) and
// Button::add_listener those the game adds while it runs. Each checks first, in
// its own words, that the target has the operation; binding cannot fail.
#pragma once

#include "engine/elements.h"

namespace engine {

struct MethodInfo;

// A listener calling `method`, an operation of `target`'s class, with `argument`.
Listener bind_listener(Object& target, const MethodInfo& method, Value argument = {});

}  // namespace engine
