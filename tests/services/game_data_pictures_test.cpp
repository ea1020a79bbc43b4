// GameData's pictures: sprites, their scale, animation sheets stepped and cached, boss strips.
#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "services/game_data.h"
#include "support/service_world.h"

namespace vt {
namespace {

using testing::ServiceWorld;

class GameDataPicturesTest : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        // The fixture catalog plus a few pictures, in a data folder of our own.
        std::string dir = user_path("pictures");
        make_dirs(dir + "/data");
        for (const auto& name : list_dir(fixture_catalog() + "/data"))
            write_file_atomic(dir + "/data/" + name, read_file(fixture_catalog() + "/data/" + name).value());
        make_dirs(dir + "/assets/monsters");
        make_dirs(dir + "/assets/bosses");
        ASSERT_TRUE(Image(16, 48).save_png(dir + "/assets/monsters/slime_fire_1.png"));  // also the default
        ASSERT_TRUE(Image(12, 12).save_png(dir + "/assets/monsters/slime_fire_2.png"));
        ASSERT_TRUE(Image(4 * 12, 12).save_png(dir + "/assets/monsters/slime_fire_2_anim.png"));
        ASSERT_TRUE(Image(6 * 64, 64).save_png(dir + "/assets/bosses/golem_fire_attack.png"));
        set_data_dir(dir);
        clear_texture_cache();
        catalog.load_catalog();
    }
    void TearDown() override {
        clear_texture_cache();
        ServiceWorld::TearDown();
    }
    GameData catalog;
};

TEST_F(GameDataPicturesTest, SpritesAndTheirScale) {
    auto sprite = catalog.sprite_for("slime_fire_1");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->height(), 48);
    EXPECT_EQ(catalog.sprite_for("slime_fire_1"), sprite);  // loaded once
    EXPECT_DOUBLE_EQ(catalog.sprite_scale("slime_fire_1"), 0.5);
    EXPECT_DOUBLE_EQ(catalog.sprite_scale("slime_fire_2"), 2.0);
    // A form without a sprite, and an unknown form, get the default picture.
    EXPECT_EQ(catalog.sprite_for("slime_water_1"), sprite);
    EXPECT_EQ(catalog.sprite_for("no_such_form"), sprite);
    // A sprite that is missing: no picture, scale 1.
    EXPECT_FALSE(catalog.sprite_for("slime_fire_3"));
    EXPECT_DOUBLE_EQ(catalog.sprite_scale("slime_fire_3"), 1.0);
}

TEST_F(GameDataPicturesTest, AnimationFramesFollowTimeAndAreCached) {
    ASSERT_TRUE(catalog.anim_sheet("slime_fire_2"));
    EXPECT_FALSE(catalog.anim_sheet("slime_fire_1"));
    struct Case {
        double t, phase;
        int frame;
    };
    const Case cases[] = {{0.0, 0.0, 0}, {0.5, 0.0, 3}, {0.7, 0.0, 0}, {0.2, 0.0, 1}, {0.0, 0.5, 3}, {2.0, 0.1, 0}};
    for (const auto& c : cases) {
        const TextureRegion& f = catalog.sprite_anim("slime_fire_2", c.t, c.phase);
        EXPECT_EQ(f.region, Rect2(c.frame * 12, 0, 12, 12)) << c.t << " + " << c.phase;
    }
    EXPECT_EQ(&catalog.sprite_anim("slime_fire_2", 0.5), &catalog.sprite_anim("slime_fire_2", 1.2));
    // Without a sheet every frame is the still sprite.
    const TextureRegion& still = catalog.sprite_anim("slime_fire_1", 0.5);
    EXPECT_EQ(still.texture, catalog.sprite_for("slime_fire_1"));
    EXPECT_EQ(still.region, Rect2(0, 0, 16, 48));
    EXPECT_FALSE(catalog.sprite_anim("slime_fire_3", 0.3));  // no sprite at all
}

TEST_F(GameDataPicturesTest, BossFramesCutTheSkinsStrip) {
    TextureRegion f = catalog.boss_frame("golem", "fire", "attack", 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f.region, Rect2(128, 0, 64, 64));
    EXPECT_FALSE(catalog.boss_frame("golem", "water", "attack"));  // strip missing
    EXPECT_FALSE(catalog.boss_frame("dragon", "fire", "attack"));  // skin unknown
}

}  // namespace
}  // namespace vt
