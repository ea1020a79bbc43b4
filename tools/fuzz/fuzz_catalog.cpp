// A catalog file of any bytes in place of one of the four (the first byte picks which): the
// loader and the rules that read every form and quest must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "services/game_data.h"
#include "services/singleton.h"

namespace {

const char* const FILES[] = {vt::GameData::MONSTERS_FILE, vt::GameData::QUESTS_FILE, vt::GameData::BOSSES_FILE,
                             vt::GameData::ITEMS_FILE};

// A private copy of the small test catalog, so a file can be replaced and put back (the shipped one
// would spend each run parsing its hundreds of forms instead of the input).
std::string catalog_copy() {
    const std::string dir = vt::fuzz::scratch_dir();
    vt::make_dirs(dir + "/data");
    for (const char* f : FILES)
        vt::write_file_atomic(dir + "/" + f, vt::read_file(std::string(VANTARO_FUZZ_FIXTURES) + "/" + f).value_or(""));
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static vt::fuzz::World world;
    static const std::string dir = [] {
        std::string d = catalog_copy();
        vt::set_data_dir(d);
        return d;
    }();
    if (size == 0) return 0;
    const char* file = FILES[bytes[0] % 4];
    const std::string path = dir + "/" + file;
    static std::string shipped[4];
    std::string& original = shipped[bytes[0] % 4];
    if (original.empty()) original = vt::read_file(path).value_or("");
    vt::write_file_atomic(path, std::string(reinterpret_cast<const char*>(bytes) + 1, size - 1));

    vt::GameData* gd = vt::singleton<vt::GameData>();
    gd->load_catalog();
    vt::Record party = vt::Record::array();
    for (const auto& [id, form] : gd->forms.items()) {
        gd->stats_at(id, 99);
        gd->leader_skill(id);
        gd->natural_stars(id);
        gd->next_form(id);
        if (party.size() < 4) party.push_back(vt::Record{{"form", id}, {"level", 50}});
    }
    gd->team_stats(party);
    gd->dex_percent(vt::Record::object());
    for (int n = 1; n <= 3; ++n) gd->tutorial_quest(n);
    gd->boss_rush_quest();

    vt::write_file_atomic(path, original);
    return 0;
}
