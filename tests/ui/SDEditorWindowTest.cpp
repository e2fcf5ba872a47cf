// The Stream Deck editor window: how it opens and closes, its menu bar, revert, append dialog,
// the close check and what ends with a replaced document.
#include "SDEditorFixture.h"

#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/ui/FileDialog.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace sdwfs = std::filesystem;

// Tests drive the editor in-process on the fixture's simulated host, either through the widget's
// own methods or through host frames and mouse events. They then check the manager's document, the
// device contexts, the files on disk and the message boxes the fixture collected.
class SDEditorWindowTest : public SDEditorFixture {
  public:
    // The window is closed the way the host closes it. Three frames follow so that the close
    // handling, including any close-check box, has run before the test looks at the results.
    void closeEditor() {
        host->closeWindow(SDEditWidget::getInstance()->WindowId());
        host->runFrames(3);
    }

  protected:
    // Some tests install key model services or create a keypad editor. Both are cleared here,
    // before the fixture destroys the Stream Deck editor and the manager, so neither outlives the
    // test that set it.
    void TearDown() override {
        setKeyModelServices({});
        KeyPadKeyEditWidget::destroyInstance();
        SDEditorFixture::TearDown();
    }

    // The sample aircraft's Stream Deck file as the running document, as the aircraft load leaves it.
    static void loadSampleDocument() { ASSERT_TRUE(sdDocument().load(std::string())); }

    // A press and a release at one window point, with one frame between them and two after. The
    // widget sees a separate down and up, and whatever the click opens has been drawn before the
    // test goes on.
    void clickEditor(int x, int y) {
        const XPLMWindowID id = SDEditWidget::getInstance()->WindowId();
        host->mouseOnWindow(id, x, y, xplm_MouseDown);
        host->runFrame();
        host->mouseOnWindow(id, x, y, xplm_MouseUp);
        host->runFrames(2);
    }

    // Clear writes its copy of the document into this folder under the plugin directory before it
    // empties the document.
    static std::string autoSaveFolder() { return getPluginDirectory() + "AutoSave/"; }

    // Counts the folder's entries whose names end with `ending`; the empty default matches every
    // entry. A directory error, such as a missing folder, ends the loop and keeps the count
    // reached so far, which is 0 when the folder does not exist.
    static int autoSaveCount(const std::string& ending = "") {
        std::error_code error;
        int count = 0;
        for (auto entry = sdwfs::directory_iterator(autoSaveFolder(), error);
             !error && entry != sdwfs::end(entry); entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            // The size test comes first so that compare never starts before the name's beginning.
            // For example, the 21-character ending "_Tovenal-SD_Demo.json" against a 10-character
            // name counts 0.
            count += name.size() >= ending.size() &&
                             name.compare(name.size() - ending.size(), ending.size(), ending) == 0
                         ? 1
                         : 0;
        }
        return count;
    }

    // A key and a dial context on one device, bound by the manager's next update to the full
    // document's key 1 and dial 1.
    static void addDeviceContexts() {
        // These are the same JSON messages the manager dispatches from the plugin's side. The
        // first adds device D1. Then one "Add Context" per controller is sent, named "c" +
        // controller, which gives "cKeypad" and "cEncoder"; contextTitle looks these names up
        // later.
        StreamDeckManager& manager = *StreamDeckManager::getInstance();
        manager.dispatchMessage(R"({"Message":"Add Device","Device ID":"D1"})");
        const std::pair<const char*, const char*> bindings[] = {{"Keypad", "key 1"}, {"Encoder", "dial 1"}};
        for (const auto& [controller, keyName] : bindings) {
            nlohmann::json context = {{"Message", "Add Context"},
                                      {"Device ID", "D1"},
                                      {"Controller", controller},
                                      {"Context", std::string("c") + controller},
                                      {"KeyName", keyName},
                                      {"Row", 0},
                                      {"Column", 1}};
            manager.dispatchMessage(context.dump());
        }
    }

    // After Clear the test expects 0 from this count, so the reset must remove both the binding
    // and the last title of every context.
    static int boundContexts() {
        int bound = 0;
        for (const auto& device : StreamDeckManager::getInstance()->getDevices()) {
            for (const auto& context : device.second.contexts) {
                // A context counts if it is bound or if it still holds a title sent earlier.
                bound += context.second.bound != 0 || !context.second.lastTitle.empty() ? 1 : 0;
            }
        }
        return bound;
    }

    // Returns the last title from the first device that has the named context. Otherwise it
    // returns "(no context)", so that a missing context fails a comparison instead of matching an
    // empty title.
    static std::string contextTitle(const std::string& name) {
        for (const auto& device : StreamDeckManager::getInstance()->getDevices()) {
            const auto found = device.second.contexts.find(name);
            if (found != device.second.contexts.end()) {
                return found->second.lastTitle;
            }
        }
        return "(no context)";
    }

    // Only boxes titled "Warning" are counted, since that is the close check's title; "Error"
    // boxes from failed saves are left out.
    int warnings() const {
        return static_cast<int>(
            std::count_if(sdEditorBoxes.begin(), sdEditorBoxes.end(),
                          [](const MessageBoxRequest& box) { return box.title == "Warning"; }));
    }
};

// A second opening must return the very same widget. The 1030 x 550 size is read back from the
// host's window geometry, not from the widget.
TEST_F(SDEditorWindowTest, OpensOnceTitledAndTheToggleClosesIt) {
    SDEditWidget& editor = openSDEditor();
    EXPECT_EQ(windowTitled("Stream Deck Configuration Editor"), editor.WindowId());
    EXPECT_EQ(&openSDEditor(), &editor) << "a second opening shows the same window";
    const xpsim::Rect frame = geometryOf(editor.WindowId());
    EXPECT_EQ(frame.right - frame.left, 1030);
    EXPECT_EQ(frame.top - frame.bottom, 550);
    EXPECT_TRUE(streamDeckEditorUsed) << "a drawn frame marks the editor used";
    // The toggle on a shown editor hides it, and hiding destroys the widget, so exists() turns
    // false.
    toggleStreamDeckEditor();
    host->runFrames(2);
    EXPECT_FALSE(SDEditWidget::exists()) << "hiding the editor closes it";
}

// When no manager exists, opening the editor creates one. The editor then edits that manager's
// configuration itself, as the equal addresses show.
TEST_F(SDEditorWindowTest, OpeningWithoutAManagerMakesOne) {
    StreamDeckManager::destroyInstance();
    ASSERT_FALSE(StreamDeckManager::exists());
    openSDEditor();
    EXPECT_TRUE(StreamDeckManager::exists());
    EXPECT_EQ(&SDEditWidget::getInstance()->document(), &sdDocument());
}

// While loadedFromDefault is set, the first File item reads "Save Aircraft File". The aircraft
// file is removed first, so its existence afterwards proves the click wrote it; the flag is then
// cleared and the label reads "Save".
TEST_F(SDEditorWindowTest, TheFileMenusFirstItemSavesTheAircraftFileAndThenReadsSave) {
    loadSampleDocument();
    sdDocument().loadedFromDefault = true;
    SDEditWidget& editor = openSDEditor();
    EXPECT_STREQ(editor.saveItemLabel(), "Save Aircraft File");
    const std::string file = getAircraftStreamDeckFilePath();
    sdwfs::remove(file);

    // The menu bar's "File" is at window point (20, 10), and its first item is at (40, 33).
    clickEditor(20, 10);
    clickEditor(40, 33);

    EXPECT_TRUE(sdwfs::exists(file)) << "File > first item wrote the aircraft's file";
    EXPECT_FALSE(sdDocument().loadedFromDefault);
    EXPECT_STREQ(editor.saveItemLabel(), "Save");
}

// Read while no aircraft was loaded, the document has no aircraft path: its copy is named for that.
TEST_F(SDEditorWindowTest, ClearWritesAnAutoSaveCopyNamedForItsAircraftOrNoneAndAlwaysEmpties) {
    // Each case names the one ending that the single AutoSave copy written by Clear must have.
    struct ClearCase {
        const char* what;
        bool aircraftPath;
        const char* copyEnding;
    };
    for (const ClearCase& example : {ClearCase{"no aircraft path", false, "_No-Aircraft_Tovenal-SD.json"},
                                     ClearCase{"aircraft path", true, "_Tovenal-SD_Demo.json"}}) {
        SCOPED_TRACE(example.what);
        // The folder is emptied each round, so that a count of 1 proves this case's Clear wrote
        // exactly one copy.
        sdwfs::remove_all(autoSaveFolder());
        fillFullDocument();
        // An empty aircraftFilePath takes the no-aircraft naming of the copy.
        sdDocument().aircraftFilePath =
            example.aircraftPath ? getAircraftStreamDeckFilePath() : std::string();
        addDeviceContexts();
        // updateContexts(true) binds the contexts to key 1 and dial 1, so that Clear's reset has
        // something to undo. The assertion keeps the later count of 0 from passing vacuously.
        StreamDeckManager::getInstance()->updateContexts(true);
        ASSERT_GT(boundContexts(), 0) << "the contexts took the definitions";
        SDEditWidget& editor = openSDEditor();

        editor.clearDocument();

        EXPECT_EQ(autoSaveCount(), 1);
        EXPECT_EQ(autoSaveCount(example.copyEnding), 1);
        EXPECT_FALSE(sdDocument().hasContent());
        EXPECT_EQ(boundContexts(), 0) << "every device context was reset";
        // The widget is destroyed per case, so the next openSDEditor builds a fresh one.
        SDEditWidget::destroyInstance();
    }
}

TEST_F(SDEditorWindowTest, RevertAsksOnlyWhenTheAircraftHasItsFileAndThenReloadsIt) {
    loadSampleDocument();
    SDEditWidget& editor = openSDEditor();
    sdDocument().comments = "edited";
    host->setAircraft("Aircraft/None/None.acf");
    // This aircraft has no Stream Deck file of its own, so requestRevert never sets
    // revertRequested and the edit stays.
    editor.requestRevert();
    EXPECT_FALSE(editor.revertRequested);
    host->runFrames(2);
    EXPECT_EQ(sdDocument().comments, "edited") << "no file of its own: nothing happens";

    host->setAircraft("Aircraft/Demo/Demo.acf");
    // With the demo aircraft's file present, the flag is set, and the next frame turns it into the
    // confirmation popup and clears it. revertDocument is then called directly, as Yes would call
    // it, and it reloads the file.
    editor.requestRevert();
    EXPECT_TRUE(editor.revertRequested);
    host->runFrame();
    EXPECT_FALSE(editor.revertRequested) << "the request opened the popup";
    EXPECT_TRUE(editor.revertDocument());
    EXPECT_NE(sdDocument().comments, "edited");
    EXPECT_FALSE(sdDocument().hasUnsavedChanges());
}

TEST_F(SDEditorWindowTest, AFailedRevertShowsTheCollectedErrors) {
    std::vector<std::string> titles;
    setLogWindowOpener([&titles](const std::string& title) { titles.push_back(title); });
    // The aircraft file is overwritten with text that is not JSON. Revert must fail and call the
    // log window opener with at least one title.
    std::ofstream(getAircraftStreamDeckFilePath()) << "{ not json";
    SDEditWidget& editor = openSDEditor();
    EXPECT_FALSE(editor.revertDocument());
    ASSERT_FALSE(titles.empty());
}

TEST_F(SDEditorWindowTest, WhileTheAppendDialogIsOpenOnlyItDrawsAndCancellingSelectedAppendReturnsToTheTabs) {
    SDEditWidget& editor = openSDEditor();
    StreamDeckManager& manager = editor.streamDeckManager();
    editor.selectedAppendMode = true;
    // In selected-append mode with the dialog open, only the dialog is drawn. The pending activity
    // request survives the frames because the tab bar that consumes it is not drawn.
    EXPECT_FALSE(editor.runAppendFileDialog(true)) << "opening returns false";
    ASSERT_TRUE(editor.appendDialogOpen());
    manager.activityKeyPending = true;
    host->runFrames(2);
    EXPECT_TRUE(manager.activityKeyPending) << "no tab bar while the dialog is pending";

    // Closing the dialog's window without choosing a file cancels it. The editor leaves
    // selected-append mode, and the following frames draw the tab bar, which clears the request.
    host->closeWindow(editor.openAppendDialog()->WindowId());
    host->runFrames(3);
    EXPECT_FALSE(editor.appendDialogOpen());
    EXPECT_FALSE(editor.selectedAppendMode) << "no file: back to the tabs";
    EXPECT_FALSE(manager.activityKeyPending) << "the tab bar was drawn and took the request";
}

TEST_F(SDEditorWindowTest, SelectedAppendReadsTheFileIntoItsOwnDocumentOnly) {
    loadSampleDocument();
    const std::string before = sdDocument().toJsonText(true);
    SDEditWidget& editor = openSDEditor();
    // Key 0's fingerprint is cleared first, so that its refill shows loadAppendSource recomputes
    // the document's fingerprints. The equal toJsonText shows the source was read into
    // appendSource alone, with the running document left as it was.
    sdDocument().keys[0].fingerprint.clear();
    EXPECT_TRUE(editor.loadAppendSource(getAircraftStreamDeckFilePath()));
    EXPECT_TRUE(editor.appendSource.hasContent());
    EXPECT_EQ(sdDocument().toJsonText(true), before);
    EXPECT_FALSE(sdDocument().keys[0].fingerprint.empty()) << "the document's fingerprints are fresh";
    EXPECT_EQ(editor.appendSource.keys[0].fingerprint.size(), 32u) << "and the source's";
}

// Every case starts from a freshly loaded sample with the box list emptied. An unsaved rename
// gives exactly one Warning, while a Save, a Save as default or a Revert after the rename gives
// none.
TEST_F(SDEditorWindowTest, ClosingWarnsOnceOnlyWhenTheTextDiffersFromTheLastSave) {
    struct CloseCase {
        const char* what;
        std::function<void(SDEditWidget&)> act;
        int warnings;
    };
    const std::vector<CloseCase> cases = {
        {"no edit", [](SDEditWidget&) {}, 0},
        {"an edit", [](SDEditWidget&) { sdDocument().keys[3].name = "Renamed"; }, 1},
        {"an edit, then Save",
         [](SDEditWidget& editor) {
             sdDocument().keys[3].name = "Renamed";
             editor.saveDocument();
         },
         0},
        {"an edit, then Save as default",
         [](SDEditWidget& editor) {
             sdDocument().keys[3].name = "Renamed";
             editor.saveDocumentAsDefault();
         },
         0},
        {"an edit, then Revert",
         [](SDEditWidget& editor) {
             sdDocument().keys[3].name = "Renamed";
             editor.revertDocument();
         },
         0},
    };
    for (const CloseCase& example : cases) {
        SCOPED_TRACE(example.what);
        loadSampleDocument();
        sdEditorBoxes.clear();
        SDEditWidget& editor = openSDEditor();
        example.act(editor);
        // The name is taken after the act, so the comparison after closing shows that the close
        // neither wrote nor restored it.
        const std::string kept = sdDocument().keys[3].name;
        closeEditor();
        EXPECT_FALSE(SDEditWidget::exists());
        EXPECT_EQ(warnings(), example.warnings);
        EXPECT_EQ(sdDocument().keys[3].name, kept) << "closing never saves nor undoes";
        if (example.warnings > 0) {
            EXPECT_EQ(sdEditorBoxes.back().text, "You had made changes to the Stream Deck "
                                                 "configuration.\n\nOpen the Stream Deck configuration "
                                                 "editor again and press Save to save your changes.");
        }
    }
}

TEST_F(SDEditorWindowTest, AFailedSaveShowsAnErrorWithThePathAndKeepsTheEditUnsaved) {
    struct FailedSaveCase {
        const char* what;
        std::string target;
        // A member-function pointer lets both save paths share one failing setup and one set of
        // checks.
        bool (SDEditWidget::*save)();
    };
    const std::vector<FailedSaveCase> cases = {
        {"Save", getAircraftStreamDeckFilePath(), &SDEditWidget::saveDocument},
        {"Save as default", getPluginDirectory() + "Tovenal-SD.json", &SDEditWidget::saveDocumentAsDefault},
    };
    std::string sample;
    ASSERT_TRUE(readTextFile(getAircraftStreamDeckFilePath(), sample));
    for (const FailedSaveCase& example : cases) {
        SCOPED_TRACE(example.what);
        // The Save case cleans up with remove_all on the aircraft file's path, so the sample is
        // written back before each load.
        writeTextFileWhole(getAircraftStreamDeckFilePath(), sample);
        loadSampleDocument();
        sdEditorBoxes.clear();
        sdwfs::remove(example.target);
        // A folder sits where the file should go, so writing fails. The expected outcome is false,
        // a single "Error" box naming the path, and the document still marked unsaved.
        sdwfs::create_directories(example.target + "/in-the-way"); // a folder where the file goes
        SDEditWidget& editor = openSDEditor();
        sdDocument().comments = "edited";

        EXPECT_FALSE((editor.*example.save)());

        host->runFrames(2);
        ASSERT_EQ(sdEditorBoxes.size(), 1u);
        EXPECT_EQ(sdEditorBoxes[0].title, "Error");
        EXPECT_NE(sdEditorBoxes[0].text.find(example.target), std::string::npos) << sdEditorBoxes[0].text;
        EXPECT_TRUE(sdDocument().hasUnsavedChanges());
        sdwfs::remove_all(example.target);
        SDEditWidget::destroyInstance();
    }
}

// A broken but repairable aircraft file survives the editor: opening and closing it is no change,
// and Save of the empty document asks before it replaces the file.
TEST_F(SDEditorWindowTest, ABrokenFileIsKeptByteForByteUntilTheUserAgreesToReplaceIt) {
    const std::string file = getAircraftStreamDeckFilePath();
    const std::string broken =
        "{\n    \"Comments\": \"my keys\",\n    \"Keys\": {\n        \"0\": {\"Key Index\": 0,\n"
        "    }\n}\n";
    writeTextFileWhole(file, broken);
    host->clearLog();
    // The load fails, and the log names the file and the place where the JSON breaks. A failed
    // read is not an edit, so opening and closing afterwards gives no Warning and leaves the bytes
    // untouched.
    EXPECT_FALSE(sdDocument().loadForCurrentAircraft());
    EXPECT_TRUE(logHas("[ERROR] Unexpected error Reading Tovenal Configuration: " + file +
                       " (the JSON breaks at line 5, column 5)\n"))
        << host->logText();
    EXPECT_FALSE(sdDocument().hasUnsavedChanges()) << "nothing was changed";

    sdEditorBoxes.clear();
    openSDEditor();
    closeEditor();
    EXPECT_EQ(warnings(), 0);
    std::string kept;
    ASSERT_TRUE(readTextFile(file, kept));
    EXPECT_EQ(kept, broken);

    SDEditWidget& editor = openSDEditor();
    // Save of this document returns false and only asks first: one Warning naming the file, with a
    // callback for Ok. The file stays byte for byte as it was until that callback runs.
    EXPECT_FALSE(editor.saveDocument());
    host->runFrames(2);
    ASSERT_EQ(sdEditorBoxes.size(), 1u);
    EXPECT_EQ(sdEditorBoxes[0].title, "Warning");
    EXPECT_NE(sdEditorBoxes[0].text.find(file), std::string::npos) << sdEditorBoxes[0].text;
    ASSERT_NE(sdEditorBoxes[0].callback, nullptr) << "Cancel and Ok";
    ASSERT_TRUE(readTextFile(file, kept));
    EXPECT_EQ(kept, broken) << "nothing written before Ok";

    // The callback runs after the editor is gone, and it must still write the file.
    SDEditWidget::destroyInstance();
    sdEditorBoxes[0].callback(); // Ok
    ASSERT_TRUE(readTextFile(file, kept));
    EXPECT_NE(kept, broken);
    // The file written on Ok loads. A Save of a document that loaded returns true at once, without
    // asking.
    EXPECT_TRUE(sdDocument().load(std::string())) << "the file the user agreed to";
    EXPECT_TRUE(openSDEditor().saveDocument()) << "a file that loaded is saved at once";
}

TEST_F(SDEditorWindowTest, ReplacingTheDocumentOrHidingClosesThePagesThatPointIntoIt) {
    const std::string appendFile = getAircraftStreamDeckFilePath();
    struct PageCase {
        const char* what;
        std::function<void(SDEditorWindowTest&, SDEditWidget&)> act;
    };
    const std::vector<PageCase> cases = {
        {"Revert", [](SDEditorWindowTest&, SDEditWidget& editor) { editor.revertDocument(); }},
        {"Clear", [](SDEditorWindowTest&, SDEditWidget& editor) { editor.clearDocument(); }},
        {"Append",
         [appendFile](SDEditorWindowTest&, SDEditWidget& editor) { editor.appendDocumentFile(appendFile); }},
        {"hidden", [](SDEditorWindowTest& test, SDEditWidget&) { test.closeEditor(); }},
    };
    for (const PageCase& example : cases) {
        SCOPED_TRACE(example.what);
        loadSampleDocument();
        SDEditWidget& editor = openSDEditor();
        // formulaPage points into key 0 of the document. While it is set, the manager reports the
        // formula editor as shown, which holds Activity back.
        editor.formulaPage = &sdDocument().keys[0].logicDataref.formula();
        const uint32_t generation = editor.documentGeneration;
        EXPECT_TRUE(editor.streamDeckManager().isFormulaEditorShown())
            << "Activity waits while the page is open";

        example.act(*this, editor);

        // The "hidden" case destroys the widget, so the widget's fields are checked only when it
        // survives. There, the page must be dropped and documentGeneration must change after the
        // document is replaced.
        if (SDEditWidget::exists()) {
            EXPECT_EQ(editor.formulaPage, nullptr);
            EXPECT_NE(editor.documentGeneration, generation);
            SDEditWidget::destroyInstance();
        }
        // In every case, including hiding, the manager stops reporting the formula editor.
        EXPECT_FALSE(StreamDeckManager::getInstance()->isFormulaEditorShown());
    }
}

TEST_F(SDEditorWindowTest, EditorOpenFollowsTheKeypadEditorFirstThenTheStreamDeckEditor) {
    EXPECT_FALSE(isEditorOpen());
    openSDEditor();
    EXPECT_TRUE(isEditorOpen());
    // An existing keypad editor answers isEditorOpen for both editors, even when it is hidden. So
    // the answer turns false while the Stream Deck editor is still shown.
    KeyPadKeyEditWidget::getInstance(); // created hidden
    EXPECT_FALSE(isEditorOpen()) << "an existing keypad editor answers for both";
    KeyPadKeyEditWidget::destroyInstance();
    closeEditor();
    EXPECT_FALSE(isEditorOpen());
}

TEST_F(SDEditorWindowTest, EveryTabDrawsAFullDocumentWithoutChangingIt) {
    fillFullDocument();
    // A chosen key and multi-encoder make the tabs draw their detail panels. The JSON text is
    // compared after each tab and after the append source view, so any write made by drawing would
    // show.
    sdDocument().selectedKey = 5;
    sdDocument().selectedMultiEncoder = 2;
    const std::string before = sdDocument().toJsonText(true);
    SDEditWidget& editor = openSDEditor();
    for (const char* tab :
         {"Key Definitions", "Encoder Definitions", "Definition List", "Expressive Commands",
          "Vistrel Configuration", "Configuration Comments", "Configuration Options"}) {
        SCOPED_TRACE(tab);
        editor.selectTab(tab);
        host->runFrames(3);
        EXPECT_EQ(sdDocument().toJsonText(true), before);
    }
    editor.selectedAppendMode = true;
    ASSERT_TRUE(editor.loadAppendSource(getAircraftStreamDeckFilePath()));
    host->runFrames(3);
    EXPECT_EQ(sdDocument().toJsonText(true), before);
}

TEST_F(SDEditorWindowTest, AnActivityRequestBringsItsTabOnceAndIsThenCleared) {
    SDEditWidget& editor = openSDEditor();
    StreamDeckManager& manager = editor.streamDeckManager();
    editor.selectTab("Definition List");
    host->runFrames(2);
    // Both requests are set before a single frame, and that one frame of the tab bar clears both
    // of them, whichever tab was in front.
    manager.activityEncoderPending = true;
    manager.activityKeyPending = true;
    host->runFrame();
    EXPECT_FALSE(manager.activityKeyPending);
    EXPECT_FALSE(manager.activityEncoderPending);
}

// The editor sets fields directly: while it is open every context is worked out, and what was
// set in the frame it closed (by the user or by the closing) still reaches the context.
TEST_F(SDEditorWindowTest, TitlesFollowWhatTheEditorSetsAlsoJustBeforeItCloses) {
    KeyModelServices services; // as the plugin's start installs it
    // isEditorOpen is wired into the key model services, so that the manager's updates read the
    // editor's state.
    services.isEditorOpen = [] { return isEditorOpen(); };
    setKeyModelServices(services);
    fillFullDocument();
    addDeviceContexts();
    StreamDeckManager& manager = *StreamDeckManager::getInstance();
    manager.updateContexts(true);
    SDKeyDefinition& key = *sdDocument().keyNamed("key 1");
    // Replaces key 1's label with one line of one segment and removes every conditional item, so
    // that only the default lines are left to build the title.
    const auto setTitle = [&key](const std::string& text) {
        LabelLine line;
        line.segments.emplace_back();
        line.segments.back().Text = text;
        key.conditionalLines.items.clear();
        key.conditionalLines.defaultItem.lines = {line};
    };
    showStreamDeckEditor(); // the pass may come before its first frame
    SDEditWidget& editor = *SDEditWidget::getInstance();
    ASSERT_TRUE(isStreamDeckEditorShown());

    setTitle("OPEN");
    manager.updateContexts(false);
    EXPECT_EQ(contextTitle("cKeypad"), "OPEN");

    setTitle("CLOSING");
    // After hiding, the title expected is whatever buildTitle returns then, because closing may
    // write pages back into the key. updateContexts(false) must still carry that title to the
    // context.
    editor.SetShown(false);
    ASSERT_FALSE(isStreamDeckEditorShown());
    const std::string closed = key.buildTitle(); // the closing may write its pages back
    ASSERT_NE(closed, "OPEN");
    manager.updateContexts(false);
    EXPECT_EQ(contextTitle("cKeypad"), closed);
}

} // namespace
