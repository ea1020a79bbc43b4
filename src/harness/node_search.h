// NodeSearch: how a developer mode finds what a screen shows without the screen's help: every node
// of a class under a root in tree order, the first or last one that passes a test, and whether a
// text on show reads as a given game text in any language (the English source, or its translation
// with "%d" and "%s" standing for any number and any text).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"

namespace vt {

class Control;

class NodeSearch {
public:
    // Every descendant of root that is a T, root excluded, in tree order; nodes queued for freeing
    // (a screen on its way out) are left out with their subtrees.
    template <class T>
    static std::vector<T*> all(const Node* root, const std::function<bool(T&)>& keep = {}) {
        std::vector<T*> out;
        if (root) _collect<T>(*root, keep, out);
        return out;
    }
    template <class T>
    static T* first(const Node* root, const std::function<bool(T&)>& keep = {}) {
        auto found = all<T>(root, keep);
        return found.empty() ? nullptr : found.front();
    }
    template <class T>
    static T* last(const Node* root, const std::function<bool(T&)>& keep = {}) {
        auto found = all<T>(root, keep);
        return found.empty() ? nullptr : found.back();
    }

    // Whether a shown text is the game text `pattern` (whole, or beginning it when `prefix`), in
    // English or translated.
    static bool reads_as(std::string_view shown, std::string_view pattern, bool prefix = false);
    // The text a label or button shows ("" for other controls).
    static std::string shown_text(const Control& c);
    // Whether any visible label or button under root reads as the pattern.
    static bool shows(const Node* root, std::string_view pattern, bool prefix = false);

private:
    template <class T>
    static void _collect(const Node& n, const std::function<bool(T&)>& keep, std::vector<T*>& out) {
        for (const auto& c : n.children()) {
            if (c->is_queued_for_deletion()) continue;
            if (auto* t = dynamic_cast<T*>(c.get()); t && (!keep || keep(*t))) out.push_back(t);
            _collect<T>(*c, keep, out);
        }
    }
};

}  // namespace vt
