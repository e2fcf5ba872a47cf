/*
 * Owns every simulated menu in a flat list of unique pointers. The tree lives in each menu's
 * parent and parentItem and each item's submenu pointer. handles_ mirrors the live menus, so raw
 * handles from plugins can be checked before use. clear recreates the built-in Plugins and
 * Aircraft menus, which destroy refuses to remove. Removing a menu or item forgets its submenus
 * recursively, and removing an item renumbers the parentItem of later submenus.
 */
#include "xpsim/Menus.h"

#include <algorithm>

namespace xpsim {

// Goes through clear so the two built-in menus exist from the start.
Menus::Menus() {
    clear();
}

// The pointer stays valid while the vector grows, because the unique_ptr keeps the object in
// place, until the menu is forgotten.
Menu* Menus::addMenu(const std::string& name, XPLMPluginID owner) {
    auto menu = std::make_unique<Menu>();
    menu->name = name;
    menu->owner = owner;
    handles_.insert(menu.get());
    menus_.push_back(std::move(menu));
    return menus_.back().get();
}

std::vector<Menu*> Menus::menuBar() const {
    std::vector<Menu*> result;
    for (const auto& menu : menus_) {
        if (menu->parent == nullptr) {
            result.push_back(menu.get());
        }
    }
    return result;
}

// Converts a handle only when it is a live menu, so a stale or foreign pointer yields nullptr
// instead of being dereferenced.
Menu* Menus::fromHandle(const void* handle) const {
    if (handle == nullptr || handles_.count(handle) == 0) {
        return nullptr;
    }
    return static_cast<Menu*>(const_cast<void*>(handle));
}

// Returns nullptr when the parent item doesn't exist or is a separator. Any submenu already on
// that item is destroyed and replaced. A null parent makes a top-level menu in the bar.
Menu* Menus::create(const std::string& name, Menu* parent, int parentItem, XPLMMenuHandler_f handler,
                    void* menuRef, XPLMPluginID owner) {
    MenuItem* anchor = nullptr;
    if (parent != nullptr) {
        anchor = item(*parent, parentItem);
        if (anchor == nullptr || anchor->separator) {
            return nullptr;
        }
        if (anchor->submenu != nullptr) {
            destroy(*anchor->submenu);
        }
    }
    Menu* menu = addMenu(name, owner);
    menu->parent = parent;
    menu->parentItem = parentItem;
    menu->handler = handler;
    menu->menuRef = menuRef;
    if (anchor != nullptr) {
        anchor->submenu = menu;
    }
    return menu;
}

// Detaches and forgets each submenu before erasing this menu. It doesn't clear the parent item's
// link to this menu; destroy and removeItem do that.
void Menus::forget(Menu& menu) {
    for (auto& entry : menu.items) {
        if (entry.submenu != nullptr) {
            Menu* sub = entry.submenu;
            entry.submenu = nullptr;
            sub->parent = nullptr;
            forget(*sub);
        }
    }
    handles_.erase(&menu);
    menus_.erase(
        std::remove_if(menus_.begin(), menus_.end(), [&](const auto& m) { return m.get() == &menu; }),
        menus_.end());
}

// Calls on the two built-in menus are ignored.
void Menus::destroy(Menu& menu) {
    if (&menu == plugins_ || &menu == aircraft_) {
        return; // X-Plane's own menus stay
    }
    if (menu.parent != nullptr) {
        for (auto& entry : menu.parent->items) {
            if (entry.submenu == &menu) {
                entry.submenu = nullptr;
            }
        }
    }
    forget(menu);
}

// Removes from the end, so no later items need renumbering.
void Menus::clearItems(Menu& menu) {
    while (!menu.items.empty()) {
        removeItem(menu, static_cast<int>(menu.items.size()) - 1);
    }
}

int Menus::append(Menu& menu, const MenuItem& entry) {
    menu.items.push_back(entry);
    return static_cast<int>(menu.items.size()) - 1;
}

void Menus::removeItem(Menu& menu, int index) {
    MenuItem* entry = item(menu, index);
    if (entry == nullptr) {
        return;
    }
    if (entry->submenu != nullptr) {
        Menu* sub = entry->submenu;
        entry->submenu = nullptr;
        sub->parent = nullptr;
        forget(*sub);
    }
    menu.items.erase(menu.items.begin() + index);
    // Submenus hanging off later items keep pointing at their item.
    for (size_t i = static_cast<size_t>(index); i < menu.items.size(); ++i) {
        if (menu.items[i].submenu != nullptr) {
            menu.items[i].submenu->parentItem = static_cast<int>(i);
        }
    }
}

MenuItem* Menus::item(Menu& menu, int index) const {
    if (index < 0 || index >= static_cast<int>(menu.items.size())) {
        return nullptr;
    }
    return &menu.items[static_cast<size_t>(index)];
}

// path is a top-level menu name followed by item names down to the target, e.g. {"Plugins",
// "Tool", "Run"}, so it needs at least two entries. An item in the middle without a submenu ends
// the walk with false. The first item with a matching name wins.
bool Menus::findItem(const std::vector<std::string>& path, Menu*& menu, int& index) const {
    if (path.size() < 2) {
        return false;
    }
    Menu* current = nullptr;
    for (Menu* top : menuBar()) {
        if (top->name == path[0]) {
            current = top;
            break;
        }
    }
    for (size_t level = 1; current != nullptr && level < path.size(); ++level) {
        const auto& items = current->items;
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const MenuItem& entry) { return entry.name == path[level]; });
        if (it == items.end()) {
            return false;
        }
        if (level + 1 == path.size()) {
            menu = current;
            index = static_cast<int>(it - items.begin());
            return true;
        }
        current = it->submenu;
    }
    return false;
}

// destroy erases from menus_ and invalidates the iterator, so the search starts over after each
// removal. Items are then removed back to front so the indexes still to be visited stay valid.
void Menus::removeAllOf(XPLMPluginID plugin) {
    for (;;) {
        const auto it =
            std::find_if(menus_.begin(), menus_.end(), [&](const auto& m) { return m->owner == plugin; });
        if (it == menus_.end()) {
            break;
        }
        destroy(**it);
    }
    for (const auto& menu : menus_) {
        for (int i = static_cast<int>(menu->items.size()) - 1; i >= 0; --i) {
            if (menu->items[static_cast<size_t>(i)].owner == plugin) {
                removeItem(*menu, i);
            }
        }
    }
}

// A menu the plugin owns is listed once, without its items.
std::vector<std::string> Menus::describeAllOf(XPLMPluginID plugin) const {
    std::vector<std::string> names;
    for (const auto& menu : menus_) {
        if (menu->owner == plugin) {
            names.push_back("menu " + menu->name);
            continue;
        }
        for (const MenuItem& entry : menu->items) {
            if (entry.owner == plugin) {
                names.push_back("menu item " + menu->name + "/" + entry.name);
            }
        }
    }
    return names;
}

bool Menus::hasMenu(const std::string& name, const Menu* parent, XPLMPluginID owner) const {
    return std::any_of(menus_.begin(), menus_.end(), [&](const auto& m) {
        return m->owner == owner && m->parent == parent && m->name == name;
    });
}

// Separators never count as a match.
bool Menus::hasItem(const Menu& menu, const std::string& name, XPLMPluginID owner) {
    return std::any_of(menu.items.begin(), menu.items.end(), [&](const MenuItem& entry) {
        return entry.owner == owner && !entry.separator && entry.name == name;
    });
}

// Drops every menu, including ones plugins still hold handles to; fromHandle then rejects those
// handles.
void Menus::clear() {
    menus_.clear();
    handles_.clear();
    plugins_ = addMenu("Plugins", XPLM_PLUGIN_XPLANE);
    aircraft_ = addMenu("Aircraft", XPLM_PLUGIN_XPLANE);
}

} // namespace xpsim
