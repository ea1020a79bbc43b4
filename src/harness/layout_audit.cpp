/*
 * Checks the visible controls under a node for layout faults and returns them as findings, each an
 * element path and a rule text. visible_controls flattens the tree; overlaps then compares the
 * texts of all controls pairwise, while layout_rules passes each control alone to _check. audit
 * joins the two lists. Nothing in the tree is changed, so the findings describe the layout as it
 * stands at the call. The rules allow a small slack, from half a pixel to three, so that rounding
 * is not reported.
 */
#include "harness/layout_audit.h"

#include <cmath>

#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_introspection.h"

namespace vt {

namespace {

using UI = UiIntrospection;

// One text of the overlap rule: where it shows, whose it is, and its drawing layer.
struct TextItem {
    Rect2 rect;
    const Control* owner;
    std::string text;
    int layer;
};

// Whole pixels as the report lines print them.
int px(double v) { return static_cast<int>(v); }

bool is_blank(const std::string& s) { return trim(s).empty(); }

void gather(Control& c, std::vector<TextItem>& items) {
    int layer = UI::layer(c);
    // Areas a control draws itself are added first and for any type of control, before the returns
    // below can leave the function.
    for (const Rect2& r : c.audit_rects()) items.push_back({r, &c, "drawn", layer});
    std::string text;
    Rect2 rect;
    if (auto* b = dynamic_cast<Button*>(&c)) {
        // A button without text still takes part with its whole frame, while a blank label is left
        // out.
        text = is_blank(b->shown_text()) ? "[icon]" : b->shown_text();
        rect = UI::frame_rect(*b);
    } else if (auto* l = dynamic_cast<Label*>(&c)) {
        if (is_blank(l->shown_text())) return;
        text = l->shown_text();
        rect = UI::label_text_rect(*l);
    } else {
        return;
    }
    if (UI::frame_rect(c).size.x < 2) return;
    // Only the part that can be seen counts, so a text scrolled or clipped out of view cannot
    // overlap anything.
    rect = UI::visible_part(c, rect);
    if (!rect.has_area()) return;
    items.push_back({rect, &c, LayoutAudit::cut(text, 18), layer});
}

bool related(const Control* a, const Control* b) { return a == b || a->is_ancestor_of(b) || b->is_ancestor_of(a); }

}  // namespace

std::vector<Control*> LayoutAudit::visible_controls(Node* root) {
    std::vector<Control*> out;
    if (!root) return out;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* c = dynamic_cast<Control*>(n); c && c->is_visible_in_tree()) out.push_back(c);
        // Children go on the stack last to first, so the first child is popped next and the result
        // is in tree order. Children of a hidden or non-Control node are still visited; each
        // control answers for its own visibility.
        for (size_t i = n->child_count(); i-- > 0;) stack.push_back(n->child(i));
    }
    return out;
}

std::string LayoutAudit::element_path(const Node& n) {
    std::string p = n.path();
    const std::string main = "/root/Main/";
    // "/root/Main/home/title" becomes "home/title"; a path outside that prefix is returned whole.
    return starts_with(p, main) ? p.substr(main.size()) : p;
}

std::string LayoutAudit::cut(const std::string& text, size_t n, bool show_breaks) {
    return truncate_code_points(show_breaks ? replace_all(text, "\n", " / ") : text, n);
}

std::vector<LayoutAudit::Finding> LayoutAudit::overlaps(Node* root) const {
    std::vector<TextItem> items;
    for (Control* c : visible_controls(root)) gather(*c, items);
    std::vector<Finding> out;
    // i stays below j, so each pair is compared once and the finding is filed under the control
    // gathered later. The work grows with the square of the number of texts.
    for (size_t j = 1; j < items.size(); ++j) {
        for (size_t i = 0; i < j; ++i) {
            const TextItem& a = items[i];
            const TextItem& b = items[j];
            // Texts of one control, or of a control and its ancestor, may share space on purpose,
            // and different layers are drawn over each other.
            if (related(a.owner, b.owner) || a.layer != b.layer) continue;
            Rect2 x = a.rect.intersection(b.rect);
            // Both sides must exceed 3 px: a shared area of 40 by 3 passes, one of 40 by 4 is
            // reported.
            if (x.size.x > 3 && x.size.y > 3)
                out.push_back({element_path(*b.owner), format("overlaps '%s' with '%s'", a.text, b.text)});
        }
    }
    return out;
}

void LayoutAudit::_check(Control& c, std::vector<Finding>& out) const {
    Rect2 r = UI::frame_rect(c);
    // Written as a negation so that a NaN size is skipped along with an empty one.
    if (!(r.size.x > 0 && r.size.y > 0)) return;
    Node* parent = c.parent();
    auto* parent_control = dynamic_cast<Control*>(parent);
    auto report = [&](std::string rule) { out.push_back({element_path(c), std::move(rule)}); };

    // Past the right edge of the frame.
    bool scrolls_sideways = UI::is_scroll_container(&c) && UI::scrolls_horizontally(&c);
    // With a frame width of 360 a right edge at 360.4 passes and one at 372 is reported. Exempt
    // are sideways scrollers, direct children of a scroll container (the next rule covers those in
    // vertical lists) and colour rectangles.
    if (r.right() > _frame_width + 0.5 && !scrolls_sideways && !UI::is_scroll_container(parent) &&
        !dynamic_cast<ColorRect*>(&c))
        report(format("extends past the right edge (%d > %d)", px(r.right()), px(_frame_width)));

    // Wider than the vertical list it sits in.
    if (UI::is_scroll_container(parent) && !UI::scrolls_horizontally(parent)) {
        // parent_control is used without a test, so is_scroll_container may be true only for a
        // parent that is a Control.
        double list = UI::frame_rect(*parent_control).size.x;
        if (r.size.x > list + 1) report(format("wider than its vertical scroll list (%d > %d)", px(r.size.x), px(list)));
    }

    auto* button = dynamic_cast<Button*>(&c);
    auto* label = dynamic_cast<Label*>(&c);

    // A free-standing button that grew to fit its text.
    if (button && !UI::is_layout_container(parent) && !button->clip_text()) {
        double min_w = button->get_combined_minimum_size().x;
        // A width equal to the minimum shows that the text set the size: a minimum of 140 in a
        // width of 140.3 is reported, in a width of 200 it is not. Minimums up to 60 px are
        // ignored.
        if (min_w > 60 && std::abs(min_w - c.size().x) <= 0.5)
            report(format("button grew to fit its text '%s' (%d px wide)", cut(button->shown_text(), 24), px(min_w)));
    }

    // A box running past its parent.
    if (UI::is_box_container(&c) && parent_control && !UI::is_layout_container(parent)) {
        Rect2 pr = UI::frame_rect(*parent_control);
        // A parent that has no width yet is skipped, as everything would run past it. A box ending
        // at 352 in a parent ending at 340 gives "runs 12 px".
        if (pr.size.x > 0 && r.right() > pr.right() + 1.0)
            report(format("runs %d px past its parent %s", px(r.right() - pr.right()), parent->name()));
    }

    // A text that needs more width than its element gives it.
    std::string text;
    double room = 0;
    // Wrapping, clipping and an ellipsis each deal with a long text themselves; for those text
    // stays empty and the comparison below is skipped.
    if (label && !label->autowrap() && !label->clip_text() && !label->ellipsis()) {
        text = label->shown_text();
        room = c.size().x;
    } else if (button && !button->clip_text() && !button->ellipsis() && !button->autowrap()) {
        text = button->shown_text();
        // A label may use its full width, but a button only the room that button_text_room leaves
        // for its text.
        room = UI::button_text_room(*button);
    }
    if (!text.empty()) {
        double need = UI::text_width(c, text);
        if (need > room + 1)
            report(format("text '%s' needs %d px, has %d", cut(text, 40, true), px(need), px(room)));
    }
}

std::vector<LayoutAudit::Finding> LayoutAudit::layout_rules(Node* root) const {
    std::vector<Finding> out;
    for (Control* c : visible_controls(root)) _check(*c, out);
    return out;
}

std::vector<LayoutAudit::Finding> LayoutAudit::audit(Node* root) const {
    // Overlaps come first, then the rules in tree order; a control that breaks several rules
    // appears once for each.
    std::vector<Finding> out = overlaps(root);
    std::vector<Finding> rules = layout_rules(root);
    out.insert(out.end(), rules.begin(), rules.end());
    return out;
}

}  // namespace vt
