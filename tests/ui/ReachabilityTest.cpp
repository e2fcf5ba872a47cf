// Every control of every editor window can be seen or scrolled to: each window at its default
// size, on a configuration with every member in use and on the sample aircraft's files, shows
// every tab of every tab bar once (and the finders of each view), and every button, field, check
// box and combo ImGui places in a settled frame must lie inside what its window, and each region
// around it, shows or scrolls to.
#include "CatalogFixture.h"
#include "PlacedItems.h"
#include "WindowDriver.h"

#include "platform/midi/SimulatedXTouch.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/FinderWidget.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/editor/xtouch/XTouchWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "plugin/ui/ItemProbe.h"
#include "tests/config/FullConfiguration.h"
#include "tests/config/FullStreamDeckConfiguration.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace {

// The first item with the label in a window whose name holds the text.
const PlacedItem* findItem(const std::vector<PlacedItem>& items, const std::string& label,
                           const std::string& window = "") {
    for (const PlacedItem& item : items) {
        if (item.label == label && item.window.find(window) != std::string::npos) {
            return &item;
        }
    }
    return nullptr;
}

// What lies out of reach, each named once by window and label: controls only, or texts too.
std::map<std::string, std::string> outOfReach(const std::vector<PlacedItem>& items, bool textsToo) {
    std::map<std::string, std::string> faults;
    for (const PlacedItem& item : items) {
        if ((item.id == 0 && !textsToo) || item.reachable()) {
            continue;
        }
        char where[160];
        std::snprintf(where, sizeof where, " x %.0f..%.0f y %.0f..%.0f, reach x %.0f..%.0f y %.0f..%.0f",
                      item.left, item.right, item.top, item.bottom, item.reachLeft, item.reachRight,
                      item.reachTop, item.reachBottom);
        faults.emplace(item.window + " \"" + item.label + "\"", where);
    }
    return faults;
}

std::string listed(const std::map<std::string, std::string>& faults) {
    std::string text;
    for (const auto& fault : faults) {
        text += fault.first + fault.second + "\n";
    }
    return text;
}

// The help sign placed next after the labelled item stands on its line, right of it.
void expectHelpSignBeside(const std::vector<PlacedItem>& items, const std::string& label) {
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&](const PlacedItem& placed) { return placed.label == label; });
    ASSERT_NE(item, items.end()) << label;
    const auto sign =
        std::find_if(item + 1, items.end(), [](const PlacedItem& placed) { return placed.label == "(?)"; });
    ASSERT_NE(sign, items.end()) << label;
    EXPECT_GE(sign->top, item->top) << label;
    EXPECT_LT(sign->top, item->bottom) << label;
    EXPECT_GT(sign->left, item->right) << label;
}

// One finder choice per pass over the views: a view whose panel offers no such finder shows none.
constexpr int kFinderModes[] = {KeyPadUtilities::kDatarefFinder, KeyPadUtilities::kCommandFinder};

class Reachability : public CatalogFixture {
  protected:
    void TearDown() override {
        GlobalSettings().activity = true;
        XTouchWidget::closeAndDestroy();
        deleteXTouchManager();
        midi::SimulatedXTouchMinis::instance().reset();
        KeyPadKeyEditWidget::destroyInstance();
        SDEditWidget::destroyInstance();
        StreamDeckManager::destroyInstance();
        KeyPadConfigurationManager::destroyInstance();
        CatalogFixture::TearDown();
    }

    // Shows every tab of every tab bar the window draws once (a tab bar inside a tab while that
    // tab is shown), with prepare run before each view, and checks the last, settled frame of
    // each view.
    void checkEveryView(XPLMWindowID window, const std::function<void()>& prepare) {
        std::set<std::pair<ImGuiID, ImGuiID>> shown;
        WindowDriver driver(*host, window);
        bool more = true;
        while (more) {
            prepare();
            host->runFrames(2);
            for (const auto& fault : outOfReach(itemsOfOneFrame(), false)) {
                faults.insert(fault);
            }
            more = driver.inContext([&] { return chooseTabNotShown(shown); });
        }
    }

    // Each view once per finder choice of the editor.
    void checkEveryViewWithFinders(
        XPLMWindowID window, KeyPadUtilities& editor, const std::function<void()>& prepare = [] {}) {
        for (const int mode : kFinderModes) {
            checkEveryView(window, [&] {
                editor.finderMode = mode;
                prepare();
            });
        }
    }

    std::vector<PlacedItem> itemsOfOneFrame() {
        const PlacedItems placed;
        host->runFrame();
        return placed.items;
    }

    // A click at the middle of an item of the window.
    void clickItem(XPLMWindowID window, const PlacedItem& item) {
        WindowDriver(*host, window).click((item.left + item.right) / 2.0f, (item.top + item.bottom) / 2.0f);
        host->runFrames(3);
    }

    static bool chooseTabNotShown(std::set<std::pair<ImGuiID, ImGuiID>>& shown) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (int n = 0; n < g.TabBars.GetMapSize(); ++n) {
            ImGuiTabBar* bar = g.TabBars.TryGetMapData(n);
            if (bar == nullptr || bar->CurrFrameVisible != g.FrameCount) {
                continue;
            }
            shown.insert({bar->ID, bar->SelectedTabId});
            for (const ImGuiTabItem& tab : bar->Tabs) {
                if (tab.LastFrameVisible == g.FrameCount && shown.insert({bar->ID, tab.ID}).second) {
                    bar->NextSelectedTabId = tab.ID;
                    return true;
                }
            }
        }
        return false;
    }

    static KeyPadConfiguration& keypadConfiguration() {
        return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    }

    void checkKeypadEditor() {
        showConfigurationEditor();
        KeyPadKeyEditWidget* editor = KeyPadKeyEditWidget::getInstance();
        checkEveryViewWithFinders(editor->WindowId(), *editor);
    }

    void checkStreamDeckEditor() {
        showStreamDeckEditor();
        SDEditWidget* editor = SDEditWidget::getInstance();
        checkEveryViewWithFinders(editor->WindowId(), *editor);
    }

    void startXTouch() {
        midi::SimulatedXTouchMinis::instance().reset();
        midi::SimulatedXTouchMinis::instance().add("X-TOUCH MINI 1");
        restartXTouchManager();
        getXTouchManager()->loadAll();
        midi::SimulatedXTouchMinis::instance().waitUntilDelivered();
    }

    // Every input type, on controls with content and without, every tree drawn open, with
    // something to paste.
    void checkXTouchEditor(const std::vector<int>& encoders, const std::vector<int>& buttons) {
        showXTouchEditor();
        XTouchWidget* editor = XTouchWidget::getInstance();
        editor->openTrees = true;
        const XTouchConfiguration& configuration = *getXTouchManager()->devices[0]->configuration;
        copyDualEncoder(configuration, encoders.front(), editor->clipboards());
        copySlider(configuration, 0, editor->clipboards());
        copyButton(configuration, buttons.front(), editor->clipboards());
        std::vector<XTouchSelection> selections;
        for (const int encoder : encoders) {
            selections.push_back({1, kXTouchEncoders, encoder});
        }
        selections.push_back({1, kXTouchSliders, 0});
        for (const int button : buttons) {
            selections.push_back({1, kXTouchButtons, button});
        }
        for (const XTouchSelection& selection : selections) {
            checkEveryViewWithFinders(editor->WindowId(), *editor, [&] { editor->select(selection); });
        }
    }

    std::map<std::string, std::string> faults;
};

TEST_F(Reachability, KeypadEditorOnAFullConfiguration) {
    fillFullConfiguration(keypadConfiguration(), KeyPadConfigurationManager::getInstance()->cachedImages);
    checkKeypadEditor();
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST_F(Reachability, KeypadEditorOnTheSampleAircraft) {
    xpsim::DataRefDefinition formulas; // the plugin's own, which its keys read
    formulas.name = "QNT/Tovenal/FormulaFloat";
    formulas.types = xplmType_FloatArray;
    formulas.size = 100;
    xpsim::sim().datarefs.defineSimulators(formulas);
    keypadConfiguration().filePath = preparedRoot + "Aircraft/Demo/X-Keys_Demo.json";
    ASSERT_TRUE(loadKeyPadConfiguration(keypadConfiguration())) << host->logText();
    checkKeypadEditor();
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST_F(Reachability, StreamDeckEditorOnAFullDocument) {
    SDConfiguration& document = StreamDeckManager::getInstance()->getConfiguration();
    fillFullStreamDeckConfiguration(document, "");
    document.rebuildNameMaps();
    document.selectedKey = 5;
    document.selectedMultiEncoder = 2;
    checkStreamDeckEditor();
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST_F(Reachability, StreamDeckEditorOnTheSampleAircraft) {
    ASSERT_TRUE(StreamDeckManager::getInstance()->getConfiguration().load(std::string()));
    checkStreamDeckEditor();
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST_F(Reachability, XTouchEditorOnTheSampleAircraftAndAFileOfOddValues) {
    startXTouch();
    GlobalSettings().activity = false;
    XTouchDevice& device = *getXTouchManager()->devices[0];
    ASSERT_TRUE(device.importConfiguration(preparedRoot + "Aircraft/Demo/X-Touch-0_Demo.json"));
    checkXTouchEditor({0, 1, 5}, {0});
    ASSERT_TRUE(device.importConfiguration(std::string(XTOUCH_FIXTURES) + "/X-Touch-edge-cases.json"));
    XTouchConfiguration& configuration = *device.configuration;
    setDualMode(configuration, 2, true);
    setButtonMode(configuration, 2, XTouchDualEncoder::kShortToggleLongCommand);
    configuration.buttons[9].LongPressMode = true;
    configuration.buttons[10].UseDataref = true;
    configuration.buttons[10].numericDataref.slaveDatarefs.emplace_back();
    checkXTouchEditor({2}, {9, 10});
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

// Copy stands 100 pixels left of its region's right edge and Paste 200, each whether or not the
// other is shown: a second click where Paste was never lands on Copy.
TEST_F(Reachability, TheXTouchClipboardButtonsEachKeepTheirOwnPlace) {
    startXTouch();
    XTouchDevice& device = *getXTouchManager()->devices[0];
    ASSERT_TRUE(device.importConfiguration(preparedRoot + "Aircraft/Demo/X-Touch-0_Demo.json"));
    XTouchConfiguration& configuration = *device.configuration;
    configuration.sliders[0].name = "Throttle";
    showXTouchEditor();
    XTouchWidget* editor = XTouchWidget::getInstance();
    struct Control {
        const char* what;
        XTouchSelection selection;
        void (*copy)(const XTouchConfiguration&, int, XTouchClipboards&);
        void (*clear)(XTouchConfiguration&, int);
    };
    const Control controls[] = {
        {"Encoder", {1, kXTouchEncoders, 0}, copyDualEncoder, clearDualEncoder},
        {"Button", {1, kXTouchButtons, 9}, copyButton, clearButton},
        // CLR keeps a slider's name, and a slider without one has nothing to copy.
        {"Slider", {1, kXTouchSliders, 0}, copySlider,
         [](XTouchConfiguration& changed, int slider) { changed.sliders[static_cast<size_t>(slider)].name.clear(); }},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.what);
        const std::string copyLabel = std::string("Copy ") + control.what;
        const std::string pasteLabel = std::string("Paste ") + control.what;
        editor->clipboards() = XTouchClipboards();
        editor->select(control.selection);
        host->runFrames(3);
        const std::vector<PlacedItem> copyOnly = itemsOfOneFrame();
        control.copy(configuration, control.selection.control, editor->clipboards());
        host->runFrames(2);
        const std::vector<PlacedItem> both = itemsOfOneFrame();
        control.clear(configuration, control.selection.control);
        host->runFrames(2);
        const std::vector<PlacedItem> pasteOnly = itemsOfOneFrame();

        const PlacedItem* copy = findItem(copyOnly, copyLabel);
        const PlacedItem* copyBeside = findItem(both, copyLabel);
        const PlacedItem* pasteBeside = findItem(both, pasteLabel);
        const PlacedItem* paste = findItem(pasteOnly, pasteLabel);
        ASSERT_TRUE(copy != nullptr && copyBeside != nullptr && pasteBeside != nullptr && paste != nullptr);
        EXPECT_EQ(findItem(copyOnly, pasteLabel), nullptr) << "nothing to paste";
        EXPECT_EQ(findItem(pasteOnly, copyLabel), nullptr) << "nothing to copy";
        EXPECT_FLOAT_EQ(copy->left, copyBeside->left);
        EXPECT_FLOAT_EQ(paste->left, pasteBeside->left);
        EXPECT_LE(paste->right, copy->left) << "Paste alone is not where Copy stands";
        EXPECT_NEAR(copy->left - paste->left, 100.0f, 0.5f) << "at width - 100 and width - 200";
        for (const PlacedItem* item : {copy, copyBeside, pasteBeside, paste}) {
            EXPECT_TRUE(item->reachable()) << item->label;
        }
    }
}

TEST_F(Reachability, FinderWindow) {
    FinderWidget* finder = showFinder();
    checkEveryViewWithFinders(finder->WindowId(), *finder);
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

constexpr const char* kArrayDataref = "sim/cockpit2/switches/instrument_brightness_ratio";

// The pages that replace a window's contents while open: the formula page, the data-source page,
// and the dataref finder's detail and value pages (the finder window has these two only).
TEST_F(Reachability, ThePagesOfEveryEditor) {
    fillFullConfiguration(keypadConfiguration(), KeyPadConfigurationManager::getInstance()->cachedImages);
    showConfigurationEditor();
    showStreamDeckEditor();
    startXTouch();
    showXTouchEditor();
    XTouchWidget::getInstance()->select({1, kXTouchEncoders, 0});
    Formula formula(true);
    formula.setName("Paged");
    formula.setExpression("1 + 2");
    LogicTest test;
    const std::vector<std::pair<QntImWindow*, KeyPadUtilities*>> editors{
        {KeyPadKeyEditWidget::getInstance(), KeyPadKeyEditWidget::getInstance()},
        {SDEditWidget::getInstance(), SDEditWidget::getInstance()},
        {XTouchWidget::getInstance(), XTouchWidget::getInstance()},
        {showFinder(), FinderWidget::instance()}};
    for (const auto& editor : editors) {
        KeyPadUtilities& pages = *editor.second;
        checkEveryView(editor.first->WindowId(), [&] { pages.formulaPage = &formula; });
        pages.closePages();
        checkEveryView(editor.first->WindowId(), [&] { pages.dataSourcePage = &test; });
        pages.closePages();
        // A view whose finder offers commands only leaves no dataref finder for the next one.
        checkEveryView(editor.first->WindowId(), [&] {
            pages.finderMode = KeyPadUtilities::kDatarefFinder;
            pages.openDetail(kArrayDataref);
        });
        pages.closeDetail();
        checkEveryView(editor.first->WindowId(), [&] {
            pages.finderMode = KeyPadUtilities::kDatarefFinder;
            pages.heldDataref.bindByName(kArrayDataref);
        });
        pages.heldDataref.reset();
    }
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST_F(Reachability, AddSomeRowsShowsCancelAndAdjustAndEachHelpSignBesideItsCheckBox) {
    KeyPadConfiguration& configuration = keypadConfiguration();
    configuration.virtualDeviceLayouts.resize(1);
    configuration.virtualDeviceLayouts[0].rows = 4;
    configuration.unit(0).Name = "Main";
    configuration.unit(0).key(0, 0).Name = "defined";
    configuration.unit(0).recountDefinedKeys();
    GlobalSettings().virtualDevices[0].rows = 2;
    GlobalSettings().virtualDevices[0].columns = 12;
    showConfigurationEditor();
    KeyPadKeyEditWidget* editor = KeyPadKeyEditWidget::getInstance();
    host->runFrames(2);
    editor->requestAddSomeRows(0);
    host->runFrames(3);
    const std::vector<PlacedItem> offered = itemsOfOneFrame();
    const PlacedItem* unit = findItem(offered, "Main", "Add Some Rows");
    ASSERT_NE(unit, nullptr);
    clickItem(editor->WindowId(), *unit);
    const std::vector<PlacedItem> ticked = itemsOfOneFrame();
    GlobalSettings().virtualDevices[0] = VirtualDeviceSettings{};

    EXPECT_TRUE(outOfReach(ticked, true).empty()) << listed(outOfReach(ticked, true));
    // The popup is as wide as its widest line; the buttons end at its right, not the editor's.
    float widest = 0.0f;
    for (const PlacedItem& item : ticked) {
        if (item.window == "Add Some Rows" && item.label != "Cancel" && item.label != "Adjust") {
            widest = std::max(widest, item.right);
        }
    }
    const PlacedItem* adjust = findItem(ticked, "Adjust", "Add Some Rows");
    ASSERT_NE(adjust, nullptr) << "a ticked unit offers Adjust";
    EXPECT_NEAR(adjust->right, widest, 1.0f);
    expectHelpSignBeside(ticked, "Add Blank Rows at Top");
    expectHelpSignBeside(ticked, "Delete columns from the Left");
}

TEST_F(Reachability, WithEightLayoutsRefreshAllStandsBelowTheMainTabs) {
    keypadConfiguration().virtualDeviceLayouts.resize(8);
    showConfigurationEditor();
    KeyPadKeyEditWidget* editor = KeyPadKeyEditWidget::getInstance();
    editor->selectMainTab("Virtual Device Layouts");
    host->runFrames(3);
    const std::vector<PlacedItem> items = itemsOfOneFrame();
    const PlacedItem* tab = findItem(items, "Virtual Device Layouts");
    const PlacedItem* refresh = findItem(items, "Refresh All Virtual Device Windows");
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(refresh, nullptr);
    EXPECT_GE(refresh->top, tab->bottom);
    EXPECT_TRUE(refresh->reachable());
}

TEST_F(Reachability, TheArmedClearKeepsTheKeysOtherButtonsInTheWindow) {
    showConfigurationEditor();
    KeyPadKeyEditWidget* editor = KeyPadKeyEditWidget::getInstance();
    editor->selectMainTab("Keys");
    host->runFrames(3);
    const std::vector<PlacedItem> unarmed = itemsOfOneFrame();
    const PlacedItem* clear = findItem(unarmed, "9");
    ASSERT_NE(clear, nullptr);
    clickItem(editor->WindowId(), *clear);
    const std::vector<PlacedItem> armed = itemsOfOneFrame();
    disarmAllConfirmButtons();
    ASSERT_NE(findItem(armed, "Ok (3)"), nullptr);
    EXPECT_TRUE(outOfReach(armed, true).empty()) << listed(outOfReach(armed, true));
}

TEST_F(Reachability, StreamDeckOptionsHaveTheirHelpSignsBesideWhatTheyExplain) {
    SDConfiguration& document = StreamDeckManager::getInstance()->getConfiguration();
    fillFullStreamDeckConfiguration(document, "");
    document.rebuildNameMaps();
    document.prefix = "AP_";
    ASSERT_FALSE(document.prefixesInUse.empty());
    showStreamDeckEditor();
    SDEditWidget::getInstance()->selectTab("Configuration Options");
    host->runFrames(3);
    const std::vector<PlacedItem> items = itemsOfOneFrame();
    expectHelpSignBeside(items, "Apply Prefix");
    expectHelpSignBeside(items, "Prefixes being used.");
}

TEST_F(Reachability, AMessageBoxShowsItsWholeTextFromItsFirstFrame) {
    const std::string text = "The numeric data you typed cannot be written to the dataref of this key";
    queueMessageBox("Warning", text);
    std::vector<PlacedItem> items;
    {
        const PlacedItems placed;
        host->runFrames(3);
        items = placed.items;
    }
    ASSERT_NE(findItem(items, text, "Warning"), nullptr);
    EXPECT_TRUE(outOfReach(items, true).empty()) << listed(outOfReach(items, true));
}

// Pausing the change scan is the red pause sign: its tooltip is written in the normal colour.
TEST_F(Reachability, AColouredIconsTooltipIsNotInTheIconsColour) {
    FinderWidget* finder = showFinder();
    finder->finderMode = KeyPadUtilities::kDatarefFinder;
    catalog().showChangesOnly = true;
    host->runFrames(3);
    const std::vector<PlacedItem> items = itemsOfOneFrame();
    const PlacedItem* pause = findItem(items, "L");
    ASSERT_NE(pause, nullptr);
    WindowDriver driver(*host, finder->WindowId());
    int x = 0;
    int y = 0;
    driver.toScreen((pause->left + pause->right) / 2.0f, (pause->top + pause->bottom) / 2.0f, x, y);
    host->moveMouseOver(finder->WindowId(), x, y);
    host->runFrames(3);
    const int redVertices = driver.inContext([] {
        ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
        if (tip == nullptr || tip->LastFrameActive != ImGui::GetFrameCount()) {
            return -1;
        }
        int red = 0;
        for (const ImDrawVert& vertex : tip->DrawList->VtxBuffer) {
            const ImU32 colour = vertex.col;
            red += (colour & 0xFF) > 200 && ((colour >> 8) & 0xFF) < 60 && ((colour >> 16) & 0xFF) < 60;
        }
        return red;
    });
    catalog().showChangesOnly = false;
    EXPECT_EQ(redVertices, 0) << "-1: no tooltip shown";
}

} // namespace

// Whatever the font: without X-Plane's Roboto the editor falls back to ImGui's wider default.
TEST_F(Reachability, TheKeypadEditorsRevertHelpSignStandsClearOfSave) {
    std::remove((preparedRoot + "Resources/fonts/Roboto-Regular.ttf").c_str());
    keypadConfiguration().filePath = preparedRoot + "Aircraft/Demo/X-Keys_Demo.json"; // Revert shows
    showConfigurationEditor();
    host->runFrames(3);
    const std::vector<PlacedItem> items = itemsOfOneFrame();
    expectHelpSignBeside(items, "Revert");
    const auto revert = std::find_if(items.begin(), items.end(),
                                     [](const PlacedItem& placed) { return placed.label == "Revert"; });
    const auto sign =
        std::find_if(revert, items.end(), [](const PlacedItem& placed) { return placed.label == "(?)"; });
    const PlacedItem* save = findItem(items, "Save");
    ASSERT_NE(save, nullptr);
    EXPECT_LT(sign->right, save->left);
}
