#include "services/endgame.h"

#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

Record Endgame::rune(int64_t uid) const {
    auto* save = singleton<SaveGame>();
    if (!save) return Record::object();
    const Record& runes = get_ref(save->data, "runes");
    if (runes.is_array())
        for (const Record& r : runes)
            if (r.is_object() && is_number(get_ref(r, "uid")) && get_int(r, "uid") == uid) return r;
    return Record::object();
}

Record Endgame::rune_of(const Record& monster) const {
    const Record& held = get_ref(monster, "rune");
    if (!is_number(held)) return Record::object();
    return rune(to_int(held));
}

}  // namespace vt
