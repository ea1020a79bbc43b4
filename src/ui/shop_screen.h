// ShopScreen: one scrolling list of what can be bought: the real-money products of Store (only
// where purchases can happen: Android or the developer setting "fake_store"), the free daily gem
// gift, four offers paid in gems, gold or items, and the player's inventory. The screen keeps no
// state: each purchase that changes the list rebuilds it by opening "shop" again.
//
// Neighbours: Store (products, prices, buy, changed), SaveGame (currencies, stamina, box limit,
// items, "shop_daily"), GameData (item names and icons), Sfx.
#pragma once

#include <string>

#include "ui/named_refs.h"
#include "ui/screen.h"
#include "ui/scroll_column.h"

namespace vt {


class ShopScreen : public Screen {
public:
    static constexpr double GAP = 8.0;
    static constexpr double LIST_W = 336.0;
    static constexpr double PRICE_W = 112.0;
    static constexpr double PRICE_H = 44.0;
    static constexpr int DAILY_GEMS = 10;
    static constexpr int REFILL_GEMS = 5;
    static constexpr int BOX_GEMS = 5;
    static constexpr int BOX_SLOTS = 10;
    static constexpr int TICKET_GOLD = 3000;
    static constexpr int CAN_STAMINA = 20;

    ShopScreen() : Screen("ShopScreen") {}

    void build() override;

    // Whether the gem store belongs on a platform (Os::name) with the developer setting on or off:
    // Android always, elsewhere only with the setting.
    static bool gem_store_shown(const std::string& platform, bool fake_store);

    // The price button of an offer by its key: a product id, "daily", "refill", "box", "ticket" or
    // "can"; nullptr when the list does not hold it.
    Button* price_button(const std::string& key) const;
    // The row of an offer by the same key (its title and subtitle labels are "Title" and "Sub").
    Control* offer_row(const std::string& key) const;
    ScrollColumn* list() const { return _list.get(); }
    Control* entries() const { return _list ? _list->entries() : nullptr; }

private:
    // Adds an offer row; the button runs action when pressed.
    Button* _offer(const std::string& key, const std::string& title, const std::string& subtitle,
                   const std::string& price, Color color, bool enabled, std::function<void()> action);
    void _heading(const std::string& text);
    void _note(const std::string& text);
    void _gem_store();
    void _daily_gift();
    void _gem_offers();
    void _inventory();
    void _reopen();
    Task<> _buy(std::string id);

    NodeRef<ScrollColumn> _list;
    NamedRefs<Button> _buttons;
    NamedRefs<Control> _rows;
};

}  // namespace vt
