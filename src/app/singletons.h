// The start-up of the game's singleton services: one node each directly under the tree's root, named
// as its class, alive for the whole run, reached with singleton<T>() (services/singleton.h). The game
// (main.cpp) and the tests build them with the same function; tests point the packaged data folder at
// the fixture catalog and the per-user folder at a temporary one first.
#pragma once

namespace vt {

class Node;

// Creates every singleton under root, in start-up order (see the .cpp for the order's constraints).
void add_singletons(Node* root);

}  // namespace vt
