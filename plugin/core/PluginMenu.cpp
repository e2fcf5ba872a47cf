/*
 * Builds the plugin's submenu under X-Plane's Plugins menu and turns its clicks into actions.
 * createPluginMenu appends one parent item, creates a submenu on it, and appends each entry of
 * kItemTexts with its array index as the item reference. handlePluginMenu turns that reference
 * back into an int for runPluginMenuItem, whose switch relies on the PluginMenuItem values
 * equalling those indexes. The parent item's index and the submenu id sit in one function-local
 * record, so destroyPluginMenu removes exactly what was created and leaves the record ready for
 * another build.
 */
#include "plugin/core/PluginMenu.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/VersionInfo.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/NumericWindow.h"
#include "plugin/core/SettingsWidget.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/common/FinderWidget.h"
#include "plugin/ui/ImGuiContextScope.h"

#include "XPLMMenus.h"

#include <cstdint>

namespace {

// The order must match PluginMenuItem, because index i becomes item reference i; inserting a text
// here without renumbering the enum shifts every later action by one.
const char* const kItemTexts[] = {
    "Open Any Closed Virtual Devices",
    "Reload Configuration Files",
    "Reload Images From Image Files",
    "X-Touch Mini Configuration",
    "Tovenal Configuration Editor",
    "Stream Deck Configuration Editor",
    "Command - Dataref Finder",
    "Settings",
    "About",
};

const char* const kReloadWarning =
    "Reloading the configurations will lose any changes you made after your last "
    "save operation.\n\nAre you sure you want to reload?";
const char* const kReloadImagesNote =
    "This will update cached images from any matching image files.\nWe reccomend that you review the User "
    "Guide to get an understaning of the limitations of this process.\nThis can take a few seconds to "
    "complete "
    "depending on the number of files you have in the images folder.\n\nAre you sure you want to update the "
    "image cache?";

// Our item in X-Plane's Plugins menu and the submenu hanging off it, while they exist.
struct PluginMenuPlace {
    // -1 and nullptr mean "not created", so destroyPluginMenu can skip the calls for anything that
    // was never made.
    int item = -1;
    XPLMMenuID menu = nullptr;
};

// A function-local static gives create and destroy one shared record.
PluginMenuPlace& menuPlace() {
    static PluginMenuPlace place;
    return place;
}

// The second parameter is the reference given when the item was appended, i.e. its kItemTexts
// index; the action runs inside guardVoidCallback with an ImGuiContextScope alive throughout.
void handlePluginMenu(void*, void* itemRef) {
    guardVoidCallback("Plugin menu", [&] {
        const ImGuiContextScope keepContext;
        runPluginMenuItem(static_cast<int>(reinterpret_cast<intptr_t>(itemRef)));
    });
}

} // namespace

void createPluginMenu() {
    PluginMenuPlace& place = menuPlace();
    // The parent item's index is kept because the submenu is attached to it next and removing it
    // at shutdown needs it.
    place.item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Tovenal", nullptr, 1);
    place.menu =
        XPLMCreateMenu("Menu Navigation", XPLMFindPluginsMenu(), place.item, handlePluginMenu, nullptr);
    // With nine texts this appends references 0 through 8, each index carried as a pointer-sized
    // value.
    for (intptr_t i = 0; i < static_cast<intptr_t>(sizeof kItemTexts / sizeof kItemTexts[0]); ++i) {
        XPLMAppendMenuItem(place.menu, kItemTexts[i], reinterpret_cast<void*>(i), 1);
    }
    setNumericWindowText("");
}

void destroyPluginMenu() {
    PluginMenuPlace& place = menuPlace();
    if (place.menu != nullptr) {
        XPLMDestroyMenu(place.menu);
    }
    if (place.item >= 0) {
        XPLMRemoveMenuItem(XPLMFindPluginsMenu(), place.item);
    }
    // Back to the sentinels, so a second destroy does nothing and createPluginMenu can run again.
    place = PluginMenuPlace{};
}

// Values outside 0..8 reach default and do nothing; the two reload items only queue a box and pass
// the reload as its callback rather than running it here.
void runPluginMenuItem(int item) {
    switch (item) {
    case kMenuOpenVirtualDevices:
        openVirtualDevices(true);
        break;
    case kMenuReloadConfiguration:
        queueMessageBoxWithCallback("WARNING", kReloadWarning, reloadConfigurationsWhenSafe);
        break;
    case kMenuReloadImages:
        queueMessageBoxWithCallback("INFO", kReloadImagesNote, reloadImageCache);
        break;
    case kMenuXTouchEditor:
        showXTouchEditor();
        break;
    case kMenuConfigurationEditor:
        showConfigurationEditor();
        break;
    case kMenuStreamDeckEditor:
        showStreamDeckEditor();
        break;
    case kMenuFinder:
        showFinder();
        break;
    case kMenuSettings:
        openSettingsWindow();
        break;
    case kMenuAbout:
        queueMessageBox("About", buildVersionText());
        break;
    default:
        break;
    }
}
