// Registers every behaviour and record class of the game with the engine's
// registry. Safe to call more than once.
#pragma once

namespace game {

void register_game_classes();

}  // namespace game
