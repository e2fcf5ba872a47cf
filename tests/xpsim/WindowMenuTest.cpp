/*
 * Tests the simulated host's window, keyboard focus, graphics and menu APIs as plugin code calls
 * them. windowParams builds windows whose handlers log into the shared vector seen, which SetUp
 * clears; the tests then compare that log and the host's recorded state. Some tests load a
 * scripted plugin with host.addPlugin so that callbacks run as that plugin: a click records
 * XPLMGetMyID, and a plugin's menus go away when unloadPlugin runs. Menu handlers log to
 * menuClicks as menuRef*100+itemRef.
 */
#include "ScriptedPlugin.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMMenus.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> seen;

int onClick(XPLMWindowID, int x, int y, XPLMMouseStatus status, void*) {
    // XPLMGetMyID shows which plugin the host treats as current while it calls back into a window.
    seen.push_back("click " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(status) +
                   " by " + std::to_string(XPLMGetMyID()));
    return 1;
}

void onKey(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void*, int losingFocus) {
    seen.push_back("key " + std::to_string(key) + " " + std::to_string(flags) + " " +
                   std::to_string(virtualKey) + " " + std::to_string(losingFocus));
}

int onWheelClosing(XPLMWindowID window, int, int, int, int, void*) {
    XPLMDestroyWindow(window); // a window may go away inside its own callback
    seen.push_back("closed");
    return 1;
}

// Windows start hidden; tests that need a visible window set visible to 1 themselves.
XPLMCreateWindow_t windowParams(int left, int top) {
    XPLMCreateWindow_t params{};
    params.structSize = sizeof params;
    params.left = left;
    params.top = top;
    params.right = left + 300;
    params.bottom = top - 200;
    params.visible = 0;
    params.handleMouseClickFunc = onClick;
    params.handleKeyFunc = onKey;
    params.handleMouseWheelFunc = onWheelClosing;
    params.decorateAsFloatingWindow = xplm_WindowDecorationRoundRectangle;
    params.layer = xplm_WindowLayerFloatingWindows;
    return params;
}

class Windows : public testing::Test {
  protected:
    void SetUp() override { seen.clear(); }
    xpsim::Host host;
};

TEST_F(Windows, RecordsGeometryVisibilityAndPositioning) {
    // Fails the build if the struct stops being 88 bytes; that size goes to XPLMCreateWindowEx
    // through structSize.
    static_assert(sizeof(XPLMCreateWindow_t) == 88, "the window record has 88 bytes");
    auto params = windowParams(100, 800);
    XPLMWindowID window = XPLMCreateWindowEx(&params);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    XPLMGetWindowGeometry(window, &left, &top, &right, &bottom);
    // 100, 800 plus 300 by 200 gives right 400 and bottom 600.
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{100, 800, 400, 600}));
    EXPECT_FALSE(XPLMGetWindowIsVisible(window));
    XPLMSetWindowIsVisible(window, 1);
    EXPECT_TRUE(XPLMGetWindowIsVisible(window));
    XPLMSetWindowTitle(window, "Settings");
    EXPECT_EQ(host.window(window)->title, "Settings");

    XPLMSetWindowPositioningMode(window, xplm_WindowPopOut, -1);
    EXPECT_TRUE(XPLMWindowIsPoppedOut(window));
    XPLMSetWindowGeometryOS(window, 10, 500, 610, 470);
    XPLMGetWindowGeometryOS(window, &left, &top, &right, &bottom);
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{10, 500, 610, 470}));
    // Positioning mode is one value, so switching to VR clears the popped-out state.
    XPLMSetWindowPositioningMode(window, xplm_WindowVR, 0);
    EXPECT_FALSE(XPLMWindowIsPoppedOut(window));
    EXPECT_TRUE(XPLMWindowIsInVR(window));

    XPLMGetScreenBoundsGlobal(&left, &top, &right, &bottom);
    // Before any setMonitors, the screen is 1920 by 1080 with its origin at the bottom left.
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{0, 1080, 1920, 0}));
    XPLMDestroyWindow(window);
    EXPECT_TRUE(host.windows().empty());
    EXPECT_FALSE(XPLMGetWindowIsVisible(window)) << "a destroyed window's id is harmless";
}

TEST_F(Windows, FocusMovesAndTheLosingWindowIsTold) {
    auto paramsA = windowParams(0, 500);
    auto paramsB = windowParams(400, 500);
    XPLMWindowID a = XPLMCreateWindowEx(&paramsA);
    XPLMWindowID b = XPLMCreateWindowEx(&paramsB);
    XPLMTakeKeyboardFocus(a);
    EXPECT_TRUE(XPLMHasKeyboardFocus(a));
    // pressKey returns true when a focused window received the key.
    EXPECT_TRUE(host.pressKey('x', xplm_DownFlag, XPLM_VK_X));
    XPLMTakeKeyboardFocus(b);
    EXPECT_FALSE(XPLMHasKeyboardFocus(a));
    XPLMTakeKeyboardFocus(nullptr);
    EXPECT_FALSE(host.pressKey('y', xplm_DownFlag, XPLM_VK_Y));
    // The log shows 'x' reaching a, then a being told it lost focus to b, then b losing focus to
    // nullptr. The later 'y' reaches no one.
    EXPECT_EQ(seen, (std::vector<std::string>{"key 120 8 88 0", "key 0 0 0 1", "key 0 0 0 1"}));
}

TEST_F(Windows, EventsReachCallbacksAndAWindowMayCloseItself) {
    PluginScript script;
    XPLMWindowID window = nullptr;
    // window is set only once addPlugin has run enable, so the created window belongs to the
    // plugin.
    script.enable = [&] {
        auto params = windowParams(0, 500);
        params.visible = 1;
        window = XPLMCreateWindowEx(&params);
    };
    const auto plugin = host.addPlugin(scriptedPlugin<0>(script), "Resources/plugins/W/W.xpl");
    // The click returns the handler's 1 and also moves the global mouse to 5,450.
    EXPECT_EQ(host.clickWindow(window, 5, 450, xplm_MouseUp), 1);
    int x = 0;
    int y = 0;
    XPLMGetMouseLocationGlobal(&x, &y);
    EXPECT_EQ(x, 5);
    // The wheel handler destroys the window, so the host no longer knows it afterwards.
    EXPECT_EQ(host.scrollWindow(window, 5, 450, 0, 1), 1);
    EXPECT_EQ(host.window(window), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"click 5,450 3 by " + std::to_string(plugin), "closed"}));
}

TEST_F(Windows, FrontWindowAndMonitors) {
    auto params = windowParams(0, 500);
    params.visible = 1;
    XPLMWindowID a = XPLMCreateWindowEx(&params);
    // Both windows use the same params; the later one starts in front.
    XPLMWindowID b = XPLMCreateWindowEx(&params);
    EXPECT_TRUE(XPLMIsWindowInFront(b));
    XPLMBringWindowToFront(a);
    EXPECT_TRUE(XPLMIsWindowInFront(a));
    EXPECT_FALSE(XPLMIsWindowInFront(b));

    host.setMonitors(
        {{0, {0, 1080, 1920, 0}, {0, 1080, 1920, 0}}, {1, {1920, 1200, 3840, 0}, {1920, 1200, 3840, 0}}});
    std::vector<int> seenMonitors;
    XPLMGetAllMonitorBoundsGlobal(
        [](int index, int left, int, int, int, void* refcon) {
            // index*10000+left packs both values: monitor 1 at left 1920 becomes 11920.
            static_cast<std::vector<int>*>(refcon)->push_back(index * 10000 + left);
        },
        &seenMonitors);
    EXPECT_EQ(seenMonitors, (std::vector<int>{0, 11920}));
}

TEST(Graphics, TexturesAndStatesAreRecorded) {
    xpsim::Host host;
    int textures[2] = {0, 0};
    XPLMGenerateTextureNumbers(textures, 2);
    EXPECT_NE(textures[0], textures[1]);
    XPLMBindTexture2d(textures[1], 0);
    XPLMSetGraphicsState(0, 1, 0, 1, 1, 0, 0);
    ASSERT_EQ(host.graphics().binds.size(), 1U);
    EXPECT_EQ(host.graphics().binds[0].texture, textures[1]);
    ASSERT_EQ(host.graphics().states.size(), 1U);
    EXPECT_EQ(host.graphics().states[0], (xpsim::GraphicsState{0, 1, 0, 1, 1, 0, 0}));
}

std::vector<intptr_t> menuClicks;

void menuHandler(void* menuRef, void* itemRef) {
    // For example, menu ref 1 and item ref 6 give 106.
    menuClicks.push_back(reinterpret_cast<intptr_t>(menuRef) * 100 + reinterpret_cast<intptr_t>(itemRef));
}

TEST(Menus, PluginSubmenuIsATreeATestCanClick) {
    xpsim::Host host;
    menuClicks.clear();
    PluginScript script;
    script.start = [] {
        // The returned index of the new item is the parent slot for the submenu.
        const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Tovenal", nullptr, 1);
        XPLMMenuID menu =
            XPLMCreateMenu("Tovenal", XPLMFindPluginsMenu(), item, menuHandler, reinterpret_cast<void*>(1));
        XPLMAppendMenuItem(menu, "Settings", reinterpret_cast<void*>(5), 1);
        XPLMAppendMenuSeparator(menu);
        XPLMAppendMenuItem(menu, "Reload", reinterpret_cast<void*>(6), 1);
        // Index 2 is Reload because the separator takes index 1.
        XPLMCheckMenuItem(menu, 2, xplm_Menu_Checked);
        XPLMAppendMenuItemWithCommand(menu, "Beacon", XPLMFindCommand("sim/lights/beacon_lights_toggle"));
    };
    const auto plugin = host.addPlugin(scriptedPlugin<0>(script), "Resources/plugins/M/M.xpl");
    EXPECT_EQ(host.menuItemNames(host.pluginsMenu()), std::vector<std::string>{"Tovenal"});
    const XPLMMenuID menu = host.menu(host.pluginsMenu())->items[0].submenu;
    EXPECT_EQ(host.menuItemNames(menu), (std::vector<std::string>{"Settings", "-", "Reload", "Beacon"}));
    XPLMMenuCheck check = xplm_Menu_NoCheck;
    XPLMCheckMenuItemState(menu, 2, &check);
    EXPECT_EQ(check, xplm_Menu_Checked);

    // clickMenu walks the names from the root: Reload logs 106. Index 0 is Settings and logs 105.
    // Beacon runs its command and adds nothing to menuClicks.
    EXPECT_TRUE(host.clickMenu({"Plugins", "Tovenal", "Reload"}));
    EXPECT_TRUE(host.clickMenuItem(menu, 0));
    EXPECT_FALSE(host.clickMenuItem(menu, 1)) << "a separator";
    EXPECT_FALSE(host.clickMenu({"Plugins", "Tovenal", "Nothing"}));
    EXPECT_TRUE(host.clickMenu({"Plugins", "Tovenal", "Beacon"}));
    EXPECT_EQ(menuClicks, (std::vector<intptr_t>{106, 105}));
    EXPECT_EQ(host.simulatorRuns().size(), 2U) << "the item's command ran";
    XPLMEnableMenuItem(menu, 0, 0);
    // A disabled item can no longer be clicked.
    EXPECT_FALSE(host.clickMenuItem(menu, 0));

    // Unloading the plugin removes its item from the plugins menu and destroys the submenu.
    host.unloadPlugin(plugin);
    EXPECT_TRUE(host.menuItemNames(host.pluginsMenu()).empty()) << "a stopped plugin's menus go";
    EXPECT_EQ(host.menu(menu), nullptr);
}

} // namespace
