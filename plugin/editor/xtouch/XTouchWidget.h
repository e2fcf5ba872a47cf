#pragma once
#include "plugin/editor/common/EditorWindow.h"
#include "plugin/editor/common/PendingFileDialog.h"
#include "plugin/editor/xtouch/XTouchEditorActions.h"
#include "plugin/model/KeyPadUnit.h"

#include <string>

class XTouchDevice;

// "X-Touch Configuration": edits every connected X-Touch Mini's configuration in place. It is
// created shown, holds command tracking from construction until it ends, and saves every
// device's file when it is closed (or deleted by the settings window).
class XTouchWidget : public EditorWindow {
  public:
    XTouchWidget(int left, int top, int right, int bottom);
    ~XTouchWidget() override;

    static XTouchWidget* getInstance();
    static bool exists();
    static int instanceCount();
    // What closing does (save every device, drop the Import dialog, release the hold), then the
    // window deleted at once: for the settings window, which never shows it hidden first.
    static void closeAndDestroy();
    // Import acts on the device's configuration it was opened for: it closes when that is read
    // again.
    void closeFileDialogs() { deleteImportDialog(); }

    KeyPadUnit* getEditUnit() override { return &scratchUnit; }

    // "Generate Cross Reference": the selected device's rows, nothing without one.
    void generateCrossReference();
    bool pollImportDialog(bool start);
    static void drawStatusSign(const std::string& text, bool warning);

    const XTouchSelection& selection() const { return chosen; }
    void select(const XTouchSelection& selection) { chosen = selection; }
    XTouchClipboards& clipboards() { return clipboard; }
    // The selected device, or null when none is selected or it is beyond the list.
    XTouchDevice* selectedDevice();

    // The panels of the detail region.
    void drawDualEncoderPanel(int encoder);
    void drawEncoderDatarefPanel(int position);
    void drawSliderPanel();
    void drawLedPanel();
    void drawCommandList(std::vector<XTouchCommand>& commands, const char* listId);
    void drawButtonPanel();

    // Tests, the fuzz target and the benchmark reach every panel: trees drawn open, and the tab of
    // that position chosen in the encoder tab bar (the encoders, then the ring expression; -1
    // leaves the user's choice) and in a button's short / long press tab bar (0 or 1).
    bool openTrees = false;
    int chosenTab = -1;

  protected:
    void BuildContents() override;
    void OnHidden() override;

  private:
    void doClosingWork();
    void takeActivity();
    void drawUnitLine();
    void drawDeviceIdCombo(XTouchDevice& device);
    void drawInputTypeLine();
    void drawFileButtons(XTouchDevice& device);
    void drawDetail(XTouchDevice& device);
    void drawControlList(XTouchConfiguration& configuration);
    void drawControlRow(XTouchConfiguration& configuration, int index);
    void drawDragHandle(XTouchConfiguration& configuration, int index);
    void drawClearButton(XTouchConfiguration& configuration, int index);
    void drawSelectedPanel();
    void drawButtonCommands(XTouchButton& button);
    void drawButtonNumericDataref(XTouchButton& button);
    void drawSlaveDatarefs(NewDataRef& master, float width, const std::string& idSuffix);
    // "Paste <what>" and "Copy <what>" at the right of the region they are drawn in, on the line
    // of the previous item, each only when it can act; which one was clicked.
    enum class ClipboardClick { kNone, kCopy, kPaste };
    ClipboardClick drawClipboardButtons(const std::string& what, bool canCopy, bool canPaste);
    void drawEncoderTabs(XTouchDualEncoder& dual);
    void drawEncoderTab(XTouchEncoder& encoder, int position, bool& deleteRequested);
    void drawEncoderCommands(XTouchEncoder& encoder, int position);
    void drawRingLedTab(XTouchDualEncoder& dual);
    void drawDatarefNameField(NewDataRef& dataref, const std::string& label, float width);
    void drawArrayIndexField(NewDataRef& dataref, const std::string& idSuffix);
    void deleteImportDialog();
    bool treeNode(const std::string& label) const;
    int tabFlags(int position) const;
    // "%d_%d_%d" of unit, input type and control (and position when given).
    std::string ids(int position = -1) const;
    XTouchConfiguration* selectedConfiguration();

    XTouchSelection chosen{0, kXTouchEncoders, 0};
    XTouchClipboards clipboard;
    KeyPadUnit scratchUnit;
    PendingFileDialog importDialog;
    XTouchDevice* importTarget = nullptr;
    // The configuration the open formula or data-source page points into; a reload or an import
    // replaces it, and the page closes.
    const XTouchConfiguration* pagesOwner = nullptr;
    bool closingDone = false;
};
