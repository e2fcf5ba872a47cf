// The Stream Deck editor's "Definition List" tab and Selected Append view drawn headless: a full
// document in every list without a change, Go To, and copies from a file the test wrote.
#include "SDEditorFixture.h"
#include "WindowDriver.h"

#include "plugin/editor/streamdeck/SDListActions.h"

#include <imgui_internal.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string sdListNumberText(int index) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", index);
    return number;
}

constexpr const char* kSDListWindowName = "Stream Deck Configuration Editor";

class SDDefinitionListTest : public SDEditorFixture {
  protected:
    // The sort choice is a process-wide setting: every test starts in index order.
    void SetUp() override {
        SDEditorFixture::SetUp();
        GlobalSettings().sdDefListSortBy = kSDSortByIndex;
    }

    void TearDown() override {
        GlobalSettings().sdDefListSortBy = kSDSortByIndex;
        // A click leaves the editor's ImGui context current, and the editor's destroyInstance
        // makes the context current again after deleting it: the next test's window would then
        // start from a freed context.
        ImGui::SetCurrentContext(nullptr);
        SDEditorFixture::TearDown();
    }

    SDEditWidget& openSDListEditor() {
        SDEditWidget& editor = openSDEditor();
        sdListDriver = std::make_unique<WindowDriver>(*host, editor.WindowId());
        return editor;
    }

    // Brings the tab of that label to the front in whichever tab bar has it; false when none does.
    bool showSDListTab(const std::string& label) {
        const bool found = sdListDriver->inContext([&] {
            ImGuiContext& g = *ImGui::GetCurrentContext();
            for (int n = 0; n < g.TabBars.GetMapSize(); ++n) {
                ImGuiTabBar* bar = g.TabBars.TryGetMapData(n);
                if (bar == nullptr) {
                    continue;
                }
                const ImGuiID id = ImHashStr(label.c_str(), 0, bar->ID);
                ImGuiTabItem* tab = ImGui::TabBarFindTabByID(bar, id);
                if (tab != nullptr && tab->LastFrameVisible >= g.FrameCount - 1) {
                    bar->NextSelectedTabId = id;
                    return true;
                }
            }
            return false;
        });
        host->runFrames(2);
        return found;
    }

    // The label of the window or child window whose name holds the part: its identifier inside
    // the tab bar "DefinitionsTabBar", tab tabLabel, row index.
    ImGuiID sdListRowButtonId(const std::string& windowPart, const std::string& tabLabel, int index,
                              const std::string& label) {
        return sdListRowButtonId(windowPart, tabLabel, &index, sizeof index, label);
    }

    // The same for a row whose identifier is pushed as other data (a pointer).
    ImGuiID sdListRowButtonId(const std::string& windowPart, const std::string& tabLabel, const void* rowKey,
                              std::size_t rowKeySize, const std::string& label) {
        return sdListDriver->inContext([&] {
            for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
                const std::string name = window->Name;
                if (name.find(windowPart) == std::string::npos ||
                    (windowPart == kSDListWindowName && name != kSDListWindowName)) {
                    continue;
                }
                const ImGuiID bar = ImHashStr("DefinitionsTabBar", 0, window->ID);
                const ImGuiID tab = ImHashStr(tabLabel.c_str(), 0, bar);
                const ImGuiID row = ImHashData(rowKey, rowKeySize, tab);
                return ImHashStr(label.c_str(), 0, row);
            }
            return 0u;
        });
    }

    // Moves down the column until the button is under the mouse, then clicks it.
    bool clickSDListButton(ImGuiID id, float x) {
        const float y = sdListDriver->locateId(id, x);
        if (y < 0.0f) {
            return false;
        }
        sdListDriver->click(x, y);
        host->runFrames(2);
        return true;
    }

    // Which tab of that bar's parent window is at the front.
    std::string frontSDListTab(const std::vector<std::string>& labels) {
        return sdListDriver->inContext([&] {
            ImGuiContext& g = *ImGui::GetCurrentContext();
            for (int n = 0; n < g.TabBars.GetMapSize(); ++n) {
                ImGuiTabBar* bar = g.TabBars.TryGetMapData(n);
                for (const std::string& label : labels) {
                    if (bar != nullptr && bar->SelectedTabId == ImHashStr(label.c_str(), 0, bar->ID)) {
                        return label;
                    }
                }
            }
            return std::string();
        });
    }

    // A row button dragged: down at fromY, held while the mouse leaves the button (the drag
    // begins), whileHeld, then moved on to toY and released there.
    void dragSDListRow(float x, float fromY, float toY, const std::function<void()>& whileHeld) {
        const XPLMWindowID window = sdListDriver->imgWindow()->WindowId();
        const auto at = [&](float y, XPLMMouseStatus status) {
            host->mouseOnWindow(window, static_cast<int>(x), static_cast<int>(y), status);
            host->runFrame();
        };
        at(fromY, xplm_MouseDown);
        const float away = fromY + (toY > fromY ? 12.0f : -12.0f);
        at(away, xplm_MouseDrag);
        at(away, xplm_MouseDrag);
        whileHeld();
        constexpr int kSteps = 6;
        for (int step = 1; step <= kSteps; ++step) {
            at(away + (toY - away) * static_cast<float>(step) / kSteps, xplm_MouseDrag);
        }
        at(toY, xplm_MouseUp);
        host->runFrames(2);
    }

    std::unique_ptr<WindowDriver> sdListDriver;
};

TEST_F(SDDefinitionListTest, AFullDocumentDrawsInEveryListAndSortWithoutAChange) {
    fillFullDocument();
    SDEditWidget& editor = openSDListEditor();
    editor.showUndefined = true;
    fillFullStreamDeckConfiguration(editor.appendSource, "");
    editor.appendSource.filePath = "%s%n appended.json";
    editor.appendSource.updateFingerprints();
    sdDocument().updateFingerprints();
    const std::string before = sdDocument().toJsonText(true);
    const std::string sourceBefore = editor.appendSource.toJsonText(true);

    ASSERT_TRUE(showSDListTab("Definition List"));
    for (int sortBy : {kSDSortByIndex, kSDSortByFunctionName, kSDSortByTag}) {
        GlobalSettings().sdDefListSortBy = sortBy;
        for (const char* tab : {"Keys##KeyDefinitions", "Encoders##EncoderDefinitions"}) {
            EXPECT_TRUE(showSDListTab(tab)) << tab;
            editor.filter = "1";
            host->runFrames(2);
            editor.filter.clear();
        }
    }
    editor.selectedAppendMode = true;
    host->runFrames(2);
    for (const char* tab : {"Keys##KeyDefinitions", "Encoders##EncoderDefinitions",
                            "Expressive Commands##ExpressiveCommands"}) {
        EXPECT_TRUE(showSDListTab(tab)) << tab;
    }

    EXPECT_EQ(sdDocument().toJsonText(true), before);
    EXPECT_EQ(editor.appendSource.toJsonText(true), sourceBefore);
    EXPECT_TRUE(sdEditorBoxes.empty());
}

TEST_F(SDDefinitionListTest, SortByWritesTheSettingAtOnce) {
    fillFullDocument();
    SDEditWidget& editor = openSDListEditor();
    ASSERT_TRUE(showSDListTab("Definition List"));
    const ImGuiID combo = sdListDriver->inContext([] {
        ImGuiWindow* window = ImGui::FindWindowByName(kSDListWindowName);
        const ImGuiID bar = ImHashStr("ConfigurationTabBar", 0, window->ID);
        return ImHashStr("Sort By", 0, ImHashStr("Definition List", 0, bar));
    });
    constexpr float kComboColumn = 450.0f;
    ASSERT_TRUE(clickSDListButton(combo, kComboColumn));
    const ImGuiID functionName = sdListDriver->inContext([] {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
            if (std::string(window->Name).rfind("##Combo_", 0) == 0 && window->Active) {
                const int entry = kSDSortByFunctionName;
                return ImHashStr("Function Name", 0, ImHashData(&entry, sizeof entry, window->ID));
            }
        }
        return 0u;
    });
    ASSERT_NE(functionName, 0u) << "the combo opened";
    ASSERT_TRUE(clickSDListButton(functionName, kComboColumn));

    EXPECT_EQ(GlobalSettings().sdDefListSortBy, kSDSortByFunctionName);
    std::ifstream file(host->root() + "Resources/plugins/Tovenal/Tovenal.ini");
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("SD_DEF_LIST_SORT_BY 1"), std::string::npos) << written;
    EXPECT_EQ(&editor, SDEditWidget::getInstance());
}

struct SDGoToCase {
    const char* tab;
    const char* button;
    bool dial;
};

TEST_F(SDDefinitionListTest, GoToSelectsTheDefinitionAndAsksForItsTab) {
    fillFullDocument();
    SDEditWidget& editor = openSDListEditor();
    StreamDeckManager& manager = editor.streamDeckManager();
    ASSERT_TRUE(showSDListTab("Definition List"));
    for (const SDGoToCase& c : {SDGoToCase{"Keys##KeyDefinitions", "Go To##SelectKey_5", false},
                                SDGoToCase{"Encoders##EncoderDefinitions", "Go To##SelectEncoder_5", true}}) {
        // The request of the case before has brought its tab to the front by now.
        manager.activityKeyPending = false;
        manager.activityEncoderPending = false;
        host->runFrames(2);
        ASSERT_TRUE(showSDListTab("Definition List"));
        ASSERT_TRUE(showSDListTab(c.tab));
        const ImGuiID goTo = sdListRowButtonId("SDDefinitonChild", c.tab, 5, c.button);
        const float x = 75.0f;
        const float y = sdListDriver->locateId(goTo, x);
        ASSERT_GT(y, 0.0f) << c.button;
        sdListDriver->click(x, y);
        // Looked at in the frame of the click: the window's next frame hands the request on.
        const auto selected = [&] {
            return c.dial ? sdDocument().selectedMultiEncoder : sdDocument().selectedKey;
        };
        for (int frame = 0; frame < 4 && selected() != 5; ++frame) {
            host->runFrame();
        }
        const bool pending = c.dial ? manager.activityEncoderPending : manager.activityKeyPending;
        EXPECT_EQ(selected(), 5) << c.button;
        const bool broughtToFront =
            pending || frontSDListTab({c.dial ? "Encoder Definitions" : "Key Definitions"}) != "";
        EXPECT_TRUE(broughtToFront) << c.button;
    }
}

std::vector<std::string> sdListNamesAt(const std::vector<std::string>& names, int from, int to) {
    return std::vector<std::string>(names.begin() + from, names.begin() + to + 1);
}

template <typename Definition>
std::vector<std::string> sdListNamesOf(const std::vector<Definition>& definitions) {
    std::vector<std::string> names;
    for (const Definition& definition : definitions) {
        names.push_back(definition.name);
    }
    return names;
}

struct SDListDragCase {
    const char* what;
    const char* fromTab;
    int from;
    const char* toTab; // the tab brought to the front while the drag is held
    int to;
    std::vector<std::string> keys2to5;
    std::vector<std::string> dials2to5;
};

TEST_F(SDDefinitionListTest, ARowDropsOnlyOnARowOfTheListItWasDraggedFrom) {
    const std::vector<std::string> keysAsFilled{"key 2", "key 3", "key 4", "key 5"};
    const std::vector<std::string> dialsAsFilled{"dial 2", "dial 3", "dial 4", "dial 5"};
    const std::vector<SDListDragCase> cases{
        {"key 5 on key 2",
         "Keys##KeyDefinitions",
         5,
         "Keys##KeyDefinitions",
         2,
         {"key 5", "key 2", "key 3", "key 4"},
         dialsAsFilled},
        {"dial 2 on dial 5",
         "Encoders##EncoderDefinitions",
         2,
         "Encoders##EncoderDefinitions",
         5,
         keysAsFilled,
         {"dial 3", "dial 4", "dial 5", "dial 2"}},
        {"key 5 on the dials' tab", "Keys##KeyDefinitions", 5, "Encoders##EncoderDefinitions", 2,
         keysAsFilled, dialsAsFilled},
        {"dial 2 on the keys' tab", "Encoders##EncoderDefinitions", 2, "Keys##KeyDefinitions", 5,
         keysAsFilled, dialsAsFilled},
    };
    constexpr float kNumberColumn = 30.0f;
    for (const SDListDragCase& c : cases) {
        sdDocument().reset();
        fillFullDocument();
        SDEditWidget& editor = openSDListEditor();
        ASSERT_TRUE(showSDListTab("Definition List"));
        ASSERT_TRUE(showSDListTab(c.toTab));
        const float toY = sdListDriver->locateId(
            sdListRowButtonId("SDDefinitonChild", c.toTab, c.to, sdListNumberText(c.to)), kNumberColumn);
        ASSERT_TRUE(showSDListTab(c.fromTab));
        const float fromY = sdListDriver->locateId(
            sdListRowButtonId("SDDefinitonChild", c.fromTab, c.from, sdListNumberText(c.from)),
            kNumberColumn);
        ASSERT_GT(toY, 0.0f) << c.what;
        ASSERT_GT(fromY, 0.0f) << c.what;
        const uint32_t generation = editor.documentGeneration;

        dragSDListRow(kNumberColumn, fromY, toY, [&] { showSDListTab(c.toTab); });

        EXPECT_EQ(sdListNamesAt(sdListNamesOf(sdDocument().keys), 2, 5), c.keys2to5) << c.what;
        EXPECT_EQ(sdListNamesAt(sdListNamesOf(sdDocument().multiEncoders), 2, 5), c.dials2to5) << c.what;
        const bool moved = c.keys2to5 != keysAsFilled || c.dials2to5 != dialsAsFilled;
        EXPECT_EQ(editor.documentGeneration != generation, moved) << c.what << ": a move closes the pages";
    }
}

// A Stream Deck file of two named keys, a dial and an expressive command.
std::string writeSDAppendFile(const std::string& folder) {
    SDConfiguration file;
    file.keys[4].name = "Gear";
    file.keys[4].comments = "from the file";
    file.keys[9].name = "Taken";
    file.keys[9].comments = "replacing";
    file.multiEncoders[3].name = "Heading";
    file.expressiveCommands.emplace_back();
    file.expressiveCommands.back().Name = "Appended Command";
    file.expressiveCommands.back().setExpression("1 + 1");
    file.expressiveCommands.back().resultDataref.setName("sim/cockpit/electrical/battery_on");
    const std::string path = folder + "Tovenal-SD_append.json";
    EXPECT_TRUE(file.save(path, false));
    return path;
}

TEST_F(SDDefinitionListTest, SelectedAppendCopiesChosenEntriesOfAFileIntoTheDocument) {
    sdDocument().keys[0].name = "Taken";
    sdDocument().rebuildNameMaps();
    SDEditWidget& editor = openSDListEditor();
    ASSERT_TRUE(editor.appendSource.load(writeSDAppendFile(host->root()))) << host->logText();
    sdDocument().updateFingerprints();
    editor.selectedAppendMode = true;
    host->runFrames(2);

    const ImGuiID append =
        sdListRowButtonId(kSDListWindowName, "Keys##KeyDefinitions", 4, "Append##AppendKey_4");
    ASSERT_TRUE(clickSDListButton(append, 45.0f));
    EXPECT_EQ(sdDocument().keys[1].name, "Gear") << "the first free key";
    EXPECT_EQ(sdDocument().findKey("Gear"), 1);
    EXPECT_FALSE(editor.appendSource.keys[4].hasContent()) << "the copied key leaves the list";

    const ImGuiID replace =
        sdListRowButtonId(kSDListWindowName, "Keys##KeyDefinitions", 9, "Replace##ReplaceKey_9");
    ASSERT_TRUE(clickSDListButton(replace, 130.0f));
    EXPECT_EQ(sdDocument().keys[0].comments, "replacing");
    EXPECT_EQ(sdDocument().findKey("Taken"), 0);

    ASSERT_TRUE(showSDListTab("Expressive Commands##ExpressiveCommands"));
    const void* command = &editor.appendSource.expressiveCommands.front();
    const ImGuiID appendCommand =
        sdListRowButtonId(kSDListWindowName, "Expressive Commands##ExpressiveCommands", &command,
                          sizeof command, "Append##AppendExpressiveCommand_0");
    ASSERT_TRUE(clickSDListButton(appendCommand, 45.0f));
    ASSERT_EQ(sdDocument().expressiveCommands.size(), 1u);
    EXPECT_EQ(sdDocument().expressiveCommands.back().Name, "Appended Command");
    EXPECT_TRUE(appendSourceExpressiveCommands(editor.appendSource, "").empty());
    ASSERT_TRUE(showSDListTab("Keys##KeyDefinitions"));

    const ImGuiID exit = sdListDriver->idOf(kSDListWindowName, "Exit Selected Append");
    ASSERT_TRUE(clickSDListButton(exit, 40.0f));
    EXPECT_FALSE(editor.selectedAppendMode);
    EXPECT_FALSE(editor.appendSource.hasContent()) << "the source is emptied on exit";
    EXPECT_EQ(sdDocument().multiEncoders[0].name, "") << "only chosen entries were copied";
}

} // namespace
