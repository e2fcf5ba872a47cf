// The virtual keypads in the simulated X-Plane: windows opened from the layouts, clicks and drags
// on their keys, the close box, the Shift box and unit switching.
#include "VirtualKeypadFixture.h"

#include "XPLMDataAccess.h"
#include "plugin/base/PluginSettings.h"
#include "xpsim/WindowDrawing.h"

#include <string>
#include <vector>

namespace {

const char* const kVirtualBattery = "sim/electrical/battery_1_toggle";
const char* const kVirtualStarters = "sim/engines/engage_starters";
const char* const kVirtualGearDown = "sim/flight_controls/landing_gear_down";
const char* const kVirtualHeading = "sim/cockpit2/autopilot/heading_dial_deg_mag_pilot";
const char* const kVirtualToggle = "QNT/Tovenal/Toggle_Virtual_Device_Visability";

class VirtualKeypadEndToEnd : public VirtualKeypadFixture {
  protected:
    static void nameUnit(int unit, const std::string& name) { configuration().unit(unit).Name = name; }

    // Collects the visible windows titled with "Tovenal Virtual" or named Alpha or Beta, in the
    // host's window order.
    std::vector<std::string> openTitles() const {
        std::vector<std::string> titles;
        for (XPLMWindowID id : host->windows()) {
            const xpsim::Window* window = host->window(id);
            if (window->visible && window->title.find("Tovenal Virtual") != std::string::npos) {
                titles.push_back(window->title);
            } else if (window->visible && (window->title == "Alpha" || window->title == "Beta")) {
                titles.push_back(window->title);
            }
        }
        return titles;
    }

    void clickControl(int number, const std::string& name) {
        const ImVec2 centre = keypad(number)->getControlCentre(name);
        ASSERT_GE(centre.x, 0.0f) << name << " was not drawn";
        mouseAt(number, static_cast<int>(centre.x), static_cast<int>(centre.y), xplm_MouseDown);
        mouseAt(number, static_cast<int>(centre.x), static_cast<int>(centre.y), xplm_MouseUp);
    }

    float heading() const { return XPLMGetDataf(XPLMFindDataRef(kVirtualHeading)); }
    void setHeading(float value) const { XPLMSetDataf(XPLMFindDataRef(kVirtualHeading), value); }
};

// Beta has doNotOpenAutomatically set and stays shut. The unnamed third layout takes the default
// title ending in 2.
TEST_F(VirtualKeypadEndToEnd, LayoutsOpenAfterLoadExceptDoNotOpenAndTheToggleOpensThemAll) {
    addLayout("Alpha", 8, 10);
    addLayout("Beta", 8, 10).doNotOpenAutomatically = true;
    addLayout("", 8, 10);
    openKeypads(false);
    EXPECT_EQ(openTitles(), (std::vector<std::string>{"Alpha", "Tovenal Virtual KeyPad Device 2"}));

    // 800 x 650 at the screen's left + 175, top - 75, popped out.
    const xpsim::Window* alpha = host->window(host->findWindow("Alpha"));
    ASSERT_NE(alpha, nullptr);
    // 175 + 800 gives the right edge at 975, and 1005 - 650 gives the bottom at 355.
    EXPECT_EQ((std::vector<int>{alpha->geometry.left, alpha->geometry.top, alpha->geometry.right,
                                alpha->geometry.bottom}),
              (std::vector<int>{175, 1005, 975, 355}));
    EXPECT_EQ(alpha->positioningMode, xplm_WindowPopOut);

    // The first toggle closes every keypad and the second opens all three layouts.
    ASSERT_TRUE(host->commandOnce(kVirtualToggle));
    host->runFrames(2);
    EXPECT_TRUE(openTitles().empty());
    ASSERT_TRUE(host->commandOnce(kVirtualToggle));
    host->runFrames(2);
    EXPECT_EQ(openTitles().size(), 3U) << "the toggle opens every layout, Beta too";
}

// In 3 rows by 4 columns, key 3 is row 0 of column 1 and key 4 is row 1 of column 1.
TEST_F(VirtualKeypadEndToEnd, ClicksOnAThreeByFourGridRunTheKeysCommands) {
    nameUnit(0, "Main");
    addLayout("Alpha", 3, 4);
    addCommand(key(0, 0, 0), kVirtualBattery, kModeSingle);
    addCommand(key(0, 0, 4), kVirtualStarters, kModeContinuous); // row 1, column 1
    openKeypads(false);

    const auto first = keypad(0)->getKeySquare(0);
    const auto nextInRow = keypad(0)->getKeySquare(3);
    EXPECT_EQ(nextInRow.top, first.top) << "keys run down each column: 0, 3, 6, 9 along the top row";
    EXPECT_GT(nextInRow.left, first.left);
    EXPECT_GT(first.side, 100.0f);

    clickKey(0, 0);
    EXPECT_EQ(journalOf(kVirtualBattery), (std::vector<std::string>{"once"}));
    // A continuous command begins on mouse down and ends on mouse up. While held,
    // key_pressed_flags index 4 reads 1.
    mouseOnKey(0, 4, xplm_MouseDown);
    EXPECT_EQ(journalOf(kVirtualStarters), (std::vector<std::string>{"begin"}));
    EXPECT_EQ(host->getDataRefText("QNT/Tovenal/key_pressed_flags", 4), "1")
        << "scripts see the window's press";
    mouseOnKey(0, 4, xplm_MouseUp);
    EXPECT_EQ(journalOf(kVirtualStarters), (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(journalOf(kVirtualBattery).size(), 1U);
}

// The mouse button is still down when the window goes: its key lets go with the window, whether
// it is the grid's first key, one in the middle or the last of all 256.
TEST_F(VirtualKeypadEndToEnd, AKeyHeldWhenItsWindowGoesIsReleased) {
    // Each case takes the window away by a different route while a continuous key is still held.
    const struct {
        const char* how;
        void (*go)(xpsim::Host& host, VirtualDeviceWidget& window);
    } cases[] = {
        {"the toggle command",
         [](xpsim::Host& host, VirtualDeviceWidget&) { host.commandOnce(kVirtualToggle); }},
        {"the close box",
         [](xpsim::Host&, VirtualDeviceWidget& window) { XPLMSetWindowIsVisible(window.WindowId(), 0); }},
        {"closed with forget", [](xpsim::Host&, VirtualDeviceWidget& window) { window.close(true); }},
        {"the toggle in VR, which only hides",
         [](xpsim::Host& host, VirtualDeviceWidget&) {
             host.setDataRef("sim/graphics/VR/enabled", 1);
             host.commandOnce(kVirtualToggle);
         }},
    };
    // Key 135 is row 7 of column 8 on a 16-row grid.
    const int heldKeys[] = {0, 7 + 8 * 16, 255}; // on a 16 x 16 grid
    for (const auto& c : cases) {
        for (const int held : heldKeys) {
            SCOPED_TRACE(std::string(c.how) + ", key " + std::to_string(held));
            // VR is cleared and every keypad is closed with forget, then the configuration and
            // journal are reset. This way each case starts from nothing.
            host->setDataRef("sim/graphics/VR/enabled", 0);
            closeVirtualDevices(true);
            host->runFrames(2);
            configuration().reset();
            host->clearJournal();
            nameUnit(0, "Main");
            addLayout("Alpha", 16, 16);
            addCommand(key(0, 0, held), kVirtualStarters, kModeContinuous);
            openKeypads(false);
            mouseOnKey(0, held, xplm_MouseDown);
            ASSERT_EQ(journalOf(kVirtualStarters), (std::vector<std::string>{"begin"}));
            c.go(*host, *keypad(0));
            host->runFrames(3);
            EXPECT_EQ(journalOf(kVirtualStarters), (std::vector<std::string>{"begin", "end"}));
            // The later mouse-up away from any window must not send a second end.
            host->mouseButton(5, 5, xplm_MouseUp);
            host->runFrames(3);
            EXPECT_EQ(journalOf(kVirtualStarters).size(), 2U);
        }
    }
    host->setDataRef("sim/graphics/VR/enabled", 0);
}

TEST_F(VirtualKeypadEndToEnd, AClickStoresItsQuarterOfTheKeyAsTheClickArea) {
    nameUnit(0, "Main");
    addLayout("Alpha", 3, 4);
    openKeypads(false);
    const struct {
        float across;
        float down;
        int area;
    } cases[] = {{0.8f, 0.8f, 3}, {0.2f, 0.2f, 0}, {0.8f, 0.2f, 1}, {0.2f, 0.8f, 2}};
    for (const auto& c : cases) {
        // Clicks near each corner of key 5 should store areas 3, 0, 1 and 2.
        clickKey(0, 5, c.across, c.down);
        EXPECT_EQ(host->getDataRefText("QNT/Tovenal/Virtual_Click_Area"), std::to_string(c.area))
            << c.across << ", " << c.down;
    }
}

// Wrap X between 0 and 360: 350 + 20 becomes 10 and 5 - 15 becomes 350. Each drag is split into
// two moves, and the value follows the total from the start.
TEST_F(VirtualKeypadEndToEnd, ADragOnAWrapKeyWrapsBetweenMinAndMax) {
    nameUnit(0, "Main");
    addLayout("Alpha", 3, 4);
    NumericDataref& dataref = key(0, 0, 1).numericDataref;
    ASSERT_EQ(dataref.bindByName(kVirtualHeading), "");
    dataref.IncrementMode = 17; // Drag Wrap X
    dataref.DragFactor = 1.0f;
    dataref.setMin("0");
    dataref.setMax("360");
    key(0, 0, 1).defined = true;
    openKeypads(false);
    const auto square = keypad(0)->getKeySquare(1);
    const int x = static_cast<int>(square.left + square.side / 2);
    const int y = static_cast<int>(square.top + square.side / 2);

    const struct {
        float start;
        int dragX;
        float wrapped;
    } cases[] = {{350.0f, 20, 10.0f}, {5.0f, -15, 350.0f}};
    for (const auto& c : cases) {
        setHeading(c.start);
        mouseAt(0, x, y, xplm_MouseDown);
        mouseAt(0, x + c.dragX / 2, y, xplm_MouseDrag);
        mouseAt(0, x + c.dragX, y, xplm_MouseDrag);
        EXPECT_FLOAT_EQ(heading(), c.wrapped) << c.start << " dragged " << c.dragX;
        mouseAt(0, x + c.dragX, y, xplm_MouseUp);
        EXPECT_EQ(host->getDataRefText("QNT/Tovenal/Drag_Data", 0), "0") << "the drag record is cleared";
    }
}

// Drag X with factor 0.5 and Max 115. The two slaves start at 300 and 0.25, and each one follows
// the dragged value.
TEST_F(VirtualKeypadEndToEnd, EachSlaveOfADraggedKeyIsGivenTheDraggedValueAndKeepsItAfterTheDrag) {
    const char* const slaveNames[] = {"sim/cockpit/autopilot/heading_mag",
                                      "sim/cockpit2/switches/instrument_brightness_ratio[2]"};
    nameUnit(0, "Main");
    addLayout("Alpha", 3, 4);
    NumericDataref& dataref = key(0, 0, 1).numericDataref;
    ASSERT_EQ(dataref.bindByName(kVirtualHeading), "");
    dataref.IncrementMode = 15; // Drag X
    dataref.DragFactor = 0.5f;
    dataref.setMin("0");
    dataref.setMax("115");
    for (const char* name : slaveNames) {
        NewDataRef slave;
        ASSERT_EQ(slave.bindByName(name), "");
        dataref.slaveDatarefs.push_back(slave);
    }
    key(0, 0, 1).defined = true;
    openKeypads(false);
    setHeading(100.0f);
    host->setDataRef("sim/cockpit/autopilot/heading_mag", 300.0);
    host->setDataRef("sim/cockpit2/switches/instrument_brightness_ratio", 0.25, 2);
    const auto square = keypad(0)->getKeySquare(1);
    const int x = static_cast<int>(square.left + square.side / 2);
    const int y = static_cast<int>(square.top + square.side / 2);
    const auto values = [this] {
        return std::vector<double>{heading(), host->getDataRef("sim/cockpit/autopilot/heading_mag"),
                                   host->getDataRef("sim/cockpit2/switches/instrument_brightness_ratio", 2)};
    };

    mouseAt(0, x, y, xplm_MouseDown);
    mouseAt(0, x + 10, y, xplm_MouseDrag);
    mouseAt(0, x + 21, y, xplm_MouseDrag);
    // 21 pixels times 0.5 is 10.5, added to 100.
    EXPECT_EQ(values(), (std::vector<double>{110.5, 110.5, 110.5})) << "21 pixels at 0.5 from 100";
    mouseAt(0, x + 40, y, xplm_MouseDrag);
    // 40 pixels would make 120, which is held at Max 115.
    EXPECT_EQ(values(), (std::vector<double>{115, 115, 115})) << "held at Max";
    mouseAt(0, x + 40, y, xplm_MouseUp);
    host->runFrames(3);
    EXPECT_EQ(values(), (std::vector<double>{115, 115, 115})) << "the end of the drag keeps them";
    EXPECT_EQ(host->getDataRefText("QNT/Tovenal/Drag_Data", 0), "0");
}

// The window is moved to 300, 900, 1100, 250, then its close box is clicked. The toggle later
// reopens it at that placement.
TEST_F(VirtualKeypadEndToEnd, TheCloseBoxClosesAndReopeningRestoresThePlacement) {
    addLayout("Alpha", 8, 10);
    openKeypads(false);
    XPLMWindowID window = host->findWindow("Alpha");
    XPLMSetWindowGeometryOS(window, 300, 900, 1100, 250);
    host->runFrames(2);
    const xpsim::Rect box = xpsim::closeBox(*host->window(window));
    host->mouseButton(box.left + 3, box.bottom + 3, xplm_MouseDown);
    host->mouseButton(box.left + 3, box.bottom + 3, xplm_MouseUp);
    host->runFrames(3);
    EXPECT_EQ(keypad(0), nullptr);
    EXPECT_EQ(host->findWindow("Alpha"), nullptr) << "the closed window is deleted";
    EXPECT_TRUE(GlobalSettings().virtualDevices[0].saved) << "its record stays";

    ASSERT_TRUE(host->commandOnce(kVirtualToggle));
    host->runFrames(2);
    const xpsim::Window* reopened = host->window(host->findWindow("Alpha"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ((std::vector<int>{reopened->geometry.left, reopened->geometry.top, reopened->geometry.right,
                                reopened->geometry.bottom}),
              (std::vector<int>{300, 900, 1100, 250}));
}

// close(true) must leave virtualDevices[0].saved false after the window's last frames.
TEST_F(VirtualKeypadEndToEnd, ClosingWithForgetLeavesNoRecordBehindTheLastFrame) {
    addLayout("Alpha", 8, 10);
    openKeypads(false);
    ASSERT_TRUE(GlobalSettings().virtualDevices[0].saved);
    keypad(0)->close(true);
    host->runFrames(3);
    EXPECT_EQ(host->findWindow("Alpha"), nullptr);
    EXPECT_FALSE(GlobalSettings().virtualDevices[0].saved) << "the window's last frame wrote nothing back";
}

// The clicks run the battery on unit 0, the gear down on shift 1, and the starters on unit 2. The
// Next Unit command returns to unit 0 for a second battery click. Writing an unoffered unit 5 to
// the selected-unit dataref leaves unit 0.
TEST_F(VirtualKeypadEndToEnd, TheShiftBoxUnitButtonsAndUnitCommandsChangeWhatAClickRuns) {
    nameUnit(0, "Left");
    nameUnit(2, "Right");
    addLayout("Alpha", 3, 4);
    addCommand(key(0, 0, 0), kVirtualBattery, kModeSingle);
    addCommand(key(0, 1, 0), kVirtualGearDown, kModeSingle);
    addCommand(key(2, 0, 0), kVirtualStarters, kModeSingle);
    openKeypads(false);
    EXPECT_EQ(keypad(0)->getUnitButtonCount(), 8);

    clickKey(0, 0);
    clickControl(0, "Shift");
    clickKey(0, 0);
    clickControl(0, "Shift");
    clickControl(0, "Unit 2");
    EXPECT_EQ(keypad(0)->getUnit(), 2);
    clickKey(0, 0);
    ASSERT_TRUE(host->commandOnce("QNT/Tovenal/Virtual_Device_Next_Unit"));
    host->runFrames(2);
    EXPECT_EQ(keypad(0)->getUnit(), 0) << "after unit 2 comes unit 0 again";
    clickKey(0, 0);
    EXPECT_EQ(journalOf(kVirtualBattery).size(), 2U);
    EXPECT_EQ(journalOf(kVirtualGearDown).size(), 1U);
    EXPECT_EQ(journalOf(kVirtualStarters).size(), 1U);
    EXPECT_EQ(host->getDataRefText("QNT/Tovenal/Virtual_Device_Selected_Unit", 0), "0");
    host->setDataRefText("QNT/Tovenal/Virtual_Device_Selected_Unit", "5", 0); // not offered
    EXPECT_EQ(keypad(0)->getUnit(), 0);
}

} // namespace
