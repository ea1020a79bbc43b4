/*
 * Reaches the SaveGame and GameData singletons through free functions that fall back to empty
 * objects, or do nothing, when either is absent.
 */
#include "services/service_links.h"

#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

SaveGame* save_game() { return singleton<SaveGame>(); }

Record& save_data() {
    if (SaveGame* save = save_game()) return save->data;
    // Shared by all such calls; save_document() never writes it.
    static Record scratch = Record::object();
    return scratch;
}

void save_document() {
    if (SaveGame* save = save_game()) save->save();
}

const GameData& catalog() {
    if (const GameData* data = singleton<GameData>()) return *data;
    static const GameData empty;
    return empty;
}

}  // namespace vt
