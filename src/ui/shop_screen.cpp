/*
 * Fills a scrolling column with offers and the items the player holds. The offers are built by
 * _offer(), which files each button and row under a key. Closures that charge gems or gold look
 * the save up when pressed, take the payment first and deliver only if it went through. The gift,
 * box and can rows show values fixed at build time, so a successful press there ends in _reopen().
 * Store products go through _buy() instead, and the store's changed signal reopens the shop.
 */
#include "ui/shop_screen.h"

#include <algorithm>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/platform/os.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/store.h"

namespace vt {

// The platform name has to match exactly. A fake store opens the section on other platforms too.
bool ShopScreen::gem_store_shown(const std::string& platform, bool fake_store) {
    return platform == "Android" || fake_store;
}

Button* ShopScreen::price_button(const std::string& key) const { return find_named(_buttons, key); }

Control* ShopScreen::offer_row(const std::string& key) const { return find_named(_rows, key); }

void ShopScreen::build() {
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("summon");
    top_bar(true, "SHOP");
    auto* list = make_child<ScrollColumn>("ShopList", LIST_W, GAP);
    list->set_rect(Rect2(12, TOP_BAR_H + 8, LIST_W + 6, H - TOP_BAR_H - 14));
    _list = NodeRef<ScrollColumn>(list);

    const Store* store = singleton<Store>();
    // Without a store service the section is left out, even on Android.
    if (store && gem_store_shown(Os::get().name(), store->fake())) _gem_store();
    _daily_gift();
    _gem_offers();
    _inventory();
}

void ShopScreen::_heading(const std::string& text) {
    Label* l = add_label(entries(), text, Rect2(4, 0, LIST_W - 8, 14), 8, UiTheme::GOLD, true);
    _list->add(l, 14);
}

void ShopScreen::_note(const std::string& text) {
    Label* l = add_label(entries(), text, Rect2(4, 0, LIST_W - 8, 14), 8, UiTheme::MUTED, true, true);
    // A note that fits one line keeps the height of 14, and a wrapped one takes what its text
    // measures.
    _list->add(l, std::max(14.0, l->text_size().y));
}

// Sizes the row from its texts: the wrapped subtitle gives the row's height, and that height
// centres the price button, so the steps depend on this order.
Button* ShopScreen::_offer(const std::string& key, const std::string& title, const std::string& subtitle,
                           const std::string& price, Color color, bool enabled, std::function<void()> action) {
    auto* row = entries()->make_child<Panel>("Offer_" + key);
    row->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 3, 8));
    row->set_mouse_filter(MouseFilter::Pass);
    const double text_w = LIST_W - PRICE_W - 30;
    Label* head = add_text(row, title, Rect2(10, 8, text_w, 20), 16, UiTheme::TEXT);
    head->set_name("Title");
    head->set_clip_text(true);
    Label* sub = add_text(row, subtitle, Rect2(10, 30, text_w, 12), 8, UiTheme::MUTED, true, true);
    sub->set_name("Sub");
    const double sub_h = subtitle.empty() ? 0.0 : std::max(12.0, sub->text_size().y);
    sub->set_size(Vec2(text_w, std::max(12.0, sub_h)));
    // The taller of two needs wins: the button with 8 above and below it, or the texts, where the
    // subtitle starts at 30 and leaves 10 beneath. A subtitle measuring 24 asks for 30 + 24 + 10 =
    // 64, an empty one for 40.
    const double h = std::max(PRICE_H + 16, 30 + sub_h + 10);
    Button* b = plain_button(price, color, 16, row);
    b->set_name("Price");
    b->set_clip_text(true);
    b->set_rect(Rect2(LIST_W - PRICE_W - 8, (h - PRICE_H) * 0.5, PRICE_W, PRICE_H));
    b->set_disabled(!enabled);
    // Calling an empty std::function throws, so a row without an action gets no connection.
    if (action) b->pressed.connect(this, std::move(action));
    row->set_size(Vec2(LIST_W, h));
    _list->add(row, h);
    // Product ids share these maps with fixed keys such as "daily" and "box", so a product id must
    // not repeat one of them, or the later row would replace the earlier in the lookup.
    _buttons[key] = NodeRef<Button>(b);
    _rows[key] = NodeRef<Control>(row);
    return b;
}

void ShopScreen::_reopen() {
    // Passes on the arguments this screen was opened with, so the new one starts from the same
    // ones.
    if (main) main->go_to("shop", args);
}

void ShopScreen::_gem_store() {
    Store* store = singleton<Store>();
    if (!store) return;
    store->changed.connect(this, [this] {
        // The store can report a change while the shop is not showing, and reopening then would
        // pull the player back here.
        if (is_visible_in_tree()) _reopen();
    });
    _heading("GEMS & PASSES");
    for (const Record& p : store->products) {
        const std::string id = get_str(p, "id");
        const std::string kind = get_str(p, "kind");
        std::string title = tr(get_str(p, "name", id));
        std::string subtitle = tr(get_str(p, "desc"));
        std::string price = store->price_text(id);
        Color color = UiTheme::GOOD.darkened(0.35);
        // A kind not named below is still offered, with its own name, description and price. A
        // starter already owned is skipped altogether.
        if (kind == "starter") {
            if (store->owned_once(id)) continue;
        } else if (kind == "pass") {
            int64_t left = store->pass_days_left();
            // A running pass stays on sale: with 12 days left the title ends in "(12 days left)"
            // and the price gets "+30 days " in front. With 0 left both stay plain.
            if (left > 0) {
                title = format(tr("%s (%d days left)"), title, static_cast<int>(left));
                price = tr("+30 days ") + price;
            }
        } else if (kind == "gems") {
            subtitle = format(tr("%d gems%s"), static_cast<int>(get_int(p, "gems")),
                              store->first_bonus(id) ? tr("  (x2 first time!)") : std::string());
            color = UiTheme::GEM.darkened(0.35);
        }
        _offer(id, title, subtitle, price, color, true, [this, id] { spawn(_buy(id)); });
    }
    if (!store->available()) _note("Purchases work in the Google Play version of the game.");
}

Task<> ShopScreen::_buy(std::string id) {
    Store* store = singleton<Store>();
    if (!store) {
        log_warn("SHOP no store service: the purchase of '%s' was not started", id.c_str());
        co_return;
    }
    NodeRef<Control> self(this);
    std::string answer = co_await store->buy(id);
    // An empty answer needs no message, and other text is shown as an error. The rows are not
    // touched here; that is left to the changed signal.
    if (!self || answer.empty()) co_return;
    toast(answer, UiTheme::BAD);
}

void ShopScreen::_daily_gift() {
    SaveGame* save = singleton<SaveGame>();
    const std::string today = clock().local_date();
    // The save keeps the local date of the last claim as text. If it equals today's the button is
    // disabled, and on another date the gift is open again.
    const bool claimed = save && get_str(save->data, "shop_daily") == today;
    _offer("daily", tr("Daily gem gift"), tr("10 free gems once a day"),
           tr(claimed ? "Claimed" : "Claim"), UiTheme::GOOD, !claimed, [this] {
               SaveGame* s = singleton<SaveGame>();
               if (!s) return;
               // The date is read again at the press, so a shop left open past midnight records
               // the new day and not the one it was built on.
               s->data["shop_daily"] = clock().local_date();
               s->add_currency("gems", DAILY_GEMS);
               sound("coin");
               _reopen();
           });
}

void ShopScreen::_gem_offers() {
    SaveGame* save = singleton<SaveGame>();
    // The box limit and the can count come from the save, so without one these rows are left out.
    if (!save) return;
    const std::string gems_price = format(tr("%d gems"), REFILL_GEMS);
    _offer("refill", tr("Stamina refill"), tr("Refill stamina to max (can overflow)"), gems_price, UiTheme::GEM.darkened(0.35),
           true, [this] {
               SaveGame* s = singleton<SaveGame>();
               if (!s) return;
               // The call is both check and payment: when it returns false, the press ends with
               // nothing handed over.
               if (!s->spend_gems(REFILL_GEMS)) {
                   toast("Not enough gems", UiTheme::BAD);
                   return;
               }
               s->refill_stamina();
               sound("heal");
               toast("Stamina refilled", UiTheme::GOOD);
           });
    _offer("box", tr("Box +10 slots"), format(tr("Current limit %d"), static_cast<int>(get_int(save->data, "box_limit"))),
           format(tr("%d gems"), BOX_GEMS), UiTheme::GEM.darkened(0.35), true, [this] {
               SaveGame* s = singleton<SaveGame>();
               if (!s) return;
               if (!s->spend_gems(BOX_GEMS)) {
                   toast("Not enough gems", UiTheme::BAD);
                   return;
               }
               s->data["box_limit"] = get_int(s->data, "box_limit") + BOX_SLOTS;
               // The limit was written straight into the data, so it is saved here, before the
               // reopened shop shows it.
               s->save();
               sound("confirm");
               _reopen();
           });
    _offer("ticket", tr("Summon ticket"), tr("One free pull on any banner"), format(tr("%d gold"), TICKET_GOLD),
           UiTheme::GOLD.darkened(0.45), true, [this] {
               SaveGame* s = singleton<SaveGame>();
               if (!s) return;
               if (!s->spend_gold(TICKET_GOLD)) {
                   toast("Not enough gold", UiTheme::BAD);
                   return;
               }
               s->add_item("summon_ticket", 1);
               s->save();
               sound("coin");
               toast("Got a summon ticket", UiTheme::GOLD);
           });
    const int64_t cans = save->item_count("stamina_can");
    _offer("can", tr("Stamina can"), tr("Restores 20 stamina"),
           format(tr("Use (%d)"), static_cast<int>(cans)), UiTheme::GOOD.darkened(0.35), cans > 0, [this] {
               SaveGame* s = singleton<SaveGame>();
               // The count is checked again at the press, not just when the button was built, so
               // it cannot be taken below zero.
               if (!s || s->item_count("stamina_can") <= 0) return;
               s->add_item("stamina_can", -1);
               // No upper limit: a can may lift stamina past the bar.
               s->data["stamina"] = s->stamina() + CAN_STAMINA;
               // One save after both changes stores the used can and the gained stamina together.
               s->save();
               _reopen();
           });
}

void ShopScreen::_inventory() {
    _heading("INVENTORY");
    SaveGame* save = singleton<SaveGame>();
    const GameData* gd = singleton<GameData>();
    std::vector<std::pair<std::string, int64_t>> held;
    if (save) {
        const Record& items = get_ref(save->data, "items");
        // Keeps the entries with a count above zero. The number test has to come before get(),
        // which throws on a text value.
        if (items.is_object())
            for (auto it = items.begin(); it != items.end(); ++it)
                if (it.value().is_number() && it.value().get<int64_t>() > 0) held.emplace_back(it.key(), it.value().get<int64_t>());
    }
    // Pairs compare by id first, and ids do not repeat within an object, so the count never
    // decides the order.
    std::sort(held.begin(), held.end());
    if (held.empty()) {
        _note("No items yet. Clear quests to find shards, orbs and eggs.");
        return;
    }
    for (const auto& [id, n] : held) {
        // Without game data the record is empty. The id then stands in for the name and a star for
        // the icon, so the item is still listed.
        Record item = gd ? gd->item(id) : Record::object();
        std::string icon_name = get_str(item, "icon");
        if (icon_name.empty()) icon_name = "star";
        auto* line = entries()->make_child<Control>("Item_" + id);
        line->set_mouse_filter(MouseFilter::Pass);
        line->set_size(Vec2(LIST_W, 22));
        add_icon(line, icon(icon_name), Rect2(4, 1, 20, 20));
        Label* l = add_text(line, format(" %s x%d", tr(get_str(item, "name", id)), static_cast<int>(n)),
                             Rect2(26, 1, LIST_W - 30, 20), 16);
        l->set_name("Text");
        l->set_clip_text(true);
        _list->add(line, 22);
    }
}

}  // namespace vt
