/*
 * Tests how the Host draws XPLM windows, routes mouse and keyboard input to them, and names keys.
 * Windows are made through XPLMCreateWindowEx with callbacks that append to the global seen log,
 * and most tests compare that log with the expected order of calls. When drawing is on, pixels of
 * the screen and window images are checked, including the flip from global boxels, whose y grows
 * upward, to image rows. The last tests cover key-name parsing and the cap on kept graphics
 * records.
 */
#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "xpsim/Host.h"
#include "xpsim/KeyNames.h"
#include "xpsim/WindowDrawing.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What the test windows saw, in order.
std::vector<std::string> seen;

// Red times 255, truncated, names the window in seen; destroyItself makes the window destroy
// itself inside its own draw callback.
struct Paint {
    float red = 0;
    float green = 0;
    float blue = 0;
    bool destroyItself = false;
};

// Fills the window's whole rectangle with its colour; glRecti takes the corners as (left, bottom)
// and (right, top).
void drawFilled(XPLMWindowID window, void* refcon) {
    const auto* paint = static_cast<const Paint*>(refcon);
    seen.push_back("draw " + std::to_string(static_cast<int>(paint->red * 255)));
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    XPLMGetWindowGeometry(window, &left, &top, &right, &bottom);
    glColor4f(paint->red, paint->green, paint->blue, 1.0f);
    glRecti(left, bottom, right, top);
    if (paint->destroyItself) {
        XPLMDestroyWindow(window);
    }
}

// Logs the window, the point and the status as a number (1 down, 2 drag, 3 up, as the expected
// logs show), and returns 1 to take the click.
int recordClick(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    const auto* paint = static_cast<const Paint*>(refcon);
    seen.push_back("click " + std::to_string(static_cast<int>(paint->red * 255)) + " " + std::to_string(x) +
                   "," + std::to_string(y) + " " + std::to_string(status));
    return 1;
}

int recordWheel(XPLMWindowID, int x, int y, int wheel, int clicks, void*) {
    seen.push_back("wheel " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(wheel) +
                   " " + std::to_string(clicks));
    return 1;
}

// Logs the character, the flags, the virtual key as an unsigned number, and the losingFocus flag.
void recordKey(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void*, int losingFocus) {
    seen.push_back("key " + std::string(1, key) + " " + std::to_string(flags) + " " +
                   std::to_string(static_cast<unsigned char>(virtualKey)) + " " +
                   std::to_string(losingFocus));
}

// Defaults give a decorated, visible window in the floating layer; structSize tells the API which
// fields of the struct are filled.
XPLMWindowID makeWindow(xpsim::Rect rect, Paint* paint, XPLMWindowDecoration decoration = 1,
                        XPLMWindowLayer layer = xplm_WindowLayerFloatingWindows, int visible = 1) {
    XPLMCreateWindow_t params{};
    params.structSize = sizeof params;
    params.left = rect.left;
    params.top = rect.top;
    params.right = rect.right;
    params.bottom = rect.bottom;
    params.visible = visible;
    params.drawWindowFunc = drawFilled;
    params.handleMouseClickFunc = recordClick;
    params.handleMouseWheelFunc = recordWheel;
    params.handleKeyFunc = recordKey;
    params.refcon = paint;
    params.decorateAsFloatingWindow = decoration;
    params.layer = layer;
    return XPLMCreateWindowEx(&params);
}

// Drops the low byte, which holds alpha (checked as 0xFF further down), leaving 0xRRGGBB.
uint32_t rgb(const xpsim::Image& image, int x, int y) {
    return image.pixel(x, y) >> 8;
}

class Drawing : public testing::Test {
  protected:
    // seen is global, so it is cleared before every test.
    void SetUp() override { seen.clear(); }
};

TEST_F(Drawing, VisibleWindowsDrawEveryFrameLayerByLayerWithoutAContext) {
    xpsim::Host host;
    Paint modal{1.0f / 255 * 3, 0, 0};
    Paint back{1.0f / 255 * 1, 0, 0};
    Paint front{1.0f / 255 * 2, 0, 0};
    Paint hidden{1.0f / 255 * 4, 0, 0};
    makeWindow({0, 500, 100, 400}, &modal, 1, xplm_WindowLayerModal);
    makeWindow({0, 500, 100, 400}, &back);
    makeWindow({0, 500, 100, 400}, &front);
    makeWindow({0, 500, 100, 400}, &hidden, 1, xplm_WindowLayerFloatingWindows, 0);
    host.runFrames(2);
    // Floating windows draw in the order they were created (1, then 2), the modal layer comes
    // after them (3), and the hidden window (4) never draws. Without the draw option there is no
    // screen image.
    EXPECT_EQ(seen, (std::vector<std::string>{"draw 1", "draw 2", "draw 3", "draw 1", "draw 2", "draw 3"}));
    EXPECT_FALSE(host.drawingEnabled());
    EXPECT_TRUE(host.screenImage().empty());
}

TEST_F(Drawing, AWindowMayDestroyItselfWhileItDraws) {
    xpsim::Host host;
    Paint goes{0, 0, 0, true};
    Paint stays{1, 0, 0};
    makeWindow({0, 500, 100, 400}, &goes);
    makeWindow({0, 500, 100, 400}, &stays);
    host.runFrames(2);
    // The self-destroying window draws once and the other draws in both frames.
    EXPECT_EQ(seen, (std::vector<std::string>{"draw 0", "draw 255", "draw 255"}));
    EXPECT_EQ(host.windows().size(), 1u);
}

TEST_F(Drawing, WindowsDrawIntoTheScreenAndKeepTheirPictures) {
    xpsim::HostOptions options;
    options.draw = true;
    xpsim::Host host(options);
    Paint red{1, 0, 0};
    Paint green{0, 1, 0};
    XPLMWindowID framed = makeWindow({100, 600, 400, 400}, &red);
    XPLMWindowID bare = makeWindow({1000, 300, 1100, 200}, &green, xplm_WindowDecorationNone);
    host.runFrame();

    const xpsim::Image screen = host.screenImage();
    ASSERT_EQ(screen.width, 1920);
    ASSERT_EQ(screen.height, 1080);
    // Image rows count from the top, so a global y maps to row 1080 - y; (399, 401) is the last
    // boxel inside the right and bottom edges.
    EXPECT_EQ(rgb(screen, 100, 1080 - 600), 0xFF0000u); // the window's top-left boxel
    EXPECT_EQ(rgb(screen, 399, 1080 - 401), 0xFF0000u);
    EXPECT_EQ(rgb(screen, 1050, 1080 - 250), 0x00FF00u);
    // y = 350 is above the bare window's top of 300.
    EXPECT_NE(rgb(screen, 1050, 1080 - 350), 0x00FF00u);

    const xpsim::Image picture = host.windowImage(framed);
    ASSERT_EQ(picture.width, 300);
    // The framed window's picture includes its title bar, so it is taller than its 200-boxel
    // content; the bare window's picture is just its 100 boxels.
    ASSERT_EQ(picture.height, 200 + xpsim::kTitleBarHeight);
    EXPECT_NE(rgb(picture, 150, 5), 0xFF0000u); // the title bar
    EXPECT_EQ(rgb(picture, 150, xpsim::kTitleBarHeight + 100), 0xFF0000u);
    EXPECT_EQ(host.windowImage(bare).height, 100);
    EXPECT_EQ(picture.pixel(0, 0) & 0xFF, 0xFFu); // opaque
}

TEST_F(Drawing, TheScreenMayStartAnywhereInGlobalBoxels) {
    xpsim::HostOptions options;
    options.draw = true;
    xpsim::Host host(options);
    host.setScreenBounds({-1920, 1080, 1920, 0});
    Paint red{1, 0, 0};
    makeWindow({-1000, 500, -900, 400}, &red, xplm_WindowDecorationNone);
    host.runFrame();
    const xpsim::Image screen = host.screenImage();
    // Bounds -1920..1920 give a width of 3840. Global x = -1000 maps to column -1000 + 1920 = 920,
    // and column 1050 (global -870) lies past the window's right edge at -900.
    ASSERT_EQ(screen.width, 3840);
    EXPECT_EQ(rgb(screen, 920, 1080 - 450), 0xFF0000u);
    EXPECT_NE(rgb(screen, 1050, 1080 - 450), 0xFF0000u);
}

TEST_F(Drawing, ScreenshotsArePngFiles) {
    xpsim::HostOptions options;
    options.draw = true;
    xpsim::Host host(options);
    Paint red{1, 0, 0};
    XPLMWindowID window = makeWindow({100, 600, 400, 400}, &red);
    std::string error;
    const std::string path = host.root() + "window.png";
    // Nothing has been drawn yet, so there is no picture to save.
    EXPECT_FALSE(host.saveWindowScreenshot(window, path, error)) << "not drawn yet";
    host.runFrame();
    ASSERT_TRUE(host.saveWindowScreenshot(window, path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // Bytes 1 to 3 of a PNG signature read "PNG".
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(host.saveScreenshot(host.root() + "no/such/folder/screen.png", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(host.saveWindowScreenshot(nullptr, path, error));
}

TEST_F(Drawing, WithoutDrawingThereIsNothingToSave) {
    xpsim::Host host;
    std::string error;
    EXPECT_FALSE(host.saveScreenshot(host.root() + "screen.png", error));
    EXPECT_EQ(error, "drawing is not enabled");
}

TEST_F(Drawing, ButtonsGoToTheFrontMostWindowUnderTheMouseUntilReleased) {
    xpsim::Host host;
    Paint back{1.0f / 255 * 1, 0, 0};
    Paint front{1.0f / 255 * 2, 0, 0};
    XPLMWindowID backWindow = makeWindow({0, 500, 300, 300}, &back);
    makeWindow({200, 400, 500, 200}, &front);
    // (250, 350) lies in both windows, and the front one (2) takes it. The drag and release stay
    // with that window even outside it, until the button comes up.
    EXPECT_TRUE(host.mouseButton(250, 350, xplm_MouseDown));
    EXPECT_TRUE(host.mouseButton(600, 100, xplm_MouseDrag)); // outside: still the same window
    EXPECT_TRUE(host.mouseButton(600, 100, xplm_MouseUp));
    // (50, 450) lies only in the back window, which takes the click and moves to the end of
    // windows().
    EXPECT_TRUE(host.mouseButton(50, 450, xplm_MouseDown));
    EXPECT_EQ(host.windows().back(), backWindow); // came to the front
    host.mouseButton(50, 450, xplm_MouseUp);
    EXPECT_FALSE(host.mouseButton(1500, 900, xplm_MouseDown)); // the desktop
    EXPECT_FALSE(host.mouseButton(1500, 900, xplm_MouseUp));
    EXPECT_EQ(seen, (std::vector<std::string>{"click 2 250,350 1", "click 2 600,100 2", "click 2 600,100 3",
                                              "click 1 50,450 1", "click 1 50,450 3"}));
}

TEST_F(Drawing, TheTitleBarTakesClicksAndItsCloseBoxHidesTheWindow) {
    xpsim::Host host;
    Paint paint{1, 0, 0};
    XPLMWindowID window = makeWindow({100, 600, 400, 400}, &paint);
    // y = 610 is above the content top of 600, in the title bar: clicks there never reach the
    // callback, and the close box hides the window.
    EXPECT_TRUE(host.mouseButton(200, 610, xplm_MouseDown));
    host.mouseButton(200, 610, xplm_MouseUp);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(host.window(window)->visible);
    const xpsim::Rect box = xpsim::closeBox(*host.window(window));
    host.mouseButton(box.left + 3, box.bottom + 3, xplm_MouseDown);
    host.mouseButton(box.left + 3, box.bottom + 3, xplm_MouseUp);
    EXPECT_FALSE(host.window(window)->visible);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Drawing, TheWheelTurnsOverTheWindowUnderTheMouse) {
    xpsim::Host host;
    Paint paint{1, 0, 0};
    makeWindow({100, 600, 400, 400}, &paint);
    // The log shows wheel axis 0 and -3 clicks; a turn over empty desktop returns false.
    EXPECT_TRUE(host.mouseWheel(150, 500, -3));
    EXPECT_FALSE(host.mouseWheel(900, 500, 1));
    EXPECT_EQ(seen, (std::vector<std::string>{"wheel 150,500 0 -3"}));
}

TEST_F(Drawing, TypingSendsEachCharacterDownAndUpToTheFocus) {
    xpsim::Host host;
    Paint paint{1, 0, 0};
    XPLMWindowID window = makeWindow({100, 600, 400, 400}, &paint);
    EXPECT_FALSE(host.typeText("a")); // nobody has the focus
    XPLMTakeKeyboardFocus(window);
    // One non-ASCII character refuses the whole text, so not even 'a' is sent.
    EXPECT_FALSE(host.typeText("a\xC3\xA9")); // not ASCII: nothing is sent
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(host.typeText("A."));
    std::string error;
    EXPECT_TRUE(host.typeKey("ctrl+shift+left", error));
    EXPECT_FALSE(host.typeKey("HYPER", error));
    EXPECT_EQ(error, "no key named 'HYPER'");
    const std::string shiftDown = std::to_string(xplm_ShiftFlag | xplm_DownFlag);
    const std::string shiftUp = std::to_string(xplm_ShiftFlag | xplm_UpFlag);
    const std::string left = std::string(1, XPLM_KEY_LEFT);
    // 'A' is sent with the shift flag, down then up. '.' has no modifier, so only the bare down
    // (8) and up (16) flags are sent. ctrl+shift+left adds the shift and control bits to each of
    // them.
    EXPECT_EQ(seen, (std::vector<std::string>{"key A " + shiftDown + " 65 0", "key A " + shiftUp + " 65 0",
                                              "key . 8 185 0", "key . 16 185 0", "key " + left + " 13 37 0",
                                              "key " + left + " 21 37 0"}));
}

TEST(KeyNames, CharactersAndNamesGiveXPlanesKeys) {
    // A capital letter adds shift, and a shifted symbol maps to the key that carries it ('@' on 2,
    // '?' on slash), so "alt+ctrl+Q" also gets shift.
    const struct {
        const char* name;
        char key;
        XPLMKeyFlags modifiers;
        int virtualKey;
    } cases[] = {
        {"a", 'a', 0, XPLM_VK_A},
        {"Z", 'Z', xplm_ShiftFlag, XPLM_VK_Z},
        {"7", '7', 0, XPLM_VK_7},
        {"@", '@', xplm_ShiftFlag, XPLM_VK_2},
        {"?", '?', xplm_ShiftFlag, XPLM_VK_SLASH},
        {"RETURN", XPLM_KEY_RETURN, 0, XPLM_VK_RETURN},
        {"backspace", XPLM_KEY_DELETE, 0, XPLM_VK_BACK},
        {"ctrl+a", 'a', xplm_ControlFlag, XPLM_VK_A},
        {"alt+ctrl+Q", 'Q', xplm_ShiftFlag | xplm_ControlFlag | xplm_OptionAltFlag, XPLM_VK_Q},
        {"F12", 0, 0, XPLM_VK_F12},
        {"space", ' ', 0, XPLM_VK_SPACE},
        {"NUMPAD_ENT", XPLM_KEY_RETURN, 0, 0xBC}, // X-Plane's keypad Enter, by its number
    };
    for (const auto& c : cases) {
        xpsim::KeyStroke stroke;
        std::string error;
        ASSERT_TRUE(xpsim::keyForName(c.name, stroke, error)) << c.name;
        EXPECT_EQ(stroke.key, c.key) << c.name;
        EXPECT_EQ(stroke.modifiers, c.modifiers) << c.name;
        EXPECT_EQ(static_cast<unsigned char>(stroke.virtualKey), c.virtualKey) << c.name;
    }
    xpsim::KeyStroke stroke;
    std::string error;
    // An unknown key name, a modifier with no key, and a tab character are all refused.
    EXPECT_FALSE(xpsim::keyForName("F13", stroke, error));
    EXPECT_FALSE(xpsim::keyForName("ctrl+", stroke, error));
    EXPECT_FALSE(xpsim::keyForCharacter('\t', stroke));
}

TEST(GraphicsRecords, KeepOnlyTheLatestOnes) {
    xpsim::Host host;
    // 10000 binds and state changes; at most twice kKeptRecords stay, and the newest bind is among
    // them.
    for (int i = 0; i < 10000; ++i) {
        XPLMBindTexture2d(i, 0);
        XPLMSetGraphicsState(0, 1, 0, 0, 1, 0, 0);
    }
    EXPECT_LE(host.graphics().binds.size(), 2 * xpsim::Graphics::kKeptRecords);
    EXPECT_EQ(host.graphics().binds.back().texture, 9999);
    EXPECT_LE(host.graphics().states.size(), 2 * xpsim::Graphics::kKeptRecords);
}

} // namespace
