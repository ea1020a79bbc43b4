// RunTests: the self-checks in a main loop of their own, started by main.cpp with "--run-tests" in
// place of the game's scene (it is not a switch of the root node; Main is never made, so nothing the
// checks trigger can toast). The services must already be children of the tree's root under their
// names; run() goes through every suite before any frame and gives the exit status (1 when any check
// failed). It leaves the save as the last check left it (in the run's scratch folder).
#pragma once

namespace vt {

class SceneTree;

class RunTests {
public:
    explicit RunTests(SceneTree& tree) : _tree(tree) {}
    int run();

private:
    SceneTree& _tree;
};

}  // namespace vt
