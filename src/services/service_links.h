// Links from one service to the two it leans on most: the save document of SaveGame and the catalog
// of GameData. A rule service asks through these instead of holding pointers, so it always talks to
// the services of the current tree; when one is absent (a test that built a few services by hand) the
// answer is a scratch document or an empty catalog and nothing is saved, instead of a crash.
#pragma once

#include "engine/core/records.h"

namespace vt {

class GameData;
class SaveGame;

// The save document of SaveGame, or a scratch document when SaveGame is not in the tree.
Record& save_data();
// Saves through SaveGame when it is in the tree.
void save_document();
// The SaveGame of the tree, or nullptr.
SaveGame* save_game();
// The catalog of the tree, or an empty one.
const GameData& catalog();

}  // namespace vt
