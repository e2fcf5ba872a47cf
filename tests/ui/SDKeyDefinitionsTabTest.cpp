// The Stream Deck editor's "Key Definitions" tab drawn headless in the simulated X-Plane: every
// detail tab on a full document, the tabs and buttons a key offers, and the Test Key button
// driving the press machine, whose press ends whenever the test ends some other way.
#include "SDEditorFixture.h"
#include "WindowDriver.h"

#include "common/LinkProtocol.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/streamdeck/SDKeyEditActions.h"
#include "plugin/model/PendingPress.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

// Title of the editor window, used as the root of every identifier path below and inside the
// formatted name of the detail child window.
constexpr const char* kSDKeyTabWindow = "Stream Deck Configuration Editor";
// Created in SetUp as a command, so XPLMFindCommand in heldCommandKey finds it; sdKeyTabJournal
// counts only journal entries for this name.
constexpr const char* kSDKeyTabCommand = "sdk/test/continuous";
// The key that most tests arrange, select and open; the other keys stay as the fixture left them.
constexpr int kSDKeyTabIndex = 21;

// The eight detail tabs, each passed to selectKeyDetailTab in turn by the first test for three
// keys.
const char* const kSDKeyDetailTabs[] = {"Logic Dataref",      "Commands",         "Numeric Dataref",
                                        "Numeric Speech",     "Background Image", "Lines",
                                        "Key Comments / Tag", "Test Key"};

class SDKeyDefinitionsTabTest : public SDEditorFixture {
  protected:
    void SetUp() override {
        SDEditorFixture::SetUp();
        // One definition serves both datarefs: only the name and writability change before the
        // second defineSimulators, so both are floats. The read-only one is what the slave test
        // expects to be flagged.
        xpsim::DataRefDefinition numeric;
        numeric.name = "sdk/numeric";
        numeric.types = xplmType_Float;
        numeric.writable = true;
        xpsim::sim().datarefs.defineSimulators(numeric);
        numeric.name = "sdk/readonly";
        numeric.writable = false;
        xpsim::sim().datarefs.defineSimulators(numeric);
        // Without this command, heldCommandKey would store whatever XPLMFindCommand returns for an
        // unknown name, and the Test Key would have nothing to begin.
        xpsim::sim().commands.create(kSDKeyTabCommand, "held by the Test Key", 0);
    }

    // The editor's own context is current after its frames; deleting the editor while it is
    // current must leave none current rather than the deleted one.
    void TearDown() override {
        ImGui::SetCurrentContext(nullptr);
        SDEditorFixture::TearDown();
    }

    // Opens the editor on a key and a detail tab; from then on every frame's drawn text is kept.
    SDEditWidget& openOnKey(int index, const std::string& tab) {
        sdDocument().selectedKey = index;
        SDEditWidget& editor = openSDEditor();
        // openSDEditor is called on every openOnKey, but the clipboard function and frame hook are
        // installed only once per test, so a second hook never logs into the same string twice.
        if (!textHookAdded) {
            addFrameTextHooks(editor);
        }
        editor.selectKeyDetailTab(tab);
        // Two frames: the selected tab is drawn, and lastFrameText then holds the text logged in
        // the later of them.
        host->runFrames(2);
        return editor;
    }

    // Every text the window rendered in its last frame, widget labels and tab names included:
    // logged "to the clipboard", which ImGui hands over when the window ends.
    void addFrameTextHooks(SDEditWidget& editor) {
        textHookAdded = true;
        // The clipboard callback is a captureless lambda, so it converts to ImGui's function
        // pointer. It reaches the test only through ClipboardUserData, which points at
        // lastFrameText. Each logged hand-over replaces the whole string, so only the most recent
        // log survives.
        WindowDriver(*host, editor.WindowId()).inContext([this] {
            ImGui::GetIO().ClipboardUserData = &lastFrameText;
            ImGui::GetIO().SetClipboardTextFn = [](void* text, const char* logged) {
                *static_cast<std::string*>(text) = logged;
            };
            return 0;
        });
        // AddContextHook stores its own copy of the hook, so this local may go out of scope once
        // the call returns.
        ImGuiContextHook begin;
        begin.Type = ImGuiContextHookType_NewFramePost;
        // Logging starts right after each NewFrame, so every widget drawn in that frame is
        // captured, whichever window draws it.
        begin.Callback = [](ImGuiContext*, ImGuiContextHook*) { ImGui::LogToClipboard(); };
        ImGui::AddContextHook(editor.Context(), &begin);
    }

    // Presses a widget of the tab's header on the next frame, as keyboard navigation would.
    void activateHeaderItem(SDEditWidget& editor, const std::string& label) {
        WindowDriver driver(*host, editor.WindowId());
        // Header widgets are identified by label under the window, the tab bar and the "Key
        // Definitions" tab, in that order of ID scopes.
        const ImGuiID id =
            driver.idOfPath(kSDKeyTabWindow, {"ConfigurationTabBar", "Key Definitions", label});
        driver.inContext([id] {
            // ActivateItem takes effect on a later frame, which is why two frames run after it.
            ImGui::ActivateItem(id);
            return 0;
        });
        host->runFrames(2);
    }

    // Opens the "Key / Function" combo and picks its row of that index.
    void pickKeyChoiceRow(SDEditWidget& editor, int row) {
        activateHeaderItem(editor, "Key / Function");
        WindowDriver driver(*host, editor.WindowId());
        driver.inContext([row] {
            // ImGui names a combo's popup window after the popup depth it opens at; at depth zero
            // that is this name.
            ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
            EXPECT_NE(popup, nullptr) << "the combo opened";
            if (popup != nullptr) {
                // Each row is scoped by its integer index pushed under the popup's ID, matching
                // what PushID(int) hashes. The id therefore depends only on the index, never on
                // the key's name. For example, row 4 hashes the int 4 with the popup ID as seed,
                // then "##KeyChoiceRow" with that result.
                const ImGuiID scope = ImHashData(&row, sizeof row, popup->ID);
                ImGui::ActivateItem(ImHashStr("##KeyChoiceRow", 0, scope));
            }
            return 0;
        });
        host->runFrames(2);
    }

    // A substring search over the whole frame's log, so a label that merely contains the text also
    // counts.
    bool drew(const std::string& text) const { return lastFrameText.find(text) != std::string::npos; }

    // A key whose press begins a Continuous command and ends it on release.
    static SDKeyDefinition& heldCommandKey(int index) {
        SDKeyDefinition& key = sdDocument().keys[static_cast<std::size_t>(index)];
        key.name = "Held";
        // The item is added only through the pending-add path, so items[0] exists before its
        // command list is filled.
        key.conditionalCommands.addPending = true;
        key.conditionalCommands.addPendingItem();
        // The command is added in Continuous mode, so pressing begins it and releasing ends it.
        // That is what the "begin" and "end" journal counts check.
        key.conditionalCommands.items[0].commandSet.commands.emplace_back(XPLMFindCommand(kSDKeyTabCommand),
                                                                          kSDKeyTabCommand, kModeContinuous);
        // The name maps are rebuilt after the rename so that lookups by name see "Held".
        sdDocument().rebuildNameMaps();
        return key;
    }

    // The frame loop's work for presses, which the stand-in plugin of the fixture does not do.
    void sdKeyTabFrames(int count) {
        for (int i = 0; i < count; ++i) {
            host->runFrame();
            // The frame loop's press processing runs after each frame, so a press begun or ended
            // by that frame's click is acted on before the next one.
            processPendingPresses();
        }
    }

    int sdKeyTabJournal(const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal())
            count += entry.command == kSDKeyTabCommand && entry.kind == kind ? 1 : 0;
        return count;
    }

    // Window-local point on the Test Key button, found by moving the mouse down its column.
    ImVec2 testKeyButton(SDEditWidget& editor) {
        WindowDriver driver(*host, editor.WindowId());
        const ImGuiID child =
            driver.idOfPath(kSDKeyTabWindow, {"ConfigurationTabBar", "Key Definitions", "SDKeyDetailChild"});
        char childName[512];
        // ImGui names a child window "<parent>/<name>_<ID as eight hex digits>", and widgets
        // inside it hash from that window's name, not from the parent's path.
        ImFormatString(childName, sizeof childName, "%s/%s_%08X", kSDKeyTabWindow, "SDKeyDetailChild", child);
        // The button sits inside the child's "KeysTabBar", under its "Test Key" tab, and is
        // labelled "Test Key" too.
        const ImGuiID button = driver.idOfPath(childName, {"KeysTabBar", "Test Key", "Test Key"});
        // Scans down the column at x = 40 for the button's id. The following check treats a
        // negative result as "not drawn".
        const float y = driver.locateId(button, 40.0f);
        EXPECT_GE(y, 0.0f) << "the Test Key button is drawn";
        return ImVec2(40.0f, y);
    }

    void mouseAt(SDEditWidget& editor, ImVec2 point, XPLMMouseStatus status) {
        int x = 0;
        int y = 0;
        // The click is given in screen coordinates, so the window-local point is converted first.
        WindowDriver(*host, editor.WindowId()).toScreen(point.x, point.y, x, y);
        host->clickWindow(editor.WindowId(), x, y, status);
    }

    // Presses and holds the Test Key button of the key: its Continuous command has begun.
    ImVec2 holdTestKey(SDEditWidget& editor) {
        const ImVec2 button = testKeyButton(editor);
        mouseAt(editor, button, xplm_MouseDown);
        // Three frames let the mouse-down reach the button and the press be queued and processed.
        // The checks then expect exactly one begin and no end.
        sdKeyTabFrames(3);
        EXPECT_EQ(sdKeyTabJournal("begin"), 1);
        EXPECT_EQ(sdKeyTabJournal("end"), 0);
        EXPECT_TRUE(editor.testButtonDown);
        EXPECT_TRUE(drew("Key Is Down"));
        return button;
    }

    // Refilled by the clipboard callback on every logged frame once addFrameTextHooks has run.
    std::string lastFrameText;
    bool textHookAdded = false;
};

TEST_F(SDKeyDefinitionsTabTest, EveryDetailTabDrawsFullKeysWithoutChangingTheDocument) {
    fillFullDocument();
    for (int index : {1, 7, 511}) {
        // Binding the numeric dataref on the three keys lets the Numeric Speech tab draw its bound
        // content; the header test shows the tab is absent when the dataref is unbound.
        sdDocument().keys[static_cast<std::size_t>(index)].numericDataref.bindByName("sdk/numeric");
    }
    sdDocument().rebuildNameMaps();
    // The pretty JSON text is the snapshot. Any change that a draw makes to the document shows up
    // as a difference against it.
    const std::string before = sdDocument().toJsonText(true);
    for (int index : {1, 7, 511}) {
        for (const char* tab : kSDKeyDetailTabs) {
            openOnKey(index, tab);
            EXPECT_EQ(sdDocument().toJsonText(true), before) << index << " " << tab;
            // Each detail tab must also leave the header's "key N" text drawn for the selected
            // index, including the last index, 511.
            EXPECT_TRUE(drew("key " + std::to_string(index))) << index << " " << tab;
        }
    }
    EXPECT_EQ(host->logText().find("[ERROR]"), std::string::npos) << host->logText();
    EXPECT_TRUE(sdEditorBoxes.empty());
}

TEST_F(SDKeyDefinitionsTabTest, TheHeaderAndTabsFollowTheKey) {
    SDKeyDefinition& key = sdDocument().keys[kSDKeyTabIndex];
    // The cases run in order and their arrangements accumulate on the same key. The dataref bound
    // in case two, and the prefix and name set in case four, are still in place for later cases.
    // So "no copy yet" is also checked before any prefix or duplicate exists.
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    } cases[] = {
        {"an unbound numeric dataref",
         [] {},
         {"Numeric Dataref", "Test Key", "Key Is Up"},
         {"Numeric Speech"}},
        {"a bound numeric dataref",
         [&] { key.numericDataref.bindByName("sdk/numeric"); },
         {"Numeric Speech"},
         {}},
        {"no copy yet", [] {}, {"Copy Key"}, {"Paste Key", "Add Prefix", "(!WARNING)"}},
        {"a document prefix and a name",
         [&] {
             sdDocument().prefix = "ABC_";
             key.name = "Gear";
         },
         {"Add Prefix"},
         {}},
        {"a duplicate name",
         [&] {
             // Key 3 now shares key 21's name "Gear", which is what the duplicate warning needs.
             sdDocument().keys[3].name = "Gear";
             sdDocument().rebuildNameMaps();
         },
         {"(!WARNING)"},
         {}},
    };
    for (const auto& c : cases) {
        c.arrange();
        openOnKey(kSDKeyTabIndex, "Test Key");
        for (const std::string& text : c.shown) {
            EXPECT_TRUE(drew(text)) << c.what << ": " << text << "\n[" << lastFrameText << "]";
        }
        for (const std::string& text : c.absent) {
            EXPECT_FALSE(drew(text)) << c.what << ": " << text;
        }
    }
}

// Names that are formats, identifier marks, empty or equal are drawn as they are and pick nothing.
TEST_F(SDKeyDefinitionsTabTest, HostileNamesAreDrawnAsTheyAre) {
    // Two keys share "twin", and key 2's name is empty.
    const char* const names[] = {"%n%n%s%s", "##", "", "twin", "twin", "a##b"};
    for (int i = 0; i < 6; ++i) {
        sdDocument().keys[static_cast<std::size_t>(i)].name = names[i];
    }
    sdDocument().rebuildNameMaps();
    sdDocument().selectedKey = 700; // as a file or an Activity press might leave it
    openOnKey(700, "Commands");
    // An out-of-range selection is brought back to 511, the last index the other tests use.
    EXPECT_EQ(sdDocument().selectedKey, 511);
    for (int i = 0; i < 6; ++i) {
        openOnKey(i, "Key Comments / Tag");
        EXPECT_EQ(sdDocument().selectedKey, i);
        EXPECT_EQ(sdDocument().keys[static_cast<std::size_t>(i)].name, names[i]);
        // The empty name is shown as "Key 2" in the preview; every other name must appear exactly
        // as stored.
        const std::string shown = i == 2 ? "Key 2" : names[i];
        // The preview follows the combo's label in the log; the name field logs the name too.
        EXPECT_TRUE(drew("Key / Function }" + shown)) << shown << " is the combo's preview, whole";
    }
    EXPECT_EQ(host->logText().find("[ERROR]"), std::string::npos) << host->logText();
}

// Rows are told apart by index: equal names, formats and identifier marks pick their own row.
TEST_F(SDKeyDefinitionsTabTest, TheKeyComboPicksTheRowChosenWhateverItsName) {
    const char* const names[] = {"%n%n%s%s", "##", "", "twin", "twin", "a##b"};
    for (int i = 0; i < 6; ++i) {
        sdDocument().keys[static_cast<std::size_t>(i)].name = names[i];
    }
    sdDocument().rebuildNameMaps();
    SDEditWidget& editor = openOnKey(10, "Logic Dataref");
    // Row 4 is picked before row 3, so the second "twin" must select itself, not the first row
    // with that name. Row 300 is a key these names did not touch.
    for (int row : {4, 3, 0, 1, 2, 5, 300}) {
        pickKeyChoiceRow(editor, row);
        EXPECT_EQ(sdDocument().selectedKey, row);
    }
}

// The header's buttons run their operations on the selected key.
TEST_F(SDKeyDefinitionsTabTest, TheHeaderButtonsCopyPasteClearAndPrefixTheSelectedKey) {
    SDKeyDefinition& key = sdDocument().keys[kSDKeyTabIndex];
    key.name = "Gear";
    key.tag = "wheels";
    sdDocument().prefix = "ABC_";
    sdDocument().rebuildNameMaps();
    SDEditWidget& editor = openOnKey(kSDKeyTabIndex, "Logic Dataref");
    activateHeaderItem(editor, "Copy Key");
    EXPECT_EQ(editor.copiedKey.name, "Gear");
    // Saved before the paste so the test can check that the paste changes the generation.
    const uint32_t generation = editor.documentGeneration;
    activateHeaderItem(editor, "Paste Key");
    // Pasting the copy back onto the same key renames it with " Copy" appended, and the name map
    // follows.
    EXPECT_EQ(key.name, "Gear Copy");
    EXPECT_EQ(sdDocument().keyIndexByName.at("Gear Copy"), kSDKeyTabIndex);
    EXPECT_NE(editor.documentGeneration, generation) << "pages and drags into the key are closed";
    activateHeaderItem(editor, "Add Prefix");
    // Add Prefix puts the document prefix in front of the name and also records it as the key's
    // prefix.
    EXPECT_EQ(key.name, "ABC_Gear Copy");
    EXPECT_EQ(key.prefix, "ABC_");
    activateHeaderItem(editor, "Clear##Clear_" + std::to_string(kSDKeyTabIndex));
    EXPECT_EQ(key.name, "ABC_Gear Copy") << "the first click only arms the button";
    // The armed button's label, including "(3)", must match exactly, or its id is not found.
    activateHeaderItem(editor, "Ok (3)##Ok_Clear_" + std::to_string(kSDKeyTabIndex));
    EXPECT_FALSE(key.hasContent());
    // Clearing the only key that used "ABC_" removes that prefix from the document's set.
    EXPECT_EQ(sdDocument().prefixesInUse.count("ABC_"), 0u);
}

// Backspace that leaves only the prefix empties Name and Prefix and takes the field's focus,
// so the field cannot write its old text back.
TEST_F(SDKeyDefinitionsTabTest, TypingTheNameDownToItsPrefixEmptiesBothAndLeavesTheField) {
    SDKeyDefinition& key = sdDocument().keys[kSDKeyTabIndex];
    key.name = "ABC_G";
    key.prefix = "ABC_";
    // Key 2 is named exactly the prefix, so the name map can later show "ABC_" still belongs to
    // key 2 after key 21's edit.
    sdDocument().keys[2].name = "ABC_";
    sdDocument().rebuildNameMaps();
    SDEditWidget& editor = openOnKey(kSDKeyTabIndex, "Logic Dataref");
    const std::string field = uniqueLabel(&key, "Function##FunctionName_");
    WindowDriver driver(*host, editor.WindowId());
    const ImGuiID fieldId =
        driver.idOfPath(kSDKeyTabWindow, {"ConfigurationTabBar", "Key Definitions", field});
    driver.inContext([fieldId] {
        ImGui::ActivateItem(fieldId);
        // With PreferInput, the activation enters text input in the field rather than only
        // focusing it. The following assertion requires the field to be the active item.
        ImGui::GetCurrentContext()->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
        return 0;
    });
    host->runFrames(2);
    ASSERT_EQ(driver.inContext([] { return ImGui::GetActiveID(); }), fieldId);
    // Presses for one frame, releases, then runs two more frames so the edit and any focus change
    // take effect before the checks.
    const auto typeInField = [&](const std::function<void(ImGuiIO&)>& down,
                                 const std::function<void(ImGuiIO&)>& up) {
        driver.inContext([&] {
            down(ImGui::GetIO());
            return 0;
        });
        host->runFrame();
        driver.inContext([&] {
            up(ImGui::GetIO());
            return 0;
        });
        host->runFrames(2);
    };
    // The activation selected the whole text: End first, so Backspace takes only the "G".
    typeInField([](ImGuiIO& io) { io.KeysDown[io.KeyMap[ImGuiKey_End]] = true; },
                [](ImGuiIO& io) { io.KeysDown[io.KeyMap[ImGuiKey_End]] = false; });
    typeInField([](ImGuiIO& io) { io.KeysDown[io.KeyMap[ImGuiKey_Backspace]] = true; },
                [](ImGuiIO& io) { io.KeysDown[io.KeyMap[ImGuiKey_Backspace]] = false; });
    EXPECT_EQ(key.name, "");
    EXPECT_EQ(key.prefix, "");
    EXPECT_EQ(sdDocument().keyIndexByName.at("ABC_"), 2) << "the maps were rebuilt";
    EXPECT_NE(driver.inContext([] { return ImGui::GetActiveID(); }), fieldId);
    // A character is queued while no field is active. The name must stay empty.
    typeInField([](ImGuiIO& io) { io.AddInputCharacter('X'); }, [](ImGuiIO&) {});
    EXPECT_EQ(key.name, "") << "typing after the focus left reaches nothing";
}

TEST_F(SDKeyDefinitionsTabTest, SlaveDatarefsAreAddedAndMustBeWritable) {
    SDKeyDefinition& key = sdDocument().keys[kSDKeyTabIndex];
    key.numericDataref.bindByName("sdk/numeric");
    SDEditWidget& editor = openOnKey(kSDKeyTabIndex, "Numeric Dataref");
    WindowDriver driver(*host, editor.WindowId());
    const ImGuiID child =
        driver.idOfPath(kSDKeyTabWindow, {"ConfigurationTabBar", "Key Definitions", "SDKeyDetailChild"});
    char childName[512];
    ImFormatString(childName, sizeof childName, "%s/%s_%08X", kSDKeyTabWindow, "SDKeyDetailChild", child);
    // The button lives in the detail child, under the "Numeric Dataref" tab of its tab bar.
    const ImGuiID add = driver.idOfPath(childName, {"KeysTabBar", "Numeric Dataref", "Add a Slave Dataref"});
    driver.inContext([add] {
        ImGui::ActivateItem(add);
        return 0;
    });
    host->runFrames(2);
    // One click adds exactly one slave, and the cases below rebind that same slave in turn.
    ASSERT_EQ(key.numericDataref.slaveDatarefs.size(), 1u);
    const struct {
        const char* slave;
        bool noted;
    } cases[] = {{"sdk/readonly", true}, {"sdk/numeric", false}, {"", false}};
    for (const auto& c : cases) {
        key.numericDataref.slaveDatarefs[0].bindByName(c.slave);
        host->runFrames(2);
        EXPECT_EQ(drew("(!ERROR)"), c.noted) << c.slave << "\n" << lastFrameText;
    }
}

// The prefix rule runs in every frame the key is shown, not only after an edit in its field.
TEST_F(SDKeyDefinitionsTabTest, AShownKeyLosesAPrefixItsNameNoLongerCarries) {
    SDKeyDefinition& key = sdDocument().keys[kSDKeyTabIndex];
    // The name's "XYZ_" start does not match the stored "ABC_" prefix, and no edit is made. Merely
    // showing the key must drop the prefix.
    key.name = "XYZ_Gear";
    key.prefix = "ABC_";
    sdDocument().rebuildNameMaps();
    openOnKey(kSDKeyTabIndex, "Logic Dataref");
    EXPECT_TRUE(key.prefix.empty());
    EXPECT_EQ(sdDocument().prefixesInUse.count("ABC_"), 0u);
}

TEST_F(SDKeyDefinitionsTabTest, IdentIsOfferedOnlyWhileAConnectedKeyShowsTheName) {
    StreamDeckManager& manager = *StreamDeckManager::getInstance();
    // The link is stopped so that only the texts pushed here drive the manager's state.
    manager.getLink().stop();
    sdDocument().keys[kSDKeyTabIndex].name = "Gear";
    sdDocument().rebuildNameMaps();
    const auto receive = [&](const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            // Each text is tagged with the current connectionCount before poll reads the queue.
            manager.getLink().receivedTexts.push({text, manager.getLink().connectionCount});
        }
        manager.poll();
    };
    const auto context = [](const std::string& id, const std::string& controller,
                            const std::string& keyName) {
        // An "Add Context" message for device D1 with a fixed row and column. Only the controller
        // kind and key name vary between cases.
        return nlohmann::json{{"Message", "Add Context"},
                              {"Device ID", "D1"},
                              {"Controller", controller},
                              {"Context", id},
                              {"KeyName", keyName},
                              {"Row", 0},
                              {"Column", 1}}
            .dump();
    };
    const struct {
        const char* what;
        std::vector<std::string> received;
        bool offered;
    } cases[] = {
        {"not connected", {}, false},
        {"connected, no context", {LinkText::Hello, R"({"Message":"Add Device","Device ID":"D1"})"}, false},
        {"a key of another name", {context("k1", "Keypad", "Flaps")}, false},
        {"a dial of that name", {context("d1", "Encoder", "Gear")}, false},
        {"a key of that name", {context("k2", "Keypad", "Gear")}, true},
    };
    for (const auto& c : cases) {
        receive(c.received);
        openOnKey(kSDKeyTabIndex, "Logic Dataref");
        EXPECT_EQ(drew("Ident"), c.offered) << c.what;
    }
}

TEST_F(SDKeyDefinitionsTabTest, TheTestKeyPressesOnTheClickHoldsAndReleasesWhenLetGo) {
    heldCommandKey(kSDKeyTabIndex);
    SDEditWidget& editor = openOnKey(kSDKeyTabIndex, "Test Key");
    const ImVec2 button = holdTestKey(editor);
    // The clock moves on while the mouse stays down, and five more frames run. No end may appear
    // during the hold.
    host->advanceClock(3000); // a long hold: the command stays begun
    sdKeyTabFrames(5);
    EXPECT_EQ(sdKeyTabJournal("end"), 0);
    // The press is recorded at the editor's test place and stays in the pending list for as long
    // as the button is held.
    const SDPress* record = sdDocument().presses.find(editorKeyTestPlace());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(isPendingPressListed(&record->key));
    mouseAt(editor, button, xplm_MouseUp);
    sdKeyTabFrames(3);
    EXPECT_EQ(sdKeyTabJournal("end"), 1);
    EXPECT_EQ(countPendingPresses(), 0u);
    EXPECT_FALSE(editor.testButtonDown);
    EXPECT_TRUE(drew("Key Is Up"));
    EXPECT_EQ(sdKeyTabJournal("begin"), 1) << "holding the mouse presses once";
}

// Whatever ends the test state ends the press: nothing stays begun or listed.
TEST_F(SDKeyDefinitionsTabTest, TheTestPressEndsWheneverTheTestEndsOtherwise) {
    const struct {
        const char* what;
        std::function<void(SDEditWidget&, ImVec2)> end;
    } cases[] = {
        {"the pointer leaves the button",
         [this](SDEditWidget& e, ImVec2 at) { mouseAt(e, ImVec2(at.x + 300.0f, at.y), xplm_MouseDrag); }},
        {"another detail tab", [](SDEditWidget& e, ImVec2) { e.selectKeyDetailTab("Commands"); }},
        {"another key selected",
         [](SDEditWidget&, ImVec2) { sdDocument().selectedKey = kSDKeyTabIndex + 1; }},
        {"the tab not drawn at all", [](SDEditWidget& e, ImVec2) { e.formulaPage = &e.scratchFormula; }},
        {"the window hidden or the document reloaded", [](SDEditWidget& e, ImVec2) { e.endKeyTest(); }},
    };
    heldCommandKey(kSDKeyTabIndex);
    for (const auto& c : cases) {
        // The journal is cleared every round, so each round's begin and end counts start at zero.
        host->clearJournal();
        SDEditWidget& editor = openOnKey(kSDKeyTabIndex, "Test Key");
        const ImVec2 button = holdTestKey(editor);
        c.end(editor, button);
        sdKeyTabFrames(3);
        EXPECT_EQ(sdKeyTabJournal("end"), 1) << c.what;
        EXPECT_EQ(countPendingPresses(), 0u) << c.what;
        EXPECT_FALSE(editor.testButtonDown) << c.what;
        EXPECT_EQ(editor.keyUnderTest(), nullptr) << c.what;
        // The late release, after the selection and formulaPage are restored, must not start a
        // second press. The begin count stays at one.
        mouseAt(editor, button, xplm_MouseUp);
        editor.formulaPage = nullptr;
        sdDocument().selectedKey = kSDKeyTabIndex;
        sdKeyTabFrames(2);
        EXPECT_EQ(sdKeyTabJournal("begin"), 1) << c.what << ": letting go presses nothing";
    }
}

// The paste leaves the press to the Test Key's release, which ends it once and presses nothing.
TEST_F(SDKeyDefinitionsTabTest, APasteOverTheKeyUnderTestLeavesItsPressToTheRelease) {
    SDKeyDefinition& key = heldCommandKey(kSDKeyTabIndex);
    SDEditWidget& editor = openOnKey(kSDKeyTabIndex, "Test Key");
    const ImVec2 button = holdTestKey(editor);
    SDKeyDefinition copied;
    copied.name = "Other";
    // pasteKey is called directly on the key under test, which renames it to "Other Copy".
    pasteKey(sdDocument(), kSDKeyTabIndex, copied);
    sdKeyTabFrames(2);
    EXPECT_EQ(sdKeyTabJournal("end"), 0);
    // The paste neither ends the held press nor drops it: one press stays pending until the
    // release.
    EXPECT_EQ(countPendingPresses(), 1u);
    mouseAt(editor, button, xplm_MouseUp);
    sdKeyTabFrames(3);
    EXPECT_EQ(sdKeyTabJournal("end"), 1);
    EXPECT_EQ(sdKeyTabJournal("begin"), 1);
    EXPECT_EQ(key.name, "Other Copy");
    EXPECT_FALSE(editor.testButtonDown);
}

} // namespace
