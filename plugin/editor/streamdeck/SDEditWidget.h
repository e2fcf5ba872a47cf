#pragma once
#include "plugin/editor/common/EditorWindow.h"
#include "plugin/editor/common/PendingFileDialog.h"
#include "plugin/model/KeyPadKeyConditionalLines.h"
#include "plugin/model/KeyPadUnit.h"
#include "plugin/streamdeck/SDConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FileDialog;
class StreamDeckManager;
struct CrossReferenceRow;

// "Stream Deck Configuration Editor": edits the Stream Deck configuration the manager runs, in
// place. At most one exists; created hidden on first use, deleted a frame after it is hidden.
class SDEditWidget : public EditorWindow {
  public:
    SDEditWidget(int left, int top, int right, int bottom, int decoration);
    ~SDEditWidget() override;

    static SDEditWidget* getInstance();
    static bool exists();
    // At once, without the close check: plugin stop and tests.
    static void destroyInstance();

    KeyPadUnit* getEditUnit() override { return &scratchUnit; }
    SDConfiguration& document();
    StreamDeckManager& streamDeckManager() { return *manager; }

    // ---- the window: menu bar, revert, append dialog, options and comments tabs ----
    void drawMenuBar();
    // True while the popup is open.
    bool drawConfirmRevertPopup();
    // True while the user has not finished with the dialog, and in the frame it is handled.
    bool runAppendFileDialog(bool start);
    void drawConfigurationComments();
    void drawConfigurationOptions();

    // ---- the window's document actions (W): the File menu and buttons run these; the pages
    // and tests that point into the document end first wherever the document is replaced, and
    // every device lets go of what it holds, as a reload does ----
    // "Save" or "Save Aircraft File": an "Error" box names the path when nothing was written. Over
    // a file that failed to load, an empty document is written only after the user agreed (false
    // until then).
    bool saveDocument();
    bool saveDocumentAsDefault();
    // "Revert": asks for confirmation only when the aircraft's own file exists.
    void requestRevert();
    // "Yes" of "Confirm Revert".
    bool revertDocument();
    void clearDocument();
    bool appendDocumentFile(const std::string& path);
    // Selected Append's source: the file read into appendSource, the document's fingerprints fresh.
    bool loadAppendSource(const std::string& path);
    const char* saveItemLabel() const;
    bool appendDialogOpen() const { return appendDialog.isOpen(); }
    // Append and Selected Append act on the document they were opened for: they close when it is
    // read again.
    void closeFileDialogs();
    FileDialog* openAppendDialog() { return appendDialog.window(); }
    // Before the document is replaced or the window goes: pages closed, the typed field let go,
    // held tests released.
    void endDocumentUse();
    // Brings a main tab to the front on the next frame (tests, scenarios).
    void selectTab(const std::string& label) { requestedTab = label; }

    // ---- "Key Definitions" ----
    void drawKeyDefinitions();
    void drawDatarefTab(bool numeric, NewDataRef& dataref);
    void drawConditionalCommands(KeyPadConditionalCommandSet& commands, ExpressiveDataref& logicDataref);
    void drawBackgroundImages(KeyPadColorSet& backgrounds, ExpressiveDataref& logicDataref);
    void drawKeyTest(SDKeyDefinition& key);
    // The Test Key button's press ends whenever its state ends otherwise: tab, selection or
    // Activity change, window hidden, document reloaded.
    void endKeyTest();

    // ---- "Encoder Definitions" ----
    void drawEncoderDefinitions();
    void drawDialRotation(SDEncoder& encoder);
    void drawEncoderDataref(SDEncoder& encoder);
    void drawTouchTap(SDKeyDefinition& touchTapKey);
    void drawConditionalLayouts(SDConditionalLayouts& layouts, ExpressiveDataref& logicDataref);
    void drawLayoutEditor(SDLayoutItem& layout);
    void drawEncoderTest(SDMultiEncoder& multiEncoder);
    // The same for the Dial Button and Touch Tap tests.
    void endEncoderTests();

    // ---- "Definition List" and the Selected Append view ----
    void drawDefinitionList();
    void drawSelectedAppend();

    // ---- "Lines" of a key or a touch strip ----
    void drawKeyLabels(KeyPadKeyConditionalLines& lines, ExpressiveDataref& logicDataref);
    void drawLineList(KeyPadKeyConditionalLines& lines);
    void drawLineSegments(LabelLine& line);

    // ---- "Generate Cross Reference" ----
    void generateCrossReference();

    // The editor's own state (clipboards, selections, modes), reached by its panels and tests.
    ConditionalLinesItem copiedLabelItem;
    uint32_t selectedLine = 0;
    uint32_t selectedSegment = 0;
    int32_t draggedSegment = 0;
    int32_t draggedLine = 0;
    SDKeyDefinition copiedKey;
    SDMultiEncoder copiedMultiEncoder;
    SDEncoder copiedEncoder;
    ColorItem copiedBackground;
    bool showDefined = true;
    bool showUndefined = false;
    bool revertRequested = false;
    std::string filter;
    SDConfiguration appendSource;
    bool selectedAppendMode = false;
    bool testButtonDown = false;
    bool touchTestDown = false;
    int64_t touchTestStart = 0;

    // ---- "Key Definitions": the detail tab to bring to the front once (tests, Go To) ----
    void selectKeyDetailTab(const std::string& label) { requestedKeyDetailTab = label; }
    // The key the Test Key button pressed and has not released yet; null when none.
    const SDKeyDefinition* keyUnderTest() const { return testedKey; }

  protected:
    void BuildContents() override;
    void OnHidden() override;

  private:
    void drawTabs();
    // The window's own parts (W).
    void drawFileMenu();
    void drawMenuBarStatus();
    void drawPrefixesInUse();
    void handleAppendDialogResult(const std::string& path);
    ImGuiTabItemFlags tabFlags(const char* label, bool activityPending) const;
    std::string requestedTab;

    // ---- "Key Definitions" ----
    void drawKeyChoice(SDConfiguration& document);
    void drawKeyNameLine(SDConfiguration& document, SDKeyDefinition& key);
    void drawKeyButtons(SDConfiguration& document, SDKeyDefinition& key);
    void drawKeyDetailTabs(SDKeyDefinition& key);
    void drawKeyCommentsAndTag(SDKeyDefinition& key);
    void drawSlaveDatarefs(NewDataRef& master);
    void drawConditionalCommandItem(ConditionalCommandItem& item, ExpressiveDataref& logicDataref);
    void drawCommandsAndSpeech(CommandSet& set);
    void drawBackgroundItem(KeyPadColorSet& backgrounds, ColorItem& item, ExpressiveDataref& logicDataref);
    void drawKeyPreviews(SDKeyDefinition& key);
    // Ends the test press in a frame that did not draw the Test Key panel (another main tab).
    void endKeyTestWhenNotDrawn();
    std::string requestedKeyDetailTab;
    SDKeyDefinition* testedKey = nullptr;
    int keyTestFrame = -1;
    bool keyTestHookAdded = false;
    // ---- "Lines" panel (SDLabelLinesPanel.cpp) ----
    void drawLabelItem(KeyPadKeyConditionalLines& labels, ConditionalLinesItem& item,
                       ExpressiveDataref& logicDataref);
    void drawPlainLabelText(ConditionalLinesItem& item);
    void drawLineRow(std::vector<LabelLine>& lines, int row);
    void drawSegmentRow(std::vector<LabelSegment>& segments, int row);
    void drawSegmentDetails(LabelSegment& segment);
    void drawSubstringIndexes(LabelSegment& segment);
    // ---- "Encoder Definitions" (SDEncoderDefinitionsTab.cpp) ----
    void drawEncoderHeader(SDConfiguration& doc);
    void drawEncoderChoice(SDConfiguration& doc);
    void drawEncoderHeaderButtons(SDConfiguration& doc, int index);
    void drawDialSettings(SDMultiEncoder& multiEncoder);
    void drawEncoderTabs(SDMultiEncoder& multiEncoder);
    void drawEncoderTab(SDMultiEncoder& multiEncoder, std::size_t position);
    void drawEncoderDetailTabs(SDEncoder& encoder, bool ownLogic);
    void drawEncoderCommentField(const std::string& label, std::string& text);
    void drawRotationSlot(KeyCommand& command, bool clockwise);
    void drawEncoderDatarefDetails(SDEncoder& encoder);
    void drawEncoderSlaveDatarefs(NumericDataref& dataref);
    void drawEncoderPreviews(SDMultiEncoder& multiEncoder);
    void runDialButtonTest(SDMultiEncoder& multiEncoder, int dial, bool clicked, bool held);
    void runTouchTapTest(SDMultiEncoder& multiEncoder, int dial, bool clicked, bool held);
    // A selection moved away from the dial a test began on ends that test.
    void endEncoderTestsOfOtherDials(int selectedDial);
    // The multi-encoder the Dial Button test holds down, and the one the Touch Tap test began
    // on; -1 for none.
    int dialTestDial = -1;
    int touchTestDial = -1;
    // The encoder whose touch strip drawTouchTap shows, for its layouts.
    SDEncoder* touchTapEncoder = nullptr;

    PendingFileDialog appendDialog;
    KeyPadUnit scratchUnit;
    StreamDeckManager* manager = nullptr;
};
