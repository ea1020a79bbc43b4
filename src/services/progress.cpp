#include "services/progress.h"

#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

bool Progress::in_any_deck(int64_t uid) const {
    auto* save = singleton<SaveGame>();
    if (!save) return false;
    const Record& decks = get_ref(save->data, "decks");
    if (!decks.is_array()) return false;
    for (const Record& d : decks) {
        if (!d.is_array()) continue;
        for (const Record& e : d)
            if (is_number(e) && to_int(e) == uid) return true;
    }
    return false;
}

}  // namespace vt
