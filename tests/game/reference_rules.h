#pragma once

#include "game/gamestate.h"

// A second, literal reading of the rules, loop for loop, kept naive on purpose.
// The game's faster phases must leave exactly the state these leave.
namespace reference {

void MoveShots(GameState& g);
void CheckHits(GameState& g);
void MoveRocks(GameState& g);

}  // namespace reference
