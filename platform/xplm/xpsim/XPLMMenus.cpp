// The SDK's menu functions over the simulator's menu tree.
#include "XPLMMenus.h"

#include "xpsim/CurrentPlugin.h"
#include "xpsim/Simulator.h"

#include <string>

using xpsim::sim;

namespace {
// Returns null for handles that are not live menus.
xpsim::Menu* menu(XPLMMenuID id) {
    return sim().menus.fromHandle(id);
}

// Returns null when either the menu or the index is not found.
xpsim::MenuItem* item(XPLMMenuID id, int index) {
    auto* m = menu(id);
    return m != nullptr ? sim().menus.item(*m, index) : nullptr;
}

// Returns -1 for an unknown menu; otherwise it returns the index given by Menus::append.
int appendItem(XPLMMenuID id, xpsim::MenuItem entry) {
    auto* m = menu(id);
    if (m == nullptr) {
        return -1;
    }
    entry.owner = xpsim::CurrentPlugin::id();
    // A report needs a menu owned by someone else, a non-separator entry, and hasItem finding the
    // name for this plugin. Items a plugin adds to its own menus are never reported, and the item
    // is appended either way.
    if (m->owner != entry.owner && !entry.separator && xpsim::Menus::hasItem(*m, entry.name, entry.owner)) {
        sim().reportDuplicate(entry.owner, "the menu item " + m->name + "/" + entry.name);
    }
    return sim().menus.append(*m, entry);
}
} // namespace

XPLM_API XPLMMenuID XPLMFindPluginsMenu(void) {
    return sim().menus.pluginsMenu();
}

XPLM_API XPLMMenuID XPLMFindAircraftMenu(void) {
    return sim().menus.aircraftMenu();
}

XPLM_API XPLMMenuID XPLMCreateMenu(const char* inName, XPLMMenuID inParentMenu, int inParentItem,
                                   XPLMMenuHandler_f inHandler, void* inMenuRef) {
    // A null parent makes a top-level menu. A non-null parent that is not a live menu returns null
    // without creating anything.
    auto* parent = menu(inParentMenu);
    if (inParentMenu != nullptr && parent == nullptr) {
        return nullptr;
    }
    const std::string name = inName != nullptr ? inName : "";
    const XPLMPluginID plugin = xpsim::CurrentPlugin::id();
    // A duplicate is reported, but the menu is still created.
    if (sim().menus.hasMenu(name, parent, plugin)) {
        sim().reportDuplicate(plugin, "the menu " + name);
    }
    return sim().menus.create(name, parent, inParentItem, inHandler, inMenuRef, plugin);
}

XPLM_API void XPLMDestroyMenu(XPLMMenuID inMenuID) {
    if (auto* m = menu(inMenuID)) {
        sim().menus.destroy(*m);
    }
}

XPLM_API void XPLMClearAllMenuItems(XPLMMenuID inMenuID) {
    if (auto* m = menu(inMenuID)) {
        sim().menus.clearItems(*m);
    }
}

// The trailing argument is ignored.
XPLM_API int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef,
                                int /*inDeprecatedAndIgnored*/) {
    xpsim::MenuItem entry;
    entry.name = inItemName != nullptr ? inItemName : "";
    entry.itemRef = inItemRef;
    return appendItem(inMenu, entry);
}

XPLM_API int XPLMAppendMenuItemWithCommand(XPLMMenuID inMenu, const char* inItemName,
                                           XPLMCommandRef inCommandToExecute) {
    xpsim::MenuItem entry;
    entry.name = inItemName != nullptr ? inItemName : "";
    entry.command = inCommandToExecute;
    return appendItem(inMenu, entry);
}

XPLM_API void XPLMAppendMenuSeparator(XPLMMenuID inMenu) {
    xpsim::MenuItem entry;
    // A separator has an empty name and never triggers the duplicate report.
    entry.separator = true;
    appendItem(inMenu, entry);
}

XPLM_API void XPLMSetMenuItemName(XPLMMenuID inMenu, int inIndex, const char* inItemName,
                                  int /*inDeprecatedAndIgnored*/) {
    if (auto* entry = item(inMenu, inIndex)) {
        entry->name = inItemName != nullptr ? inItemName : "";
    }
}

XPLM_API void XPLMCheckMenuItem(XPLMMenuID inMenu, int index, XPLMMenuCheck inCheck) {
    if (auto* entry = item(inMenu, index)) {
        entry->check = inCheck;
    }
}

XPLM_API void XPLMCheckMenuItemState(XPLMMenuID inMenu, int index, XPLMMenuCheck* outCheck) {
    // A null outCheck does nothing; an unknown item reads as xplm_Menu_NoCheck.
    if (outCheck != nullptr) {
        const auto* entry = item(inMenu, index);
        *outCheck = entry != nullptr ? entry->check : xplm_Menu_NoCheck;
    }
}

XPLM_API void XPLMEnableMenuItem(XPLMMenuID inMenu, int index, int enabled) {
    if (auto* entry = item(inMenu, index)) {
        entry->enabled = enabled != 0;
    }
}

XPLM_API void XPLMRemoveMenuItem(XPLMMenuID inMenu, int inIndex) {
    if (auto* m = menu(inMenu)) {
        // Unknown menus are ignored; index checking is left to removeItem.
        sim().menus.removeItem(*m, inIndex);
    }
}
