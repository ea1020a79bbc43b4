// The asset generator: paints every monster sprite, animation sheet and boss portrait, every boss
// strip, interface icon and arena tile, and synthesises every sound effect and music track, into the
// packaged data folder.
// Usage: vantaro_assetgen --data=<catalog folder> --out=<assets folder> [--sheets=<folder>]
//        vantaro_assetgen --mend-font=<chosen font> --font-out=<mended font>   (see FontMend)
// Everything is deterministic: the same catalog gives byte-identical files on every run.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "arena_art.h"
#include "boss_art.h"
#include "contact_sheet.h"
#include "font_mend.h"
#include "icon_art.h"
#include "monster_art.h"
#include "sound_set.h"

using namespace assetgen;
using Json = nlohmann::ordered_json;

namespace {

std::string arg_value(int argc, char** argv, const char* name) {
    size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0) return argv[i] + n;
    return "";
}

Json read_json(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Json();
    std::stringstream ss;
    ss << in.rdbuf();
    return Json::parse(ss.str(), nullptr, false);
}

int failures = 0;
void save(const Image& img, const std::string& path) {
    if (!img.write_png(path)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        ++failures;
    }
}

std::string str(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

void monsters(const Json& catalog, const std::string& out, const std::string& sheets) {
    ContactSheet sheet(5 * 4, MonsterArt::SIZE, MonsterArt::SIZE, 2);
    std::string last_arch;
    if (!catalog.is_object() || !catalog.contains("families") || !catalog["families"].is_array()) {
        std::fprintf(stderr, "assetgen: monsters catalog missing or malformed\n");
        ++failures;
        return;
    }
    for (const auto& fam : catalog["families"]) {
        std::string arch = str(fam, "arch"), el = str(fam, "element");
        if (arch != last_arch) sheet.end_row();
        last_arch = arch;
        int tiers = 0;
        for (const auto& form : fam.value("forms", Json::array())) {
            int tier = form.value("tier", 1);
            std::string sprite = str(form, "sprite");
            if (sprite.rfind("assets/", 0) != 0 || sprite.size() < 12) continue;
            std::string rel = sprite.substr(7);
            Image still = MonsterArt::frame(arch, el, tier, 0);
            save(still, out + "/" + rel);
            save(MonsterArt::sheet(arch, el, tier), out + "/" + rel.substr(0, rel.size() - 4) + "_anim.png");
            sheet.add(still);
            ++tiers;
        }
        for (; tiers < 4; ++tiers) sheet.add(Image());
        // The boss portrait of the arch in this element: the most ornate look at twice the size, which
        // the battle draws at half scale for bosses of tier 3 and up.
        save(MonsterArt::frame(arch, el, 4, 0, 2), out + "/monsters/boss_" + arch + "_" + el + ".png");
    }
    if (!sheets.empty() && !sheet.write(sheets + "/monsters.png")) ++failures;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = arg_value(argc, argv, "--data="), out = arg_value(argc, argv, "--out=");
    std::string sheets = arg_value(argc, argv, "--sheets=");
    std::string mend_in = arg_value(argc, argv, "--mend-font="), mend_out = arg_value(argc, argv, "--font-out=");
    if (!mend_in.empty() && !mend_out.empty()) return FontMend::generate(mend_in, mend_out);
    if (data.empty() || out.empty()) {
        std::fprintf(stderr, "usage: vantaro_assetgen --data=<folder> --out=<folder> [--sheets=<folder>]\n");
        return 2;
    }
    Json monsters_json = read_json(data + "/monsters.json");
    monsters(monsters_json, out, sheets);
    failures += BossArt::generate(read_json(data + "/bosses.json"), monsters_json, out, sheets);
    failures += IconArt::generate(read_json(data + "/items.json"), read_json(data + "/weekly_events.json"), out, sheets);
    failures += ArenaArt::generate(out, sheets);
    failures += SoundSet::generate(out);
    if (failures) std::fprintf(stderr, "assetgen: %d files failed\n", failures);
    return failures ? 1 : 0;
}
