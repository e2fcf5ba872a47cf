#pragma once
#include "plugin/editor/common/EditorWindow.h"
#include "plugin/editor/common/PendingFileDialog.h"
#include "plugin/editor/keypad/ColorPalette.h"
#include "plugin/editor/keypad/LabelPanelActions.h"
#include "plugin/model/KeyGrid.h"
#include "plugin/model/KeyPadConfiguration.h"
#include "plugin/model/KeyPadKey.h"

#include <array>
#include <string>

enum class KeyDetailTab;
class FormulaSet;
struct VirtualDeviceLayout;
class LabelSegment;

// "Tovenal Configuration Editor": the one window that edits the open keypad configurations in
// place, created hidden on first use and deleted a frame after the user closes it.
class KeyPadKeyEditWidget : public EditorWindow {
  public:
    KeyPadKeyEditWidget(int left, int top, int right, int bottom);
    ~KeyPadKeyEditWidget() override;

    static KeyPadKeyEditWidget* getInstance();
    static bool exists();
    static void destroyInstance();

    KeyPadUnit* getEditUnit() override;

    // With the Activity option on and no formula page open, selects the key; the Keys tab then
    // skips one frame.
    void selectActiveKey(int unit, int key);
    // "Generate Cross Reference": the report of the current configuration.
    void generateCrossReference();

    int selectedUnit() const { return editUnit; }
    int selectedKey() const { return editKey; }
    void selectKey(int unit, int key);
    bool skipsNextKeysFrame() const { return skipOneFrame; }

    // The File menu's actions as the window runs them: the pages that point into the configuration
    // close first, since each one may replace or switch it.
    void newConfiguration();
    void clearConfiguration();
    void revertConfiguration();
    void closeConfiguration();
    void chooseConfiguration(int index);
    void openConfigurationFile(const std::string& path, bool append);
    // A reload replaced every configuration, or a virtual keypad pasted or dropped a key: the
    // pages close and the Keys tab skips a frame.
    void configurationsReloaded();
    // Open, Append and Save As act on the configuration they were opened for: they close when it
    // is read again.
    void closeFileDialogs() { deleteDialogs(); }
    void keyReplacedFromOutside();

    // "Add Some Rows", asked for by the Virtual Device Layouts tab for a layout whose grid changed.
    void requestAddSomeRows(int layoutIndex);
    bool addSomeRowsRequested() const { return addRowsRequested; }

    // The body of one key detail tab for the key: the tab bar's, and headless runs' of every panel.
    void drawKeyDetailTabBody(KeyDetailTab tab, KeyPadKey& key);

  protected:
    void BuildContents() override;
    void OnHidden() override;

  private:
    void drawMenuBar();
    void drawFileMenu();
    void drawActiveConfigurationMenu();
    void drawMenuBarControls();
    void drawPopups();
    void drawAddSomeRowsPopup();
    void drawAddRowsChoices(const KeyGridChange& change);
    void drawAddRowsUnits();
    void drawTabs();
    void drawKeysTab();
    void drawKeyPicker();
    void drawKeyIdentity(KeyPadKey& key);
    void drawKeyActions(KeyPadKey& key);
    void drawCommentsTab();

    // The key detail's tab bar and the panels only this editor has.
    void drawKeyDetailTabs(KeyPadKey& key);
    void drawKeyDetailTabItems(KeyPadKey& key);
    void drawLogicValueLine(ExpressiveDataref& logicDataref);
    void drawPrimaryLeds(KeyPadKey& key);
    void drawKeyDataref(KeyPadKey& key, bool numeric);
    void drawKeyCommands(KeyPadKey& key);
    void drawPlainCommandTabs(KeyPadKey& key);
    void drawConditionalCommandTabs(KeyPadKey& key);
    void drawColorSet(KeyPadColorSet& colors, ExpressiveDataref& logicDataref);
    void drawSegmentColors(LabelSegment& segment);
    void drawColorPalette();
    void drawKeyLabels(KeyPadKeyConditionalLines& labels, KeyPadKey& key);

    // The main tabs besides Keys and Configuration Comments.
    void drawGlobalFormulasTab();
    void drawFormulaList(FormulaSet& set);
    void drawFormulaRow(FormulaSet& set, int position, bool& listChanged);
    void drawFormulaDetail(FormulaSet& set);
    void drawUnitsTab();
    void drawUnitRow(int unit);
    void drawLayoutsTab();
    void drawLayoutTab(int number);
    void drawLayoutWindowButtons(int number);
    void drawLayoutGrid(VirtualDeviceLayout& layout, int number);
    void drawLayoutLook(VirtualDeviceLayout& layout, int number);
    void drawIncludeFilesTab();
    // A "Test" release still due in any open configuration runs on the frame after its click,
    // or at once (force) when the window goes.
    void releaseTestedExpressiveCommands(bool force);

  public:
    // Makes a main tab the selected one on the next frame (tests, scenarios).
    void selectMainTab(const std::string& label) { requestedMainTab = label; }
    bool expandFormulaNames = false;

  public:
    // The palette of the colours used in the selected unit's shown layer.
    void rebuildColorPalette(bool force);
    void replaceSelectedColors();

    // ---- colour, palette and label panels ----
    // A configuration switch, open, revert or close: the palette is built again when next shown.
    void markColorPaletteDirty() { colorPalette.dirty = true; }
    ColorPalette& colorPaletteState() { return colorPalette; }
    int selectedLabelLine() const { return selectedLine; }

  private:
    void drawColorFieldPair(ColorList& colors, std::size_t index, float width);
    void drawColorItem(KeyPadColorSet& colors, ColorItem& item, ExpressiveDataref& logicDataref);
    void drawBackgroundImages(ColorItem& item);
    void drawShowPalette();
    void drawLabelItem(KeyPadKeyConditionalLines& labels, ConditionalLinesItem& item,
                       ExpressiveDataref& logicDataref);
    void drawPlainLabel(ConditionalLinesItem& item);
    void drawLabelLines(ConditionalLinesItem& item);
    void drawLabelLineRow(ConditionalLinesItem& item, int row);
    void drawLineDetails(ConditionalLinesItem& item);
    void drawLineSegments(LabelLine& line);
    void drawSegmentRow(LabelLine& line, int row);
    void drawSegmentDetails(LabelSegment& segment);
    void drawSubstringIndexes(LabelSegment& segment);
    void drawBargraph(LabelLine& line);
    void drawBargraphColor(Bargraph& bargraph);
    void drawFontCombo(int& fontIndex);

    ColorPalette colorPalette;
    ConditionalLinesItem labelClipboard;
    int selectedLine = 0;
    int selectedSegment = 0;

    bool pollOpenDialog(bool start);
    bool pollSaveAsDialog(bool start);
    void deleteDialogs();

    int editUnit = 0;
    int editKey = 0;
    bool skipOneFrame = false;
    // The key detail draws nothing in the frame the shown unit's shift layer changes.
    int lastDrawnLayer = 0;
    bool confirmRevertRequested = false;
    bool confirmCloseRequested = false;
    bool appendMode = false;
    // "Add Some Rows"
    bool addRowsRequested = false;
    int addRowsLayout = 0;
    std::array<bool, kKeyPadUnitCount> addRowsUnits{};
    bool addRowsAtTop = false;
    bool addColumnsAtLeft = false;
    KeyPadKey keyClipboard;
    PendingFileDialog openDialog;
    PendingFileDialog saveAsDialog;
    std::string requestedMainTab;
    // Whether tabs are selected through requestedMainTab on this frame.
    int mainTabFlags(const char* label);
};
