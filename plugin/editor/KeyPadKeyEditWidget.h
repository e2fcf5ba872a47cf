#pragma once
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/model/KeyPadKey.h"
#include "plugin/ui/QntImWindow.h"

class FileDialog;
class FormulaSet;
struct VirtualDeviceLayout;
class LabelSegment;

// "Tovenal Configuration Editor": the one window that edits the open keypad configurations in
// place, created hidden on first use and deleted a frame after the user closes it.
class KeyPadKeyEditWidget : public QntImWindow, public KeyPadUtilities {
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

  protected:
    void ConfigureContext() override;
    void BuildContents() override;
    void OnHidden() override;

  private:
    void drawMenuBar();
    void drawFileMenu();
    void drawActiveConfigurationMenu();
    void drawMenuBarControls();
    void drawPopups();
    void drawTabs();
    void drawKeysTab();
    void drawKeyPicker();
    void drawKeyIdentity(KeyPadKey& key);
    void drawKeyActions(KeyPadKey& key);
    void drawCommentsTab();

    // The key detail's tab bar and the panels only this editor has.
    void drawKeyDetailTabs(KeyPadKey& key);
    void drawKeyDetailTabItems(KeyPadKey& key);
    void drawPrimaryLeds(KeyPadKey& key);
    void drawKeyDataref(KeyPadKey& key, bool numeric);
    void drawKeyCommands(KeyPadKey& key);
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
    void drawAdjustLayoutPopup();
    void drawIncludeFilesTab();
    // A "Test" release still due in any open configuration runs on the frame after its click,
    // or at once (force) when the window goes.
    void releaseTestedExpressiveCommands(bool force);

  public:
    // Makes a main tab the selected one on the next frame (tests, scenarios).
    void selectMainTab(const std::string& label) { requestedMainTab = label; }
    bool expandFormulaNames = false;
    // "Add Some Rows": the layout whose grid changed, the units to adjust and where rows and
    // columns go.
    bool addRowsRequested = false;
    int addRowsLayout = 0;
    bool addRowsUnits[8] = {};
    bool rowsAtTop = false;
    bool columnsAtLeft = false;

  public:
    // The palette of the colours used in the selected unit's shown layer.
    void rebuildColorPalette(bool force);
    void replaceSelectedColors();

  private:
    bool pollOpenDialog(bool start);
    bool pollSaveAsDialog(bool start);
    void deleteDialogs();

    int editUnit = 0;
    int editKey = 0;
    bool skipOneFrame = false;
    bool confirmRevertRequested = false;
    bool confirmCloseRequested = false;
    bool appendMode = false;
    KeyPadKey keyClipboard;
    FileDialog* openDialog = nullptr;
    FileDialog* saveAsDialog = nullptr;
    std::string requestedMainTab;
    // Whether tabs are selected through requestedMainTab on this frame.
    int mainTabFlags(const char* label);
};
