/*
 * Tests the scenario instructions "window" and "mouse-window" against windows made through the
 * plugin API on a simulated host. Each test creates windows with makeWindow, feeds scenario text
 * to run, and then checks the printed output, the shared click log and the host's window state.
 * run parses the whole text first and only then executes it against the fixture's host, so a parse
 * error means no line ran. The click handlers append to one global vector that SetUp clears, so
 * each test sees only its own events.
 */
#include "XPLMDisplay.h"
#include "xpsim/Host.h"
#include "xpsim/Instructions.h"
#include "xpsim/Scenario.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Each entry reads "TITLE X,Y STATUS", with " right" appended for a right click; cleared before
// every test.
std::vector<std::string> windowInstructionsSeen;

int windowInstructionsOnClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void*) {
    // The refcon is the title pointer makeWindow stored, so the string must outlive the window;
    // the tests pass string literals, which do.
    windowInstructionsSeen.push_back(std::string(static_cast<const char*>(XPLMGetWindowRefCon(window))) +
                                     " " + std::to_string(x) + "," + std::to_string(y) + " " +
                                     std::to_string(status));
    return 1;
}

int windowInstructionsOnRightClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* refcon) {
    // The left-click handler pushes the record first, so back() is the entry just added and gets
    // tagged.
    windowInstructionsOnClick(window, x, y, status, refcon);
    windowInstructionsSeen.back() += " right";
    return 1;
}

class WindowInstructions : public testing::Test {
  protected:
    void SetUp() override { windowInstructionsSeen.clear(); }

    // The window is 300 wide and 200 tall from its top-left corner: makeWindow("Panel", 100, 800)
    // gives 100, 800, 400, 600, the rectangle the first test prints.
    XPLMWindowID makeWindow(const char* title, int left, int top) {
        XPLMCreateWindow_t params{};
        params.structSize = sizeof params;
        params.left = left;
        params.top = top;
        params.right = left + 300;
        params.bottom = top - 200;
        params.visible = 1;
        params.handleMouseClickFunc = windowInstructionsOnClick;
        params.handleRightClickFunc = windowInstructionsOnRightClick;
        params.decorateAsFloatingWindow = xplm_WindowDecorationRoundRectangle;
        params.layer = xplm_WindowLayerFloatingWindows;
        // const_cast is needed only because refcon is a void*; the handlers only read the text.
        params.refcon = const_cast<char*>(title);
        XPLMWindowID window = XPLMCreateWindowEx(&params);
        // The window and mouse-window instructions find a window by this title.
        XPLMSetWindowTitle(window, title);
        return window;
    }

    // Runs the scenario text; answers what it printed, or the error.
    std::string run(const std::string& text) {
        std::istringstream in(text);
        std::vector<xpsimtool::ScenarioLine> lines;
        std::string error;
        // A parse failure returns "parse: " plus the message; a run failure returns what was
        // printed so far, then "error: ". MouseWindowErrors matches on these prefixes.
        if (!xpsimtool::parseScenario(in, xpsimtool::scenarioInstructions(), lines, error)) {
            return "parse: " + error;
        }
        std::ostringstream out;
        xpsimtool::ScenarioContext context{host, out};
        if (!xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error)) {
            return out.str() + "error: " + error;
        }
        return out.str();
    }

    // A fresh host for each test, handed to every scenario through ScenarioContext.
    xpsim::Host host;
};

TEST_F(WindowInstructions, WindowPrintsGeometryVisibilityAndPositioning) {
    XPLMWindowID panel = makeWindow("Panel", 100, 800);
    makeWindow("Other", 0, 500);
    // A quoted title keeps its blank, and an unknown title prints "none" instead of failing the
    // run.
    EXPECT_EQ(run("window Panel\nwindow \"No Such\"\n"),
              "window \"Panel\" 100 800 400 600 shown free\nwindow \"No Such\" none\n");

    XPLMSetWindowIsVisible(panel, 0);
    XPLMSetWindowPositioningMode(panel, xplm_WindowVR, -1);
    EXPECT_EQ(run("window Panel\n"), "window \"Panel\" 100 800 400 600 hidden vr\n");

    // A popped-out window has one rectangle: its OS geometry moves it.
    XPLMSetWindowPositioningMode(panel, xplm_WindowPopOut, -1);
    // In pop-out mode, setting the OS geometry changes the rectangle the window instruction
    // prints.
    XPLMSetWindowGeometryOS(panel, 50, 700, 450, 300);
    EXPECT_EQ(run("window Panel\n"), "window \"Panel\" 50 700 450 300 hidden pop-out\n");
    // Setting the ordinary geometry of a popped-out window also changes its OS geometry, because
    // both name the same rectangle.
    XPLMSetWindowGeometry(panel, 60, 710, 460, 310);
    int rect[4] = {};
    XPLMGetWindowGeometryOS(panel, &rect[0], &rect[1], &rect[2], &rect[3]);
    EXPECT_EQ((std::vector<int>(rect, rect + 4)), (std::vector<int>{60, 710, 460, 310}));
}

TEST_F(WindowInstructions, MouseWindowReachesTheNamedWindowUnderOthers) {
    XPLMWindowID panel = makeWindow("Panel", 100, 800);
    // Cover spans 50..350 by 850..650, so it overlaps Panel at 100..400 by 800..600.
    XPLMWindowID cover = makeWindow("Cover", 50, 850); // in front, over the panel
    EXPECT_TRUE(XPLMIsWindowInFront(cover));
    // Coordinates are offsets from the window's top-left, with y going down: Panel 10 20 reaches
    // 100+10, 800-20 = 110,780, and 300 0 reaches 400,800. down, drag and up arrive as statuses 1,
    // 2 and 3.
    EXPECT_EQ(run("mouse-window Panel 10 20 down\nmouse-window Panel 15 20 drag\n"
                  "mouse-window Panel 15 20 up\nmouse-window Panel 300 0 down right\n"),
              "");
    EXPECT_TRUE(XPLMIsWindowInFront(panel)) << "down brings the window to the front";
    EXPECT_EQ(windowInstructionsSeen, (std::vector<std::string>{"Panel 110,780 1", "Panel 115,780 2",
                                                                "Panel 115,780 3", "Panel 400,800 1 right"}));
    int x = 0;
    int y = 0;
    XPLMGetMouseLocationGlobal(&x, &y);
    // Packing x and y into one number checks both in one assertion: 400*10000+800. The mouse stays
    // at the last event's point.
    EXPECT_EQ(x * 10000 + y, 400 * 10000 + 800);
}

TEST_F(WindowInstructions, MouseWindowFollowsAPoppedOutWindowsOsGeometry) {
    XPLMWindowID panel = makeWindow("Panel", 100, 800);
    XPLMSetWindowPositioningMode(panel, xplm_WindowPopOut, -1);
    // The offsets now start from the OS geometry's top-left: 1 2 gives 500+1, 600-2 = 501,598.
    XPLMSetWindowGeometryOS(panel, 500, 600, 900, 200);
    EXPECT_EQ(run("mouse-window Panel 1 2 down\n"), "");
    EXPECT_EQ(windowInstructionsSeen, (std::vector<std::string>{"Panel 501,598 1"}));
}

TEST_F(WindowInstructions, MouseWindowErrors) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"mouse-window Panel 1 2", "parse: line 1: expected mouse-window TITLE X Y down|drag|up [right]"},
        {"mouse-window Panel x 2 down", "parse: line 1: 'x' is not a window coordinate"},
        {"mouse-window Panel 1 2.5 down", "parse: line 1: '2.5' is not a window coordinate"},
        {"mouse-window Panel 1 2 sideways", "parse: line 1: 'sideways' is not down, drag or up"},
        {"mouse-window Panel 1 2 up left", "parse: line 1: 'left' is not right"},
        {"window", "parse: line 1: expected window TITLE"},
        {"mouse-window Nowhere 1 2 down", "error: line 1: no window titled 'Nowhere'"},
    };
    makeWindow("Panel", 100, 800);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string result = run(std::string(c.line) + "\n");
        // rfind at position 0 tests for a prefix, so text after the expected message is allowed.
        EXPECT_EQ(result.rfind(c.error, 0), 0U) << result;
    }
    // No case reaches a handler, not even the one that parses and then fails at run time.
    EXPECT_TRUE(windowInstructionsSeen.empty());
}

} // namespace
