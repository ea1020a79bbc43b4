// SaveTransaction: makes a player action that takes a price and delivers something all or nothing.
// It copies the save document when it begins; the action then takes the price and delivers in memory
// only (no intermediate save), and commit() writes the document once. When that write fails, the
// document is put back as it was, so neither the file nor the running game holds a price without its
// goods or goods without their price. Gacha, Endgame and the power-up rules of Progress use it.
#pragma once

#include "engine/core/records.h"
#include "services/save_game.h"

namespace vt {

class SaveTransaction {
public:
    // What an action refused for a failed write tells the player.
    static constexpr const char* SAVE_FAILED = "Could not save the game. Nothing changed.";

    explicit SaveTransaction(SaveGame& save) : _save(save), _before(save.data) {}

    // Saves the document; false, with the document restored, when the write failed.
    bool commit() {
        if (_save.save()) return true;
        _save.data = std::move(_before);
        _save.changed.emit();  // screens that refreshed on the failed save show the restored state
        return false;
    }

private:
    SaveGame& _save;
    Record _before;
};

}  // namespace vt
