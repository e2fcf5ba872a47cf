// The X-Touch Mini editor window in the simulated X-Plane with simulated X-Touch Minis: how it
// opens and closes, what closing saves, the command-tracking hold it keeps, how operating a
// control selects it, and every panel drawn on a file of odd values.
#include "CatalogFixture.h"
#include "PlacedItems.h"
#include "WindowDriver.h"

#include "platform/midi/SimulatedXTouch.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/base/TextFile.h"
#include "plugin/core/SettingsWidget.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/xtouch/XTouchWidget.h"
#include "xpsim/Simulator.h"

#include <filesystem>
#include <functional>

namespace {

// Fixture that starts every test with deviceCount() simulated X-Touch Minis attached to a freshly
// restarted manager whose configurations are loaded, and that puts back afterwards the global
// settings the tests change.
class XTouchEditorWindowTest : public CatalogFixture {
  protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        // The simulated devices are reset and added before the manager restarts; with two devices
        // they are named "X-TOUCH MINI 1" and "X-TOUCH MINI 2".
        xtouchSims().reset();
        for (int i = 0; i < deviceCount(); ++i) {
            xtouchSims().add("X-TOUCH MINI " + std::to_string(i + 1));
        }
        GlobalSettings().activity = true;
        restartXTouchManager();
        getXTouchManager()->loadAll();
        xtouchSims().waitUntilDelivered();
        host->runFrames(2);
    }

    void TearDown() override {
        // The editor is destroyed before the manager, and the three settings are put back so a
        // changed Activity, immediate deletion or X-Touch support does not carry into the next
        // test.
        XTouchWidget::closeAndDestroy();
        deleteXTouchManager();
        xtouchSims().reset();
        GlobalSettings().activity = true;
        GlobalSettings().immediateDelete = false;
        GlobalSettings().disableXTouch = false;
        CatalogFixture::TearDown();
    }

    virtual int deviceCount() const { return 1; }

    static midi::SimulatedXTouchMinis& xtouchSims() { return midi::SimulatedXTouchMinis::instance(); }
    static XTouchDevice& xtouchDevice(int index) {
        return *getXTouchManager()->devices[static_cast<size_t>(index)];
    }

    // Shows the editor and runs two frames so its window is built; it returns the single instance,
    // so a second call returns the same pointer.
    XTouchWidget* openXTouchEditor() {
        showXTouchEditor();
        host->runFrames(2);
        return XTouchWidget::getInstance();
    }

    // Closes through the host by the window's id, as a user would, so the editor must exist; the
    // three frames let the close finish, after which the tests expect no editor.
    void closeXTouchEditor() {
        host->closeWindow(XTouchWidget::getInstance()->WindowId());
        host->runFrames(3);
    }

    // A control's message delivered and handled as the plugin's frame would, then a frame that
    // draws the editor.
    void deliverXTouch(bool queued) {
        // Being an ASSERT in a void helper, a failure returns from this helper, not the test; the
        // caller passes whether the simulated device queued the message, which the manager's
        // update then handles.
        ASSERT_TRUE(queued);
        xtouchSims().waitUntilDelivered();
        getXTouchManager()->update();
        host->runFrames(2);
    }

    // What the settings window's "Disable X-Touch Support" check box does.
    void disableXTouchInSettings() {
        // The settings window is built at fixed geometry and its check box set; two frames then
        // let the disabling reach the editor, which the tests check is gone.
        auto* settings = new SettingsWidget(100, 500, 500, 100, xplm_WindowDecorationRoundRectangle);
        settings->setXTouchDisabled(true);
        host->runFrames(2);
    }

    // Sums the handlers of every command the simulator knows, so a difference before and after
    // shows handlers registered or left behind.
    static int registeredCommandHandlers() {
        int count = 0;
        for (const std::string& name : xpsim::sim().commands.names()) {
            count += static_cast<int>(xpsim::sim().commands.find(name)->handlers.size());
        }
        return count;
    }

    // The device's json configuration path, with false as the second argument; tests delete this
    // file and then check whether a close writes it again.
    std::string xtouchAircraftFile(int index) const {
        return xtouchDevice(index).getConfigurationPath("json", false);
    }
};

// The height is top minus bottom because window y grows upward here; unit 0 is the no-unit
// selection, while the tests select units counted from 1.
TEST_F(XTouchEditorWindowTest, OpensShownCentredAt1125By550WithNoUnitSelected) {
    XTouchWidget* editor = openXTouchEditor();
    EXPECT_EQ(windowTitled("X-Touch Configuration"), editor->WindowId());
    EXPECT_TRUE(editor->IsShown());
    const xpsim::Rect geometry = geometryOf(editor->WindowId());
    EXPECT_EQ(geometry.right - geometry.left, 1125);
    EXPECT_EQ(geometry.top - geometry.bottom, 550);
    EXPECT_EQ(editor->selection().unit, 0);
    EXPECT_EQ(XTouchWidget::instanceCount(), 1);
    EXPECT_EQ(openXTouchEditor(), editor) << "a second opening shows the same window";
}

// Each of three rounds must raise the tracking count to 1 and add handlers on opening, and drop
// both on closing; the last opening ends through the settings deletion, which must restore the
// starting handler count.
TEST_F(XTouchEditorWindowTest, EachOpeningAndClosingAndTheSettingsDeletionLeaveNoTrackingHold) {
    const int handlersBefore = registeredCommandHandlers();
    for (int round = 0; round < 3; ++round) {
        XTouchWidget* editor = openXTouchEditor();
        EXPECT_TRUE(editor->holdsCommandTracking());
        EXPECT_EQ(catalog().getTrackingCount(), 1) << "round " << round;
        EXPECT_GT(registeredCommandHandlers(), handlersBefore);
        closeXTouchEditor();
        EXPECT_FALSE(XTouchWidget::exists());
        EXPECT_EQ(catalog().getTrackingCount(), 0) << "round " << round;
        EXPECT_FALSE(catalog().isTrackingRegistered());
    }
    openXTouchEditor();
    disableXTouchInSettings();
    EXPECT_FALSE(XTouchWidget::exists());
    EXPECT_EQ(XTouchWidget::instanceCount(), 0);
    EXPECT_EQ(catalog().getTrackingCount(), 0);
    EXPECT_EQ(registeredCommandHandlers(), handlersBefore);
}

// The first close follows only a selection and a deleted file, so no file means nothing was
// written; the second follows an edit and must write; the third opening is a new window, its
// selection back at unit 0.
TEST_F(XTouchEditorWindowTest, ToggleHidesSavesWhatChangedAndDeletesThenBuildsAFreshWindow) {
    toggleXTouchEditor();
    host->runFrames(2);
    ASSERT_TRUE(XTouchWidget::exists());
    XTouchWidget::getInstance()->select({1, kXTouchButtons, 9});
    std::filesystem::remove(xtouchAircraftFile(0));
    toggleXTouchEditor();
    host->runFrames(3);
    EXPECT_FALSE(XTouchWidget::exists());
    EXPECT_FALSE(std::filesystem::exists(xtouchAircraftFile(0))) << "nothing changed, nothing written";
    toggleXTouchEditor();
    host->runFrames(2);
    xtouchDevice(0).configuration->buttons[3].name = "edited";
    toggleXTouchEditor();
    host->runFrames(3);
    EXPECT_TRUE(std::filesystem::exists(xtouchAircraftFile(0))) << "the change saved at the close";
    toggleXTouchEditor();
    host->runFrames(2);
    ASSERT_TRUE(XTouchWidget::exists());
    EXPECT_EQ(XTouchWidget::getInstance()->selection().unit, 0);
}

TEST_F(XTouchEditorWindowTest, TheSettingsDeletionSavesAnEditFirst) {
    openXTouchEditor();
    xtouchDevice(0).configuration->buttons[3].name = "edited before the restart";
    const std::string file = xtouchAircraftFile(0);
    disableXTouchInSettings();
    EXPECT_FALSE(XTouchWidget::exists());
    std::string text;
    ASSERT_TRUE(readTextFile(file, text));
    EXPECT_NE(text.find("edited before the restart"), std::string::npos);
}

// On top of the edge-case fixture it adds dual encoder 2 in dual mode with an extra encoder and a
// long-press command button, that knob's third encoder on a bound dataref, button 9 long-press and
// button 10 on a dataref with an empty slave.
TEST_F(XTouchEditorWindowTest, EveryPanelOfEveryControlDrawsOnAFileOfOddValues) {
    ASSERT_TRUE(
        xtouchDevice(0).importConfiguration(std::string(XTOUCH_FIXTURES) + "/X-Touch-edge-cases.json"));
    XTouchConfiguration& configuration = *xtouchDevice(0).configuration;
    setDualMode(configuration, 2, true);
    addEncoder(configuration.dualEncoders[2]);
    setButtonMode(configuration, 2, XTouchDualEncoder::kShortToggleLongCommand);
    configuration.dualEncoders[2].encoders[2].UseDataref = true;
    configuration.dualEncoders[2].encoders[2].Dataref.bindByName("sim/cockpit/radios/com1_freq_hz");
    configuration.buttons[9].LongPressMode = true;
    configuration.buttons[10].UseDataref = true;
    configuration.buttons[10].numericDataref.slaveDatarefs.emplace_back();
    const std::string before = configuration.toText();
    XTouchWidget* editor = openXTouchEditor();
    editor->openTrees = true;
    // Every control of the three types is drawn on each of tabs 0 to 4, one frame each, and must
    // keep its selection through the frame.
    for (int type : {kXTouchEncoders, kXTouchSliders, kXTouchButtons}) {
        for (int control = 0; control < xtouchControlCount(type); ++control) {
            for (int tab = 0; tab < 5; ++tab) {
                editor->chosenTab = tab;
                editor->select({1, type, control});
                host->runFrame();
                ASSERT_EQ(editor->selection().control, control);
            }
        }
    }
    EXPECT_EQ(configuration.toText(), before) << "drawing alone changes nothing";
    EXPECT_FALSE(logHas("[ERROR]"));
}

// Each of the three replacements, reload, import and undo import, must clear a formula page that
// pointed into the replaced configuration; the page is first shown to survive a frame, so only the
// replacement clears it.
TEST_F(XTouchEditorWindowTest, AnOpenFormulaPageClosesWhenItsConfigurationIsReplaced) {
    XTouchWidget* editor = openXTouchEditor();
    editor->select({1, kXTouchEncoders, 0});
    host->runFrame();
    for (const auto& replace : std::vector<std::function<void()>>{[] { getXTouchManager()->loadAll(); },
                                                                  [] {
                                                                      xtouchDevice(0).importConfiguration(
                                                                          std::string(XTOUCH_FIXTURES) +
                                                                          "/X-Touch-edge-cases.json");
                                                                  },
                                                                  [] { xtouchDevice(0).undoImport(); }}) {
        editor->formulaPage = &xtouchDevice(0).configuration->dualEncoders[0].RingLedExpression;
        host->runFrame();
        ASSERT_NE(editor->formulaPage, nullptr) << "the page stays while its configuration does";
        replace();
        host->runFrame();
        EXPECT_EQ(editor->formulaPage, nullptr);
    }
}

// Run with immediate deletion on and then off; each round refills dual encoder 0 with a command
// and the name "Heading" and expects clearing to restore the name "ENCODER-0" and leave no
// content.
TEST_F(XTouchEditorWindowTest, ClrClearsAtOnceWithImmediateDeleteAndOnTheSecondClickWithout) {
    XTouchConfiguration& configuration = *xtouchDevice(0).configuration;
    XTouchWidget* editor = openXTouchEditor();
    WindowDriver driver(*host, editor->WindowId());
    for (bool immediate : {true, false}) {
        GlobalSettings().immediateDelete = immediate;
        setClockwiseCommand(configuration.dualEncoders[0].encoders[0], "sim/none/heading_up");
        configuration.dualEncoders[0].name = "Heading";
        editor->select({1, kXTouchEncoders, 0});
        host->runFrames(2);
        const std::string list = driver.childWindowName("X-Touch Configuration", "InputChild");
        // The CLR button's id is rebuilt as the editor makes it: the label embeds the hash of
        // "Clear_1_1" seeded with row 0's id in the input list, and the label is hashed with that
        // seed; 0 comes back if the list is missing.
        const ImGuiID clr = driver.inContext([&] {
            ImGuiWindow* window = ImGui::FindWindowByName(list.c_str());
            if (window == nullptr) {
                return 0u;
            }
            const ImGuiID row = window->GetID(0);
            const std::string label = "CLR##CLR_" + std::to_string(ImHashStr("Clear_1_1", 0, row));
            return ImHashStr(label.c_str(), 0, row);
        });
        const float y = driver.locateId(clr, 57.0f);
        ASSERT_GT(y, 0.0f) << "immediate " << immediate;
        driver.click(57.0f, y);
        host->runFrames(2);
        if (!immediate) {
            EXPECT_EQ(configuration.dualEncoders[0].name, "Heading") << "the first click only arms";
            driver.click(57.0f, y);
            host->runFrames(2);
        }
        EXPECT_EQ(configuration.dualEncoders[0].name, "ENCODER-0") << "immediate " << immediate;
        EXPECT_FALSE(dualEncoderHasContent(configuration.dualEncoders[0]));
    }
}

// The widget ids of every panel (a dual encoder's tabs and command lists, its ring expression, an
// encoder's and a button's datarefs and slaves, a button's LED tests) come from positions and
// indexes: a configuration copied to other addresses draws with the very same ids.
TEST_F(XTouchEditorWindowTest, WidgetIdsDoNotDependOnWhereTheConfigurationLies) {
    XTouchConfiguration& configuration = *xtouchDevice(0).configuration;
    XTouchDualEncoder& dual = configuration.dualEncoders[2];
    setDualMode(configuration, 2, true);
    addEncoder(dual);
    setButtonMode(configuration, 2, XTouchDualEncoder::kShortToggleLongCommand);
    addCommand(configuration.buttons[static_cast<size_t>(XTouchConfiguration::encoderButtonIndex(2))]
                   .longPressCommands);
    setClockwiseCommand(dual.encoders[0], "sim/autopilot/heading_up");
    dual.encoders[2].UseDataref = true;
    dual.encoders[2].Dataref.bindByName("sim/cockpit/radios/com1_freq_hz");
    dual.encoders[2].Dataref.slaveDatarefs.emplace_back();
    configuration.buttons[9].LongPressMode = true;
    addCommand(configuration.buttons[9].shortPressCommands);
    configuration.buttons[10].UseDataref = true;
    configuration.buttons[10].numericDataref.slaveDatarefs.emplace_back();
    XTouchWidget* editor = openXTouchEditor();
    editor->openTrees = true;
    struct Shown {
        int type;
        int control;
        int tab;
    };
    const Shown panels[] = {{kXTouchEncoders, 2, 0}, {kXTouchEncoders, 2, 2}, {kXTouchEncoders, 2, 3},
                            {kXTouchButtons, 9, 0},  {kXTouchButtons, 9, 1},  {kXTouchButtons, 10, 0}};
    // For each panel the two frames settle selection and tab, and only then is PlacedItems
    // created, so the ids it gathers are those of the one following frame.
    const auto drawnIds = [&] {
        std::vector<std::vector<unsigned>> all;
        for (const Shown& shown : panels) {
            editor->chosenTab = shown.tab;
            editor->select({1, shown.type, shown.control});
            host->runFrames(2);
            PlacedItems placed;
            host->runFrame();
            all.emplace_back();
            for (const PlacedItem& item : placed.items) {
                all.back().push_back(item.id);
            }
        }
        return all;
    };
    const std::vector<std::vector<unsigned>> before = drawnIds();
    ASSERT_GT(before[0].size(), 20u);
    // The copy lives on the heap and each dual encoder's encoders are swapped for a fresh copy;
    // after the swap into the device, moved keeps the old configuration alive, so the copy cannot
    // reuse its addresses.
    auto moved = std::make_unique<XTouchConfiguration>(configuration);
    for (XTouchDualEncoder& each : moved->dualEncoders) {
        std::vector<XTouchEncoder> encoders = each.encoders;
        each.encoders.swap(encoders);
    }
    xtouchDevice(0).configuration.swap(moved);
    const std::vector<std::vector<unsigned>> after = drawnIds();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << "panel " << i;
    }
}

class TwoXTouchEditorTest : public XTouchEditorWindowTest {
  protected:
    int deviceCount() const override { return 2; }
};

// Device index 1 is unit 2: turning its knob 3 selects encoder 3 of unit 2, a layer switch leaves
// a chosen slider selected, and with Activity off a turn on the first device leaves unit 2
// selected.
TEST_F(TwoXTouchEditorTest, TurningAKnobOfTheSecondDeviceSelectsItsEncoderButALayerChangeDoesNot) {
    XTouchWidget* editor = openXTouchEditor();
    deliverXTouch(xtouchSims().turn(1, 3, 1));
    EXPECT_EQ(editor->selection().unit, 2);
    EXPECT_EQ(editor->selection().inputType, kXTouchEncoders);
    EXPECT_EQ(editor->selection().control, 3);

    editor->select({1, kXTouchSliders, 1});
    deliverXTouch(xtouchSims().switchLayer(1, 1));
    EXPECT_EQ(editor->selection().unit, 1);
    EXPECT_EQ(editor->selection().inputType, kXTouchSliders);
    EXPECT_EQ(editor->selection().control, 1);

    deliverXTouch(xtouchSims().turn(1, 2, -1)); // layer B: dual encoder 10
    EXPECT_EQ(editor->selection().unit, 2);
    EXPECT_EQ(editor->selection().control, 10);

    GlobalSettings().activity = false;
    deliverXTouch(xtouchSims().turn(0, 5, 1));
    EXPECT_EQ(editor->selection().unit, 2) << "Activity off";
}

// Both files are deleted and both configurations edited before one close, so each file existing
// afterwards shows that the close saved every changed device.
TEST_F(TwoXTouchEditorTest, ClosingWritesEveryChangedDevicesFile) {
    openXTouchEditor();
    for (int i = 0; i < 2; ++i) {
        std::filesystem::remove(xtouchAircraftFile(i));
        xtouchDevice(i).configuration->buttons[3].name = "edited";
    }
    xtouchDevice(1).deviceId = 1; // two files, not one written twice
    closeXTouchEditor();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::filesystem::exists(xtouchAircraftFile(i))) << xtouchAircraftFile(i);
    }
}

} // namespace
