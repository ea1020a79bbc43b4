// The generated art and sound in the packaged data folder: a picture or a sound for every path the
// catalog and the rules ask for, at the sizes the catalog states, and a generator that gives the same
// bytes on every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "content/shipped_catalog.h"
#include "content/vocabulary.h"
#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"

namespace vt::content {
namespace {

bool is_ogg(const std::string& path) {
    auto bytes = read_file(path);
    return bytes && bytes->size() > 64 && bytes->compare(0, 4, "OggS") == 0 &&
           bytes->find("vorbis") != std::string::npos;
}

class Assets : public ::testing::Test {
protected:
    const ShippedCatalog& cat = ShippedCatalog::get();
};

TEST_F(Assets, EveryFormHasASpriteAndAFourFrameSheet) {
    std::vector<std::string> bad;
    for (const auto& [id, form] : cat.forms) {
        std::string sprite = get_str(form, "sprite");
        auto still = png_size(ShippedCatalog::path(sprite));
        if (!still || still->first != still->second) {
            bad.push_back(id + ": sprite missing or not square");
            continue;
        }
        std::string sheet = sprite.substr(0, sprite.size() - 4) + "_anim.png";
        auto anim = png_size(ShippedCatalog::path(sheet));
        // Four square frames whose side is the sheet's height.
        if (!anim || anim->first != anim->second * 4 || anim->second != still->second) bad.push_back(id + ": sheet");
    }
    EXPECT_TRUE(bad.empty()) << bad.size() << " forms, first: " << (bad.empty() ? "" : bad[0]);
    EXPECT_TRUE(png_size(ShippedCatalog::path("assets/monsters/slime_fire_1.png")));
}

TEST_F(Assets, EveryArchHasABossPortraitInEveryElement) {
    // Bosses of tier 3 and up prefer "boss_<arch>_<element>.png", drawn at half scale: twice a sprite.
    for (const auto& [id, fam] : cat.families) {
        std::string path = vt::format("assets/monsters/boss_%s_%s.png", get_str(fam, "arch"), get_str(fam, "element"));
        auto size = png_size(ShippedCatalog::path(path));
        ASSERT_TRUE(size) << path;
        EXPECT_EQ(*size, std::make_pair(64, 64)) << path;
    }
}

TEST_F(Assets, EveryBossStripMatchesItsSkin) {
    const Record skins = get_map(cat.bosses, "skins");
    ASSERT_FALSE(skins.empty());
    for (const auto& [id, skin] : skins.items()) {
        auto frame = get_list(skin, "frame");
        auto body = get_list(skin, "body");
        ASSERT_EQ(frame.size(), 2u) << id;
        ASSERT_EQ(body.size(), 4u) << id;
        int w = int(to_int(frame[0])), h = int(to_int(frame[1]));
        EXPECT_LE(to_int(body[0]) + to_int(body[2]), w) << id << ": body box leaves the frame";
        EXPECT_LE(to_int(body[1]) + to_int(body[3]), h) << id << ": body box leaves the frame";
        for (const auto& el : ELEMENTS) EXPECT_FALSE(get_str(get_map(skin, "names"), el).empty()) << id << " " << el;
        for (const auto& anim : BOSS_ANIMS) {
            auto def = get_map(get_map(skin, "anims"), anim);
            int frames = int(get_int(def, "frames"));
            ASSERT_GT(frames, 0) << id << " " << anim;
            EXPECT_GT(get_real(def, "fps"), 0) << id << " " << anim;
            for (const auto& el : ELEMENTS) {
                auto size = png_size(ShippedCatalog::path(vt::format("assets/bosses/%s_%s_%s.png", id, el, anim)));
                ASSERT_TRUE(size) << id << " " << el << " " << anim;
                EXPECT_EQ(size->first, w * frames) << id << " " << el << " " << anim;
                EXPECT_EQ(size->second, h) << id << " " << el << " " << anim;
            }
        }
    }
}

// Opaque pixels of frame i of a strip of frames w wide.
int opaque_pixels(const Image& strip, int i, int w) {
    int n = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = i * w; x < (i + 1) * w; ++x) n += strip.get_pixel(x, y).a > 0;
    return n;
}

TEST_F(Assets, ABossThatLungesOrRecoilsKeepsItsWholeBodyInTheFrame) {
    // An attack frame moves the standing frame of the same index, a hurt frame the first standing
    // frame; a body moved past the frame's edge loses the part beyond it (a wing, a tail, an arm).
    const Record skins = get_map(cat.bosses, "skins");
    ASSERT_FALSE(skins.empty());
    for (const auto& [key, skin] : skins.items()) {
        const std::string id = key;  // a named copy: clang 14 cannot capture a structured binding
        int w = int(to_int(get_list(skin, "frame")[0]));
        for (const auto& el : ELEMENTS) {
            auto strip_of = [&](const std::string& anim) {
                return Image::load(ShippedCatalog::path(vt::format("assets/bosses/%s_%s_%s.png", id, el, anim)));
            };
            auto idle = strip_of("idle");
            ASSERT_TRUE(idle) << id << " " << el;
            int standing_frames = idle->width() / w;
            ASSERT_GT(standing_frames, 0) << id;
            for (const char* anim : {"attack", "hurt"}) {
                auto strip = strip_of(anim);
                ASSERT_TRUE(strip) << id << " " << el << " " << anim;
                for (int i = 0; i < strip->width() / w; ++i) {
                    int standing = opaque_pixels(*idle, anim == std::string("hurt") ? 0 : i % standing_frames, w);
                    EXPECT_GE(opaque_pixels(*strip, i, w), 0.99 * standing)
                        << id << " " << el << " " << anim << " frame " << i << " is cut at the frame's edge";
                }
            }
        }
    }
}

TEST_F(Assets, EveryIconTheScreensAndTheCatalogNameExists) {
    std::set<std::string> icons(UI_ICONS.begin(), UI_ICONS.end());
    for (const auto& [id, item] : get_ref(cat.items, "items").items()) icons.insert(get_str(item, "icon"));
    for (const auto& ev : cat.weekly_events) icons.insert(get_str(ev, "icon"));
    for (const auto& name : icons) {
        auto size = png_size(ShippedCatalog::path("assets/ui/" + name + ".png"));
        EXPECT_TRUE(size) << name;
    }
    auto hand = png_size(ShippedCatalog::path("assets/ui/hand.png"));
    ASSERT_TRUE(hand);
    EXPECT_EQ(*hand, std::make_pair(28, 28));
}

TEST_F(Assets, EveryArenaThemeHasItsTilesAndProps) {
    for (const auto& theme : ARENA_THEMES) {
        for (int i = 0; i < 3; ++i) {
            auto size = png_size(ShippedCatalog::path(vt::format("assets/arenas/%s_%d.png", theme, i)));
            ASSERT_TRUE(size) << theme << " tile " << i;
            EXPECT_EQ(*size, std::make_pair(32, 32)) << theme << " tile " << i;
        }
        // A prop's corner stands 20 px inside the right or bottom edge: a larger picture would be cut.
        for (int i = 0; i < 4; ++i) {
            auto size = png_size(ShippedCatalog::path(vt::format("assets/arenas/%s_prop_%d.png", theme, i)));
            ASSERT_TRUE(size) << theme << " prop " << i;
            EXPECT_LE(size->first, 20) << theme << " prop " << i;
            EXPECT_LE(size->second, 20) << theme << " prop " << i;
        }
    }
}

TEST_F(Assets, EverySoundAndTrackIsAnOggVorbisFile) {
    for (const auto& n : SFX_8BIT) EXPECT_TRUE(is_ogg(ShippedCatalog::path("assets/sfx/8bit/" + n + ".ogg"))) << n;
    for (const auto& n : SFX_OWN) EXPECT_TRUE(is_ogg(ShippedCatalog::path("assets/sfx/" + n + ".ogg"))) << n;
    for (const auto& n : JINGLES) EXPECT_TRUE(is_ogg(ShippedCatalog::path("assets/music/" + n + ".ogg"))) << n;
    for (const auto& n : BGM_TRACKS) EXPECT_TRUE(is_ogg(ShippedCatalog::path("assets/music/bgm/" + n + ".ogg"))) << n;
}

TEST(AssetGenerator, TwoRunsGiveByteIdenticalFiles) {
    std::string exe = ShippedCatalog::path("tools/assetgen/vantaro_assetgen");
    ASSERT_TRUE(file_exists(exe));
    char tmpl[] = "/tmp/vantaro-assetgen-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    std::string root = dir;
    std::string data = ShippedCatalog::path("data");
    for (const char* run : {"a", "b"}) {
        std::string cmd = vt::format("'%s' --data='%s' --out='%s/%s' >/dev/null 2>&1", exe, data, root, std::string(run));
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    int rc = std::system(vt::format("diff -r -q '%s/a' '%s/b' >/dev/null", root, root).c_str());
    EXPECT_EQ(rc, 0) << "the two runs differ";
    // The run reproduces what the build shipped, too (file by file: other steps add their own assets).
    rc = std::system(vt::format("cd '%s/a' && find . -type f | while read f; do cmp -s \"$f\" \"%s/$f\" || exit 1; done",
                                root, ShippedCatalog::path("assets")).c_str());
    EXPECT_EQ(rc, 0) << "a fresh run differs from the shipped assets";
    int cleanup = std::system(vt::format("rm -rf '%s'", root).c_str());
    (void)cleanup;
}

}  // namespace
}  // namespace vt::content
