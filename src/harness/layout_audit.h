// LayoutAudit: the layout checks of the UI audit, run over every visible interface element under a
// node. The overlap rule compares the rectangles of shown texts (a label's measured text, a button's
// box, the audit rects a custom-drawn control publishes as "drawn") of one drawing layer, cut by the
// scroll lists they sit in. The layout rules look at each element: past the frame's right edge, wider
// than its vertical scroll list, a free-standing button grown by its text, a box running past its
// parent, and a text that needs more width than its element has. Each finding names the element
// (its path under Main) and the rule in the words a UIAUDIT line prints. It sees the interface only
// through UiIntrospection, so what it measures is what is drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/render/rect2.h"

namespace vt {

class Control;
class Node;

class LayoutAudit {
public:
    struct Finding {
        std::string element;  // the element's path, without the leading "/root/Main/"
        std::string rule;     // the rule's text
    };

    explicit LayoutAudit(double frame_width = 360.0) : _frame_width(frame_width) {}

    // The overlap rule, then the layout rules of every element, in tree order.
    std::vector<Finding> audit(Node* root) const;
    std::vector<Finding> overlaps(Node* root) const;
    std::vector<Finding> layout_rules(Node* root) const;

    // Every control under root (root included) that is visible in the tree, in tree order.
    static std::vector<Control*> visible_controls(Node* root);
    // A node's path relative to Main ("/root/Main/Home/Title" gives "Home/Title").
    static std::string element_path(const Node& n);
    // A text cut to n characters, line breaks shown as " / " first when asked.
    static std::string cut(const std::string& text, size_t n, bool show_breaks = false);

private:
    // The layout rules' findings for one element.
    void _check(Control& c, std::vector<Finding>& out) const;

    double _frame_width;
};

}  // namespace vt
