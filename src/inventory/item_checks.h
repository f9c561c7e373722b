// check-scene's look at one inventory item: its pictures, bar, frame, close-up
// and targets named and carrying what the item uses. Needs the engine's reader
// context and elements.
#pragma once

#include "engine/codec.h"

namespace game {

class Props_button;

void check_item(const Props_button& self, engine::ReadContext& ctx);

}  // namespace game
