// The game's start-up: the singleton services, one node each directly under the tree's root, named as
// its class, alive for the whole run and reached with singleton<T>() (services/singleton.h); then the
// main scene's root node "Main" (ui/main.h) with every screen and developer mode registered. main.cpp
// calls both; tests call the same functions after pointing the packaged data folder at the fixture
// catalog and the per-user folder at a temporary one (tests/support/service_world.h).
#pragma once

namespace vt {

class Node;
class Main;

// Creates every singleton under root, in start-up order (see the .cpp for the order's constraints).
void add_singletons(Node* root);
// Registers every built screen and developer mode with main (before it enters the tree).
void register_screens(Main& main);
// Creates "Main" under root with the registry filled; its start-up runs at once.
Main* add_main(Node* root);

}  // namespace vt
