#pragma once
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/model/KeyPadKeyConditionalLines.h"
#include "plugin/model/KeyPadUnit.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "plugin/ui/QntImWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class FileDialog;
class StreamDeckManager;
struct PluginSettings;
struct CrossReferenceRow;

// "Stream Deck Configuration Editor": edits the Stream Deck configuration the manager runs, in
// place. At most one exists; created hidden on first use, deleted a frame after it is hidden.
class SDEditWidget : public QntImWindow, public KeyPadUtilities {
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
    // and tests that point into the document end first wherever the document is replaced ----
    // "Save" or "Save Aircraft File": an "Error" box names the path when nothing was written.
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
    bool appendDialogOpen() const { return appendDialog != nullptr; }
    FileDialog* openAppendDialog() { return appendDialog; }
    // Before the document is replaced or the window goes: pages closed, held tests released.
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

  protected:
    void ConfigureContext() override;
    void BuildContents() override;
    void OnHidden() override;

  private:
    void drawTabs();
    // The window's own parts (W).
    void drawFileMenu();
    void drawMenuBarStatus();
    void drawPrefixesInUse();
    void deleteAppendDialog();
    void handleAppendDialogResult(const std::string& path);
    ImGuiTabItemFlags tabFlags(const char* label, bool activityPending) const;
    std::string requestedTab;

    FileDialog* appendDialog = nullptr;
    KeyPadUnit scratchUnit;
    StreamDeckManager* manager = nullptr;
    PluginSettings* settings = nullptr;
};
