#pragma once
#include "XPLMMenus.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace xpsim {

struct Menu;

struct MenuItem {
    std::string name;
    void* itemRef = nullptr;
    bool separator = false;
    XPLMMenuCheck check = xplm_Menu_NoCheck;
    bool enabled = true;
    XPLMCommandRef command = nullptr;
    Menu* submenu = nullptr;
    XPLMPluginID owner = XPLM_NO_PLUGIN_ID;
};

// One menu; its address is the XPLMMenuID.
struct Menu {
    std::string name;
    Menu* parent = nullptr;
    int parentItem = -1;
    XPLMMenuHandler_f handler = nullptr;
    void* menuRef = nullptr;
    XPLMPluginID owner = XPLM_NO_PLUGIN_ID;
    std::vector<MenuItem> items;
};

// X-Plane's menu bar as a tree: the Plugins and Aircraft menus are X-Plane's, plugins add
// items and submenus. A test clicks items by menu and index or by a path of names.
class Menus {
  public:
    Menus();
    Menu* pluginsMenu() const { return plugins_; }
    Menu* aircraftMenu() const { return aircraft_; }
    std::vector<Menu*> menuBar() const;

    Menu* fromHandle(const void* handle) const;
    // Null when the parent item does not exist.
    Menu* create(const std::string& name, Menu* parent, int parentItem, XPLMMenuHandler_f handler,
                 void* menuRef, XPLMPluginID owner);
    void destroy(Menu& menu); // with its submenus
    void clearItems(Menu& menu);
    int append(Menu& menu, const MenuItem& item);
    void removeItem(Menu& menu, int index);
    MenuItem* item(Menu& menu, int index) const;

    // Follows names from the menu bar; "Plugins" and "Aircraft" name X-Plane's menus.
    bool findItem(const std::vector<std::string>& path, Menu*& menu, int& index) const;

    void removeAllOf(XPLMPluginID plugin);
    // The plugin's menus ("menu NAME") and the items it put into menus it does not own
    // ("menu item MENU/NAME").
    std::vector<std::string> describeAllOf(XPLMPluginID plugin) const;
    // A menu of the plugin's with that name hanging off that parent (none: the menu bar).
    bool hasMenu(const std::string& name, const Menu* parent, XPLMPluginID owner) const;
    // An item of the plugin's with that name in the menu.
    static bool hasItem(const Menu& menu, const std::string& name, XPLMPluginID owner);
    void clear();

  private:
    Menu* addMenu(const std::string& name, XPLMPluginID owner);
    void forget(Menu& menu);

    std::vector<std::unique_ptr<Menu>> menus_;
    std::unordered_set<const void*> handles_;
    Menu* plugins_ = nullptr;
    Menu* aircraft_ = nullptr;
};

} // namespace xpsim
