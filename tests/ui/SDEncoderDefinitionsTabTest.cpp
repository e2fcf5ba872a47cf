// The "Encoder Definitions" tab drawn headless: every tab of a full document drawn without
// changing it, which tabs an encoder offers, Ident, and the test buttons worked with the mouse
// through the dial's own press handling, ended whenever their state ends otherwise.
#include "SDEditorFixture.h"
#include "WindowDriver.h"

#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/streamdeck/SDEncoderEditActions.h"
#include "plugin/model/PendingPress.h"

#include "XPLMUtilities.h"
#include "xpsim/Simulator.h"

#include <imgui_internal.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A tab bar the window drew in its last frame, found by one of its tabs.
ImGuiTabBar* sdEncoderTabBarWith(const std::string& caption) {
    // Walks every tab bar in ImGui's pool, skipping empty slots and bars not drawn in the last two
    // frames, so a bar left from a tab that is no longer shown cannot match. With FrameCount 10, a
    // bar last drawn in frame 8 is kept and one last drawn in frame 7 is skipped.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int i = 0; i < g.TabBars.GetMapSize(); ++i) {
        ImGuiTabBar* bar = g.TabBars.TryGetMapData(i);
        if (bar == nullptr || bar->PrevFrameVisible < g.FrameCount - 2) {
            continue;
        }
        for (const ImGuiTabItem& tab : bar->Tabs) {
            const std::string name = bar->GetTabName(&tab);
            // Only the text before "##" is compared. "Dial Rotation##3" compares as "Dial
            // Rotation", and a name with no "##" is compared whole because find returns npos and
            // substr then keeps all of it.
            if (name.substr(0, name.find("##")) == caption) {
                return bar;
            }
        }
    }
    // Null when no recently drawn bar holds a tab with this caption.
    return nullptr;
}

// Gives the same caption match as sdEncoderTabBarWith, but within one bar; null when the bar has
// no such tab.
const ImGuiTabItem* sdEncoderTabNamed(ImGuiTabBar* bar, const std::string& caption) {
    for (const ImGuiTabItem& tab : bar->Tabs) {
        const std::string name = bar->GetTabName(&tab);
        if (name.substr(0, name.find("##")) == caption) {
            return &tab;
        }
    }
    return nullptr;
}

class SDEncoderDefinitionsTabTest : public SDEditorFixture {
  protected:
    // The two commands must exist before addPressItem and the rotate test look them up with
    // XPLMFindCommand.
    void SetUp() override {
        SDEditorFixture::SetUp();
        xpsim::sim().commands.create("sd/encoder/turn", "A turn of the tests", 0);
        xpsim::sim().commands.create("sd/encoder/long", "A long press of the tests", 0);
    }

    void TearDown() override {
        // Pending presses are released before the fixture tears down the editor and simulator they
        // refer to.
        letGoOfPendingPresses();
        // A click left the editor's context current; destroying the editor restores the current
        // context it found, which must not be its own.
        ImGui::SetCurrentContext(nullptr);
        SDEditorFixture::TearDown();
    }

    SDEditWidget& openOnEncoders() {
        SDEditWidget& editor = openSDEditor();
        // The driver is bound to the editor's window, so it must be made before showTab and every
        // other helper that draws through it.
        driver = std::make_unique<WindowDriver>(*host, editor.WindowId());
        showTab("Encoder Definitions");
        return editor;
    }

    // Brings a tab of a drawn tab bar to the front, as a click on it would.
    void showTab(const std::string& caption) {
        const bool found = driver->inContext([&] {
            ImGuiTabBar* bar = sdEncoderTabBarWith(caption);
            if (bar == nullptr) {
                return false;
            }
            // The selection is requested rather than forced; ImGui applies NextSelectedTabId the
            // next time the bar is drawn. The caption was just found in this bar, so the tab
            // lookup is not null here.
            bar->NextSelectedTabId = sdEncoderTabNamed(bar, caption)->ID;
            return true;
        });
        ASSERT_TRUE(found) << caption;
        // Three frames let the selection apply and the new tab's contents, including any nested
        // tab bar, be drawn before the next lookup.
        host->runFrames(3);
    }

    // The captions of the tab bar that holds the given tab, in their order.
    std::vector<std::string> tabsBeside(const std::string& caption) {
        return driver->inContext([&] {
            std::vector<std::string> captions;
            if (ImGuiTabBar* bar = sdEncoderTabBarWith(caption)) {
                for (const ImGuiTabItem& tab : bar->Tabs) {
                    const std::string name = bar->GetTabName(&tab);
                    captions.push_back(name.substr(0, name.find("##")));
                }
            }
            // Empty when no drawn bar holds the caption, so a comparison against expected captions
            // fails instead of crashing.
            return captions;
        });
    }

    // The identifier of a widget drawn directly inside a tab.
    ImGuiID idInTab(const std::string& tab, const std::string& label) {
        return driver->inContext([&] {
            ImGuiTabBar* bar = sdEncoderTabBarWith(tab);
            // A tab item pushes its own ID, so a widget labelled directly inside it hashes its
            // label with the tab's ID as seed. The result is 0 when the tab is not drawn.
            return bar != nullptr ? ImHashStr(label.c_str(), 0, sdEncoderTabNamed(bar, tab)->ID) : 0u;
        });
    }

    // Moves the mouse over the window on a grid until ImGui reports the widget hovered; false when
    // it is not drawn.
    bool locateWidget(ImGuiID id, float& x, float& y) {
        // Columns run from 10 to 685 in steps of 15, 46 in all; for each column the driver
        // searches the rows and returns a positive row when the widget is hovered there.
        for (float column = 10.0f; column < 700.0f; column += 15.0f) {
            const float row = driver->locateId(id, column);
            if (row > 0.0f) {
                x = column;
                y = row;
                return true;
            }
        }
        return false;
    }

    void mouse(float x, float y, XPLMMouseStatus status) {
        int screenX = 0;
        int screenY = 0;
        // Positions are window-local; they are turned into screen coordinates before being sent to
        // the editor's window.
        driver->toScreen(x, y, screenX, screenY);
        host->clickWindow(SDEditWidget::getInstance()->WindowId(), screenX, screenY, status);
        // The window applies a release after the frame that saw it.
        host->runFrames(status == xplm_MouseUp ? 2 : 1);
    }

    // A test button pressed and held; the mouse stays down until the test lets go.
    void pressTestButton(const std::string& label, float& x, float& y) {
        // The test-button labels are looked up inside the "Test Encoder" tab, so that tab must be
        // shown first.
        ASSERT_TRUE(locateWidget(idInTab("Test Encoder", label), x, y)) << label;
        mouse(x, y, xplm_MouseDown);
    }

    void clickTestButton(const std::string& label) {
        float x = 0.0f;
        float y = 0.0f;
        pressTestButton(label, x, y);
        mouse(x, y, xplm_MouseUp);
    }

    static SDMultiEncoder& sdDial(int index) {
        // The index must lie within multiEncoders; the tests use dials from 0 to 63.
        return sdDocument().multiEncoders[static_cast<std::size_t>(index)];
    }

    // An item that begins sd/encoder/turn on its press, with a long set on sd/encoder/long.
    static void addPressItem(KeyPadConditionalCommandSet& set) {
        // The new item is appended at the back of the set, which the following lines then fill.
        set.addPending = true;
        set.addPendingItem();
        ConditionalCommandItem& item = set.items.back();
        // The press command is continuous, so it begins on the press and ends on the release,
        // while the long-press set fires a single command.
        item.commandSet.commands.emplace_back(XPLMFindCommand("sd/encoder/turn"), "sd/encoder/turn",
                                              kModeContinuous);
        item.longPressCommandSet.commands.emplace_back(XPLMFindCommand("sd/encoder/long"), "sd/encoder/long",
                                                       kModeSingle);
        item.hasLongPress = true;
    }

    std::unique_ptr<WindowDriver> driver;
};

TEST_F(SDEncoderDefinitionsTabTest, EveryEncoderTabOfAFullDocumentIsDrawnWithoutChangingIt) {
    fillFullDocument();
    // A name holding % sequences and "##" must be drawn as plain text without being changed or
    // splitting any widget's identifier.
    sdDial(1).name = "%n%s ## name";
    sdDocument().rebuildNameMaps();
    openOnEncoders();
    // After the first frames: the key tab shown on opening applies its prefix rule to key 0.
    const std::string before = sdDocument().toJsonText(true);
    // The first, second and third dials and the last one, 63, which is the highest selection the
    // editor keeps.
    for (int dial : {0, 1, 2, 63}) {
        sdDocument().selectedMultiEncoder = dial;
        // Two frames let the newly selected dial's tabs be drawn before its encoder tabs are
        // looked up.
        host->runFrames(2);
        const std::size_t encoders = sdDial(dial).encoders.size();
        for (std::size_t position = 0; position < encoders; ++position) {
            // Position 0 is "Primary Encoder", 1 is "Secondary Encoder", and any later one is
            // numbered from one, so position 2 is "Encoder 3".
            showTab(position == 0   ? "Primary Encoder"
                    : position == 1 ? "Secondary Encoder"
                                    : "Encoder " + std::to_string(position + 1));
            for (const std::string& detail : tabsBeside("Dial Rotation")) {
                showTab(detail);
                // Touch Tap holds its own nested tab bar, found by its "Tap Touch Comments" tab,
                // and each of those tabs is shown too.
                if (detail == "Touch Tap") {
                    for (const std::string& touch : tabsBeside("Tap Touch Comments")) {
                        showTab(touch);
                    }
                }
            }
        }
        showTab("Multi Encoder Comments / Tag");
        showTab("Test Encoder");
    }
    // Compared whole: a difference of this size would take gtest's text diff minutes.
    EXPECT_TRUE(sdDocument().toJsonText(true) == before);
    // Drawing every tab must not open any editor box.
    EXPECT_TRUE(sdEditorBoxes.empty());
}

TEST_F(SDEncoderDefinitionsTabTest, EncoderTabsAreCaptionedByPositionAndASecondaryUsesThePrimaryLogic) {
    SDMultiEncoder& dial = sdDial(4);
    dial.encoders.resize(3);
    // With the primary logic shared, the secondary and third encoders offer only their own
    // rotation and comments.
    dial.usePrimaryEncoderLogic = true;
    sdDocument().selectedMultiEncoder = 4;
    openOnEncoders();
    EXPECT_EQ(tabsBeside("Test Encoder"),
              (std::vector<std::string>{"Primary Encoder", "Secondary Encoder", "Encoder 3",
                                        "Multi Encoder Comments / Tag", "Test Encoder"}));
    const std::vector<std::string> all = {"Dial Rotation", "Logic Dataref", "Dial Press Commands",
                                          "Touch Tap", "Single Encoder Comments"};
    const std::vector<std::string> own = {"Dial Rotation", "Single Encoder Comments"};
    const struct {
        bool usePrimary;
        const char* encoderTab;
        std::vector<std::string> details;
    } cases[] = {
        {true, "Primary Encoder", all},
        {true, "Secondary Encoder", own},
        {true, "Encoder 3", own},
        {false, "Secondary Encoder", all},
    };
    // Each case changes the flag while the editor is open, so the tabs must follow the flag on the
    // next frames and not only on opening.
    for (const auto& c : cases) {
        dial.usePrimaryEncoderLogic = c.usePrimary;
        showTab(c.encoderTab);
        EXPECT_EQ(tabsBeside("Dial Rotation"), c.details) << c.encoderTab << " " << c.usePrimary;
    }
    dial.encoders.resize(1);
    // Shrinking to one encoder removes the Secondary Encoder and Encoder 3 tabs within three
    // frames.
    host->runFrames(3);
    EXPECT_EQ(tabsBeside("Test Encoder"),
              (std::vector<std::string>{"Primary Encoder", "Multi Encoder Comments / Tag", "Test Encoder"}));
}

TEST_F(SDEncoderDefinitionsTabTest, IdentIsOfferedOnlyForADialBoundOnAConnectedDevice) {
    SDMultiEncoder& dial = sdDial(2);
    dial.name = "hdg";
    sdDocument().rebuildNameMaps();
    sdDocument().selectedMultiEncoder = 2;
    openOnEncoders();
    // The Ident button's label is made unique to the dial, so each dial gives a different
    // identifier.
    const ImGuiID ident = idInTab("Encoder Definitions", uniqueLabel(&dial, "Ident##IdentEncoder_"));
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_FALSE(locateWidget(ident, x, y)) << "no device has announced the dial";

    StreamDeckManager& manager = *StreamDeckManager::getInstance();
    manager.dispatchMessage(R"({"Message":"Add Device","Device ID":"D1"})");
    manager.dispatchMessage(R"({"Message":"Add Context","Device ID":"D1","Controller":"Keypad",)"
                            R"("Context":"k1","KeyName":"hdg","Row":0,"Column":0})");
    // A keypad context named after the dial must not count, because only an encoder controller
    // binds a dial.
    EXPECT_FALSE(locateWidget(ident, x, y)) << "a key of the same name is no dial";
    manager.dispatchMessage(R"({"Message":"Add Context","Device ID":"D1","Controller":"Encoder",)"
                            R"("Context":"d1","KeyName":"hdg","Row":0,"Column":1})");
    std::vector<std::string> contexts;
    dial.findContexts(contexts);
    // The dial finds exactly the encoder context and not the keypad one, which confirms the
    // binding before the button is checked.
    ASSERT_EQ(contexts, std::vector<std::string>{"d1"});
    EXPECT_TRUE(locateWidget(ident, x, y));
    sdDocument().selectedMultiEncoder = 3;
    host->runFrames(2);
    // Dial 3 has no context, so its Ident button is absent even though a device is connected.
    EXPECT_FALSE(
        locateWidget(idInTab("Encoder Definitions", uniqueLabel(&sdDial(3), "Ident##IdentEncoder_")), x, y))
        << "another dial is not bound";
}

TEST_F(SDEncoderDefinitionsTabTest, TheRotateButtonsTurnTheCurrentEncoderOneTickEachWay) {
    SDMultiEncoder& dial = sdDial(0);
    // Both directions use the same command, so the count of requests differs only by mode.
    dial.encoders[0].clockwiseCommand =
        KeyCommand(XPLMFindCommand("sd/encoder/turn"), "sd/encoder/turn", kModeSingle);
    dial.encoders[0].counterclockwiseCommand =
        KeyCommand(XPLMFindCommand("sd/encoder/turn"), "sd/encoder/turn", kModeContinuous);
    openOnEncoders();
    showTab("Test Encoder");
    StreamDeckManager& manager = *StreamDeckManager::getInstance();
    const struct {
        const char* button;
        std::size_t requests; // Single: one request a tick; Continuous: begin and end
    } cases[] = {{"Rotate\nDial\nRight", 1}, {"Rotate\nDial\nLeft", 2}};
    for (const auto& c : cases) {
        // Requests are counted as a difference, so those made while opening the editor do not
        // count.
        const std::size_t before = manager.countCommandRequests();
        clickTestButton(c.button);
        EXPECT_EQ(manager.countCommandRequests() - before, c.requests) << c.button;
    }
}

// The record of the editor's dial tests; null when none was made or it was dropped.
const SDPress* dialTestRecord() {
    // The editor's dial tests share one record, stored at the place editorDialTestPlace gives.
    return StreamDeckManager::getInstance()->getConfiguration().presses.find(editorDialTestPlace());
}

bool dialTestHeld(const SDMultiEncoder& dial) {
    const SDPress* record = dialTestRecord();
    // Held only while the record is for this dial's name, shows the dial as held and has a press
    // time set; each check alone would also match a record from another dial or a dropped one.
    return record != nullptr && record->dialHeld && record->dialName == dial.name &&
           record->dialPressTime > 0;
}

bool touchTestListed() {
    const SDPress* record = dialTestRecord();
    // True once the touch has been listed as a pending press; the touch test lists it only when
    // the touch ends.
    return record != nullptr && isPendingPressListed(&record->touch);
}

TEST_F(SDEncoderDefinitionsTabTest, TheDialButtonIsDownWhileHeldAndUpWhenReleasedOrLeft) {
    SDMultiEncoder& dial = sdDial(0);
    addPressItem(dial.encoders[0].dialPressCommands);
    SDEditWidget& editor = openOnEncoders();
    showTab("Test Encoder");
    // Once the test ends by release and once by dragging off the button with the mouse still down.
    for (bool leave : {false, true}) {
        float x = 0.0f;
        float y = 0.0f;
        pressTestButton("Dial\nButton\nTest", x, y);
        // Two more frames show the hold lasts past the press frame and does not end by itself.
        host->runFrames(2);
        EXPECT_TRUE(editor.testButtonDown);
        EXPECT_TRUE(dialTestHeld(dial));
        ASSERT_NE(dialTestRecord(), nullptr);
        EXPECT_TRUE(isPendingPressListed(&dialTestRecord()->key));
        EXPECT_EQ(dialTestRecord()->key.state, PendingPress::kPressed) << "held, not yet released";
        if (leave) {
            // Moving 300 and 200 pixels away leaves the button while the mouse is still down,
            // which must end the test as a release would.
            mouse(x + 300.0f, y + 200.0f, xplm_MouseDrag);
        } else {
            mouse(x, y, xplm_MouseUp);
        }
        EXPECT_FALSE(editor.testButtonDown) << "leave " << leave;
        EXPECT_FALSE(dialTestHeld(dial)) << "leave " << leave;
        ASSERT_NE(dialTestRecord(), nullptr);
        // Either ending gives kReleasedEarly, because the hold was short of the long press.
        EXPECT_EQ(dialTestRecord()->key.state, PendingPress::kReleasedEarly) << "leave " << leave;
        if (leave) {
            // The drag leaves the mouse down, so it is released here before the next round presses
            // again.
            mouse(x + 300.0f, y + 200.0f, xplm_MouseUp);
        }
        // Pending presses are cleared so the second round starts without the first round's record.
        letGoOfPendingPresses();
    }
}

TEST_F(SDEncoderDefinitionsTabTest, ATouchReleasedSoonIsShortAndOneHeldPastHalfASecondIsLongAtOnce) {
    SDMultiEncoder& dial = sdDial(0);
    addPressItem(dial.encoders[0].touchTapKey.conditionalCommands);
    SDEditWidget& editor = openOnEncoders();
    showTab("Test Encoder");

    float x = 0.0f;
    float y = 0.0f;
    pressTestButton("Touch\nTap\nTest", x, y);
    EXPECT_TRUE(editor.touchTestDown);
    // 300 ms is under the half second, so the touch that follows counts as short.
    host->advanceClock(300);
    host->runFrame();
    EXPECT_FALSE(touchTestListed()) << "nothing is sent before the touch ends";
    mouse(x, y, xplm_MouseUp);
    EXPECT_FALSE(editor.touchTestDown);
    ASSERT_TRUE(touchTestListed());
    EXPECT_FALSE(dialTestRecord()->touch.longPress);
    letGoOfPendingPresses();

    mouse(x, y, xplm_MouseDown);
    // 600 ms passes the half second, so the touch ends as long on the next frame without a
    // release.
    host->advanceClock(600);
    host->runFrame();
    EXPECT_FALSE(editor.touchTestDown) << "a long touch ends without waiting for the release";
    ASSERT_TRUE(touchTestListed());
    EXPECT_TRUE(dialTestRecord()->touch.longPress);
    letGoOfPendingPresses();
    // This release follows a touch that already ended, so it must list nothing new.
    mouse(x, y, xplm_MouseUp);
    EXPECT_FALSE(touchTestListed()) << "the release sends nothing more";
}

// Whatever ends a held Dial Button test otherwise: the dial is let go as a device would.
TEST_F(SDEncoderDefinitionsTabTest, AHeldDialTestEndsWhenTheSelectionTheTabOrTheWindowEndsIt) {
    SDMultiEncoder& dial = sdDial(0);
    addPressItem(dial.encoders[0].dialPressCommands);
    SDEditWidget& editor = openOnEncoders();
    const struct {
        const char* what;
        // Each case ends a held test by some means other than the mouse.
        std::function<void()> end;
    } cases[] = {
        {"another dial selected", [] { sdDocument().selectedMultiEncoder = 5; }},
        {"another tab shown", [this] { showTab("Multi Encoder Comments / Tag"); }},
        {"the window's end hook", [&editor] { editor.endEncoderTests(); }},
    };
    for (const auto& c : cases) {
        // Earlier cases leave another dial selected or another tab shown, so each round restores
        // both before pressing.
        sdDocument().selectedMultiEncoder = 0;
        host->runFrames(2);
        showTab("Test Encoder");
        float x = 0.0f;
        float y = 0.0f;
        pressTestButton("Dial\nButton\nTest", x, y);
        ASSERT_TRUE(editor.testButtonDown) << c.what;
        ASSERT_TRUE(dialTestHeld(dial)) << c.what;
        c.end();
        host->runFrames(2);
        EXPECT_FALSE(editor.testButtonDown) << c.what;
        EXPECT_FALSE(dialTestHeld(dial)) << c.what;
        EXPECT_TRUE(dialTestRecord() == nullptr || dialTestRecord()->key.state != PendingPress::kPressed)
            << c.what;
        // The mouse is still down from the press; releasing it after the test ended must not start
        // or end a press.
        mouse(x, y, xplm_MouseUp);
        letGoOfPendingPresses();
        EXPECT_FALSE(dialTestHeld(dial)) << c.what << ": the late mouse release presses nothing";
        // No pending press may remain from any round, including one the late release could have
        // made.
        EXPECT_EQ(countPendingPresses(), 0u) << c.what;
    }
}

TEST_F(SDEncoderDefinitionsTabTest, AnInterruptedTouchTestSendsNothing) {
    SDMultiEncoder& dial = sdDial(0);
    addPressItem(dial.encoders[0].touchTapKey.conditionalCommands);
    SDEditWidget& editor = openOnEncoders();
    showTab("Test Encoder");
    float x = 0.0f;
    float y = 0.0f;
    pressTestButton("Touch\nTap\nTest", x, y);
    ASSERT_TRUE(editor.touchTestDown);
    // Changing the selection during a touch must drop it without sending anything.
    sdDocument().selectedMultiEncoder = 6;
    host->runFrames(2);
    EXPECT_FALSE(editor.touchTestDown);
    // The start time is reset too, so a later touch measures its length from its own press.
    EXPECT_EQ(editor.touchTestStart, 0);
    mouse(x, y, xplm_MouseUp);
    // The release after the interruption must not send the dropped touch.
    EXPECT_EQ(countPendingPresses(), 0u);
}

TEST_F(SDEncoderDefinitionsTabTest, TheIndexFieldAndAStoredSelectionStayWithinTheDials) {
    // A stored selection above the range is clamped to 63 once the editor draws.
    sdDocument().selectedMultiEncoder = 99;
    openOnEncoders();
    EXPECT_EQ(sdDocument().selectedMultiEncoder, 63);
    // A negative selection set while the editor is open is clamped to 0 within two frames.
    sdDocument().selectedMultiEncoder = -4;
    host->runFrames(2);
    EXPECT_EQ(sdDocument().selectedMultiEncoder, 0);
}

} // namespace
