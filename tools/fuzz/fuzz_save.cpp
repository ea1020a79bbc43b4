// A save file of any bytes: loading it (merge with the defaults, shape repairs, the duplicate merge,
// level clamps) and then the everyday writes on what loaded must neither crash nor overflow.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_world.h"
#include "services/save_game.h"
#include "services/singleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static vt::fuzz::World world;
    vt::SaveGame* save = vt::singleton<vt::SaveGame>();
    const std::string file = vt::SaveGame::path();
    vt::write_file_atomic(file, std::string(reinterpret_cast<const char*>(bytes), size));
    save->load_game();
    save->add_currency("gems", std::numeric_limits<int64_t>::max());
    save->add_currency("gold", 1);
    save->add_exp(1000);
    save->add_item("summon_ticket", std::numeric_limits<int64_t>::max());
    const vt::Record& box = vt::get_ref(save->data, "box");
    if (box.is_array() && box.size() >= 2)
        save->merge_copy(vt::get_int(box[0], "uid"), vt::get_int(box[box.size() - 1], "uid"));
    if (box.is_array() && !box.empty()) save->add_monster_exp(vt::get_int(box[0], "uid"), 500);
    save->refill_stamina();
    vt::remove_file(file);
    vt::remove_file(vt::user_path(vt::SaveGame::BAD_FILE_NAME));
    return 0;
}
