/*
 * Finds the services by name under the current tree's root and guards the checks that need them.
 * Each accessor searches afresh on every call and gives null when the tree, its root or a child of
 * that name and type is absent.
 */
#include "harness/self_check_suite.h"

#include "engine/scene/scene_tree.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/store.h"

namespace vt {

namespace {
template <class T>
T* root_child() {
    SceneTree* tree = SceneTree::current();
    if (!tree || !tree->root()) return nullptr;
    return dynamic_cast<T*>(tree->root()->find_child(T::NAME, false));
}
}  // namespace

SelfCheckSuite::Check SelfCheckSuite::with_services(std::string name, std::function<std::string()> run) {
    // The services are looked up when the check runs, not when it is listed. If one of the six is
    // missing, the body is not called.
    return {std::move(name), [run = std::move(run)]() -> std::string {
                if (!save() || !progress() || !gacha() || !game_data() || !missions() || !store())
                    return "the services are not under the tree's root";
                return run();
            }};
}

SaveGame* SelfCheckSuite::save() { return root_child<SaveGame>(); }
Progress* SelfCheckSuite::progress() { return root_child<Progress>(); }
Gacha* SelfCheckSuite::gacha() { return root_child<Gacha>(); }
GameData* SelfCheckSuite::game_data() { return root_child<GameData>(); }
Missions* SelfCheckSuite::missions() { return root_child<Missions>(); }
Store* SelfCheckSuite::store() { return root_child<Store>(); }

}  // namespace vt
