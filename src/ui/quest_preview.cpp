// The quest preview of QuestScreen: the sheet between a quest row and the battle, with the quest's
// figures, how the party answers its hazards, and the day's three helpers for the fourth slot.
#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/coach.h"
#include "services/friends.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/hazard_table.h"
#include "ui/monster_rect.h"
#include "ui/quest_screen.h"

namespace vt {

namespace {
constexpr Color PICKED_FILL = Color::from_rgba8(0x3a, 0x4f, 0x7a);
// The least height of a helper's detail under the tiles.
constexpr double DETAIL_H = 96.0;
}

// Takes a quest from the tapped row to the battle: preview, stamina check, optional refill, start.
// From the preview, no value means the player backed out, while an empty Record means going
// without a helper. The quest is held by value because the task outlives the call through several
// waits.
Task<> QuestScreen::_start(Record q) {
    sound("confirm", 1.0);
    std::optional<Record> helper = co_await _preview(q);
    if (!helper) co_return;
    auto* save = singleton<SaveGame>();
    auto* progress = singleton<Progress>();
    if (!save || !main) co_return;
    // Progress has the say on the cost; the quest's own figure serves when that service is absent.
    int64_t cost = progress ? progress->quest_stamina(q) : get_int(q, "stamina");
    // This compares and takes nothing. With 3 stamina against a cost of 10 the refill is offered;
    // with exactly 10 the quest starts at once.
    if (save->stamina() < cost) {
        if (auto* coach = singleton<Coach>()) co_await coach->introduce("stamina");
        std::vector<Option> options = {{"Refill (5 gems)", UiTheme::GEM.darkened(0.3)}, {"Cancel", UiTheme::PANEL_HI}};
        int answer = co_await confirm(format(tr("Not enough stamina (%d/%d).\nRefill for 5 gems?"),
                                             static_cast<int>(save->stamina()), static_cast<int>(cost)),
                                      options);
        if (answer != 0) co_return;
        // The gems are spent first, and the refill follows only when that succeeded.
        if (!save->spend_gems(5)) {
            toast(tr("Not enough gems"), UiTheme::BAD);
            co_return;
        }
        save->refill_stamina();
    }
    main->start_quest(q, *helper);
}

Task<std::optional<Record>> QuestScreen::_preview(Record q) {
    std::vector<std::string> lines;
    lines.push_back(tr(get_str(q, "name", get_str(q, "id"))));
    lines.push_back(format(tr("Stamina %d   Rank EXP %d   Gold %d"), static_cast<int>(get_int(q, "stamina")),
                           static_cast<int>(get_int(q, "exp")), static_cast<int>(get_int(q, "gold"))));
    Record gimmicks = get_list(q, "gimmicks");
    if (gimmicks.empty()) lines.push_back(tr("Gimmicks: none"));
    for (const Record& g : gimmicks) {
        if (!g.is_string()) continue;
        std::string kind = g.get<std::string>();
        int n = party_counter_count(kind);
        // A kind the party counters twice ends in "OK x2"; a count of 0 gives "no counter".
        lines.push_back(format("%s - %s", tr(hazards::name_of(kind)), n > 0 ? format(tr("OK x%d"), n) : tr("no counter")));
    }
    std::optional<Record> out = co_await _helper_sheet(q, lines);
    co_return out;
}

// Builds the sheet, then waits frame by frame until a button sets `outcome` or the sheet
// disappears. The handlers just store a number; restyling, refilling the detail and closing all
// happen in the loop below. Returns the chosen helper, an empty Record for none, or no value for
// going back.
Task<std::optional<Record>> QuestScreen::_helper_sheet(Record q, std::vector<std::string> lines) {
    auto* friends = singleton<Friends>();
    auto* gd = singleton<GameData>();
    Record helpers = friends ? friends->helpers_for(q) : Record::array();
    // Anything but a list is treated as no helpers, and a longer list is cut to the three tiles
    // that fit the row.
    if (!helpers.is_array()) helpers = Record::array();
    while (helpers.size() > 3) helpers.erase(helpers.end() - 1);

    Control* dim = add_dim(0.65, 40);
    dim->set_name("QuestSheet");
    // Everything on the sheet hangs under `dim`, so this one reference tells after each wait
    // whether the sheet still stands.
    NodeRef<Control> dim_ref(dim);
    auto* card = dim->make_child<Panel>("Card");
    card->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 2, 3, 10));
    // `y` runs down the card and ends up as its height. The inner width is 308, so three tiles of
    // 96 leave gaps of 10 and stand at 12, 118 and 224.
    const double W = 332, pad = 12, inner = W - 2 * pad;
    double y = pad;
    Label* title = add_text(card, lines.empty() ? "" : lines[0], Rect2(pad, y, inner, 20), 16, UiTheme::GOLD, false, true);
    // The height is measured after wrapping, so a long name pushes the rest down instead of
    // running into it.
    title->set_size(Vec2(inner, std::max(20.0, title->text_size().y)));
    y += title->size().y + 6;
    std::string block;
    for (size_t i = 1; i < lines.size(); ++i) block += (i > 1 ? "\n" : "") + lines[i];
    Label* info = add_text(card, block, Rect2(pad, y, inner, 18), 16, UiTheme::MUTED, false, true);
    info->set_size(Vec2(inner, std::max(18.0, info->text_size().y)));
    y += info->size().y + 10;
    Label* pick = add_label(card, "PICK A HELPER  (4th slot, +friend pts)", Rect2(pad, y, inner, 12), 8, UiTheme::GOLD, true);
    y += std::max(12.0, pick->text_size().y) + 14;  // room for the picked tile's tag

    // Shared pointers, captured by value, keep both numbers alive for the handlers even if this
    // task ends before the nodes do. The first helper is picked from the start; -1 stands for
    // none.
    auto chosen = std::make_shared<int>(helpers.empty() ? -1 : 0);
    auto outcome = std::make_shared<int>(0);  // 0 waiting, 1 start, 2 no helper, 3 back
    const double tile = 96, gap = (inner - 3 * tile) / 2;
    std::vector<NodeRef<Panel>> tiles;
    for (size_t i = 0; i < helpers.size(); ++i) {
        const Record& h = helpers[i];
        const Record& f = gd ? gd->form(get_str(h, "form")) : Record();
        auto* t = card->make_child<Panel>(format("Helper%d", static_cast<int>(i)));
        t->set_rect(Rect2(pad + i * (tile + gap), y, tile, tile + 10));
        // The centre of the tile, so that the picked one grows evenly to all sides.
        t->set_pivot_offset(Vec2(tile * 0.5, (tile + 10) * 0.5));
        auto sprite = MonsterRect::make(get_str(h, "form"), 0.3 * static_cast<double>(i));
        sprite->set_rect(Rect2((tile - 52) * 0.5, 6, 52, 52));
        t->add_child(std::move(sprite));
        add_icon(t, icon("el_" + get_str(f, "element")), Rect2(tile - 20, 6, 14, 14));
        std::string stars;
        for (int64_t k = 0; k < get_int(f, "rarity", 1); ++k) stars += "\u2605";
        const std::pair<std::string, Color> rows[] = {{get_str(h, "name"), UiTheme::TEXT},
                                                      {format(tr("Lv %d"), static_cast<int>(get_int(h, "level"))), UiTheme::MUTED},
                                                      {stars, UiTheme::GOLD}};
        // The rows stand at 60, 72 and 84 and end at 96, inside the tile's height of 106.
        for (int r = 0; r < 3; ++r) {
            Label* l = add_text(t, rows[r].first, Rect2(2, 60 + r * 12, tile - 4, 12), 8, rows[r].second, true);
            l->set_horizontal_alignment(HAlign::Center);
        }
        t->set_mouse_filter(MouseFilter::Stop);
        int idx = static_cast<int>(i);
        tiles.emplace_back(t);
        t->gui_input.connect(this, [chosen, idx](InputEvent& e) {
            if (!e.is_release()) return;
            Screen::sound("select", 0.5);
            *chosen = idx;
        });
    }
    // The tile is 10 taller than wide, and 8 more separates it from the detail.
    if (!helpers.empty()) y += tile + 18;
    auto* detail = card->make_child<Control>("Detail");
    detail->set_rect(Rect2(pad, y, inner, DETAIL_H));
    detail->set_mouse_filter(MouseFilter::Ignore);
    // Kept because fit_detail has to place the buttons again from this point while `y` moves on.
    const double detail_top = y;
    y += DETAIL_H + 4;
    Button* start = plain_button("Start without helper", UiTheme::ACCENT, 16, card);
    start->set_name("StartQuest");
    start->set_rect(Rect2(pad, y, inner, 44));
    start->pressed.connect(start, [outcome] { *outcome = 1; });
    y += 52;
    Button* none = button("No helper", UiTheme::PANEL_HI, 16, card);
    none->set_name("NoHelper");
    none->set_rect(Rect2(pad, y, inner * 0.5 - 4, 40));
    none->pressed.connect(none, [outcome] { *outcome = 2; });
    Button* back = button("Back", UiTheme::PANEL_HI, 16, card);
    back->set_name("Back");
    back->set_rect(Rect2(pad + inner * 0.5 + 4, y, inner * 0.5 - 4, 40));
    back->pressed.connect(back, [outcome] { *outcome = 3; });
    y += 40 + pad;
    Rect2 d = display_rect();
    // Centred, but at least 6 from the top: a card of 500 on a height of 640 starts at 70, one of
    // 660 starts at 6 and not at -10.
    card->set_rect(Rect2((d.size.x - W) * 0.5, std::max(6.0, (d.size.y - y) * 0.5), W, y));

    NodeRef<Control> detail_ref(detail);
    NodeRef<Button> start_ref(start);
    // A longer detail (Chinese and Korean lines stand taller) moves the buttons down and grows the card.
    auto fit_detail = [=, card_ref = NodeRef<Panel>(card), none_ref = NodeRef<Button>(none),
                       back_ref = NodeRef<Button>(back)](double used) {
        // Anything up to 96 gives back the layout built above. A detail of 130 moves the three
        // buttons down by 34 and makes the card 34 taller, and the card is then centred anew.
        double h = std::max(DETAIL_H, used);
        double by = detail_top + h + 4;
        if (Control* dt = detail_ref.get()) dt->set_size(Vec2(inner, h));
        if (Button* b = start_ref.get()) b->set_position(Vec2(pad, by));
        if (Button* b = none_ref.get()) b->set_position(Vec2(pad, by + 52));
        if (Button* b = back_ref.get()) b->set_position(Vec2(pad + inner * 0.5 + 4, by + 52));
        double ch = by + 52 + 40 + pad;
        if (Panel* c = card_ref.get()) c->set_rect(Rect2((d.size.x - W) * 0.5, std::max(6.0, (d.size.y - ch) * 0.5), W, ch));
    };
    // Matches neither -1 nor an index, so the first pass paints the sheet even when there are no
    // helpers.
    int marked = -2;
    while (*outcome == 0 && dim_ref) {
        // The work is done when the choice changes, not on each frame.
        if (*chosen != marked) {
            marked = *chosen;
            for (size_t i = 0; i < tiles.size(); ++i) {
                Panel* t = tiles[i].get();
                if (!t) continue;
                bool on = static_cast<int>(i) == marked;
                const Record& f = gd ? gd->form(get_str(helpers[i], "form")) : Record();
                Color el = GameData::element_color(get_str(f, "element")).darkened(0.3);
                t->add_theme_stylebox_override("panel", on ? UiTheme::box(PICKED_FILL, UiTheme::GOLD, 4, 0, 4)
                                                           : UiTheme::box(UiTheme::PANEL, el, 2, 0, 4));
                // A tile of 96 grows by not quite 3 on each side, within the gap of 10; the higher
                // z index keeps it and its tag above its neighbours.
                t->set_scale(on ? Vec2(1.06, 1.06) : Vec2(1, 1));
                t->set_z_index(on ? 1 : 0);
                // The tag is found by its name, so the name given below must stay the same or old
                // tags would pile up.
                if (Node* old = t->find_child("Picked", false)) old->queue_free();
                if (on) {
                    Label* tag = add_label(t, "PICKED", Rect2(0, -8, tile, 12), 8, UiTheme::GOLD, true);
                    tag->set_name("Picked");
                    tag->set_horizontal_alignment(HAlign::Center);
                    tag->add_theme_constant_override("outline_size", 4);
                    tag->add_theme_color_override("font_outline_color", UiTheme::INK);
                }
            }
            if (Control* dt = detail_ref.get()) {
                for (const auto& c : dt->children()) c->queue_free();
                // With no helper the detail stays empty and the card keeps its first layout.
                if (marked >= 0) fit_detail(_helper_detail(dt, helpers[static_cast<size_t>(marked)]));
            }
            if (Button* s = start_ref.get()) {
                // The button names the helper's monster, whereas the tile shows the helper's own
                // name.
                std::string fname = marked >= 0 && gd ? tr(get_str(gd->form(get_str(helpers[static_cast<size_t>(marked)], "form")), "name")) : "";
                s->set_text(marked >= 0 ? format(tr("Start with %s"), fname) : tr("Start without helper"));
            }
        }
        // Gives control back so that input can reach the handlers; without this wait the loop
        // would never see `outcome` change.
        co_await next_frame();
    }
    if (Control* c = dim_ref.get()) c->queue_free();
    // Here 0 means that the sheet went away without an answer, which counts as Back.
    if (*outcome == 3 || *outcome == 0) co_return std::nullopt;
    // Starting with no helper on offer leaves `chosen` at -1 and ends in the empty Record below,
    // the same as "No helper".
    if (*outcome == 1 && *chosen >= 0) co_return helpers[static_cast<size_t>(*chosen)];
    co_return Record::object();
}

// Fills the box from the top down and returns the height used, which fit_detail needs to place the
// buttons. Returns 0 when there is nothing to show, and the least height then applies.
double QuestScreen::_helper_detail(Control* box, const Record& h) {
    auto* gd = singleton<GameData>();
    if (!gd || !box) return 0.0;
    std::string form = get_str(h, "form");
    const Record& f = gd->form(form);
    double w = box->size().x, y = 0;
    Label* head = add_text(box, format("%s  %s", tr(get_str(f, "name", form)), to_upper(tr(get_str(f, "move")))),
                            Rect2(0, y, w, 18), 16, GameData::element_color(get_str(f, "element")).lightened(0.3));
    head->set_ellipsis(true);
    y += std::max(20.0, head->text_size().y + 2);
    Record s = gd->stats_at(form, get_int(h, "level", 1), get_map(h, "plus"));
    const std::pair<const char*, std::string> chips[] = {
        {"heart", format("HP %d", static_cast<int>(get_int(s, "hp")))},
        {"sword", format("ATK %d", static_cast<int>(get_int(s, "atk")))},
        {"stamina", format("SPD %.0f", get_real(s, "spd"))}};
    // Three equal columns, each with an icon of 12 and its text 14 in from the column's left edge.
    for (int i = 0; i < 3; ++i) {
        double x = i * (w / 3);
        add_icon(box, icon(chips[i].first), Rect2(x, y + 1, 12, 12));
        add_text(box, chips[i].second, Rect2(x + 14, y, w / 3 - 14, 14), 8, UiTheme::TEXT, true);
    }
    y += 18;
    // Takes `y` by reference, so each row moves the next one down; a combo without text adds no
    // row and no gap.
    auto combo_row = [&](const char* heading, const Record& combo) {
        // Translated whole (the tables hold the whole text), then split at its first colon.
        std::string text = tr(gd->combo_text(get_str(combo, "type")));
        if (text.empty()) return;
        // Either the ASCII colon or the full-width one may split the text, whichever comes first.
        // The full-width one takes three bytes in UTF-8, so `mark` holds how many to skip. "Blast:
        // hits all" becomes the name "BLAST" and the rest "Hits all"; with no colon the whole text
        // is the name.
        size_t colon = text.find(':'), wide = text.find("\uff1a");
        size_t mark = 1;
        if (wide != std::string::npos && (colon == std::string::npos || wide < colon)) {
            colon = wide;
            mark = std::string("\uff1a").size();
        }
        std::string name = to_upper(colon == std::string::npos ? text : text.substr(0, colon));
        std::string rest = colon == std::string::npos ? "" : trim(text.substr(colon + mark));
        // The cast matters: bytes of Chinese or Korean text can be negative as char, and toupper
        // is undefined for such values.
        if (!rest.empty()) rest[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        Label* l = add_text(box, tr(heading) + name + (rest.empty() ? "" : "\n" + rest), Rect2(0, y, w, 14), 8,
                             UiTheme::GOLD, true, true);
        double hgt = std::max(14.0, l->text_size().y);
        l->set_size(Vec2(w, hgt));
        y += hgt + 4;
    };
    combo_row("BUMP COMBO: ", get_map(f, "combo"));
    if (f.contains("sub_combo")) combo_row("SUB COMBO: ", get_map(f, "sub_combo"));
    std::vector<std::string> abilities;
    for (const Record& a : get_list(f, "abilities"))
        if (a.is_string()) abilities.push_back(tr(gd->ability_name(a.get<std::string>())));
    Label* ab = add_text(box, tr("ABILITIES") + "  " + (abilities.empty() ? tr("None") : join(abilities, ", ")),
                         Rect2(0, y, w, 14), 8, UiTheme::MUTED, true, true);
    double hgt = std::max(14.0, ab->text_size().y);
    ab->set_size(Vec2(w, hgt));
    // `y` still marks the top of the abilities row, so its height is added to give the full
    // extent.
    return y + hgt;
}

}  // namespace vt
