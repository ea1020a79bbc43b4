// The lessons a training battle really shows: nothing is taught before the screen shows it.
#include <gtest/gtest.h>

#include "battle/battle_world.h"
#include "services/coach.h"

namespace vt::testing {
namespace {

// On the shipped catalog, whose tutorial quests name its own forms.
class TrainingLessons : public BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        set_data_dir(VANTARO_BUILD_DIR);
    }
    // The battle with the coach on, run until it first waits for a shot.
    Battle* begin_with_training(int n) {
        start();
        Record quest = gd().tutorial_quest(n);
        Coach& c = *singleton<Coach>();
        c.auto_dismiss = true;
        auto b = std::make_unique<Battle>();
        b->configure(quest, party_of({"partner_fire_1", "pup_water_3"}), Record::object(), 7);
        b->finished.connect([this](const Record& r) { results.push_back(r); });
        battle = tree->root()->add_child(std::move(b));
        for (int i = 0; i < 60 * 20 && battle->state != Battle::State::AIM; ++i) play(1);
        return battle;
    }
    // Frames with real time too (the coach closes its dialogs after real time), noting every lesson.
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            Coach& c = *singleton<Coach>();
            if (c.is_showing() && (shown.empty() || shown.back() != c.dialog_title())) shown.push_back(c.dialog_title());
            fake_clock.advance(1.0 / 60.0);
            tree->step(1.0 / 60.0);
        }
    }
    std::vector<std::string> shown;
};

TEST_F(TrainingLessons, TheFirstTrainingNeverTeachesTheGauge) {
    Battle* b = begin_with_training(1);
    ASSERT_EQ(b->state, Battle::State::AIM);
    for (int turn = 0; turn < 3 && results.empty(); ++turn) {
        EXPECT_EQ(std::count(b->_coach_q.begin(), b->_coach_q.end(), "gauge"), 0) << "turn " << turn;
        b->launch(Vec2(0.1, -1).normalized(), 0.5);
        play(60);
        for (int i = 0; i < 60 * 20 && b->state != Battle::State::AIM && results.empty(); ++i) play(1);
    }
    EXPECT_FALSE(shown.empty()) << "the battle does teach its first lessons";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Gauge shot"), 0);
}

}  // namespace
}  // namespace vt::testing
