// Any text against the shipped Chinese and Korean tables (the whole lookup cascade), and any pair as a
// template of its own matched against the rest of the input: nothing may crash, and a lookup that
// takes exponential time shows as a libFuzzer timeout. The input is also read as a pattern with
// Korean particle pairs to settle.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/korean_particles.h"
#include "engine/core/records.h"
#include "fuzz_world.h"
#include "services/lang.h"

namespace {

using PT = vt::Lang::PatternTranslation;

std::unique_ptr<PT> shipped(const char* code) {
    auto pt = std::make_unique<PT>(code, std::make_shared<vt::Lang::MissList>());
    const std::string file = std::string(VANTARO_FUZZ_DATA) + "/data/i18n/" + code + ".json";
    pt->load_table(vt::parse_object(vt::read_file(file).value_or("{}")));
    return pt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const bool quiet = (vt::fuzz::quiet_logs(), true);
    (void)quiet;
    static std::unique_ptr<PT> zh = shipped("zh");
    static std::unique_ptr<PT> ko = shipped("ko");
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    zh->lookup(text);
    ko->lookup(text);
    // "english\ttranslated\ttext": a template of the input's own against its own text.
    const size_t a = text.find('\t');
    const size_t b = a == std::string::npos ? a : text.find('\t', a + 1);
    if (b != std::string::npos) {
        if (auto t = PT::make_template(text.substr(0, a), text.substr(a + 1, b - a - 1))) {
            std::vector<std::string> caps;
            PT::match(*t, text.substr(b + 1), caps);
        }
    }
    // The input as a pattern: its placeholders before Korean pairs, and a pair settled at any place.
    std::string settled = text;
    for (const auto& span : vt::placeholders_before_korean_pairs(text))
        vt::settle_korean_particle(settled, span.begin, span.end);
    if (size >= 2) vt::settle_korean_particle(settled, bytes[0] % size, bytes[1] % size);
    return 0;
}
