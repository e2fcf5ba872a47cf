#pragma once
#include "plugin/devices/virtual/VirtualKeyFonts.h"
#include "plugin/devices/virtual/VirtualKeyLook.h"
#include "plugin/devices/virtual/VirtualRebuildCadence.h"
#include "plugin/model/RgbColor.h"
#include "plugin/ui/QntImWindow.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class ConditionalLinesItem;
class KeyPadKey;
class KeyPadUnit;
class LabelLine;
class LabelSegment;

// An on-screen keypad: a window that shows one unit of the current configuration as a grid of
// square keys, turns clicks on them into the key events of a real keypad, steps key values by
// dragging, and lets the user copy, move, swap and paste keys. Number i (0 to 7) follows layout i
// of the configuration and keeps its placement in settings record i. Main thread only.
class VirtualDeviceWidget : public QntImWindow {
  public:
    enum DragDropMode { kDragDropOff = 0, kDragDropCopy = 1, kDragDropMove = 2, kDragDropSwap = 3 };

    VirtualDeviceWidget(int left, int top, int right, int bottom, XPLMWindowDecoration decoration, int number,
                        int deviceType);
    ~VirtualDeviceWidget() override;

    // Releases the keys the mouse holds in it and asks the window to go; forget zeroes its
    // settings record, otherwise the record keeps its placement and shown unit and loses the window.
    void close(bool forget);
    // Offers every unit with a name (selecting it when it is the only one); returns how many.
    int refreshUnits();
    // Units outside 0 to 7 or not offered are ignored: false then.
    bool selectUnit(int unit);
    void selectNextUnit();
    void selectPreviousUnit();
    int getUnitButtonCount() const;

    int getUnit() const { return shownUnit; }
    int getWindowIndex() const { return number; }
    int getRows() const { return rows; }
    int getColumns() const { return columns; }
    int getUpdateRate() const { return updateRate; }
    // The layout tab's colour shows at once; the rest waits for a refresh of the window.
    void setBackgroundColor(const RgbColor& color) { backgroundColor = color; }
    const std::string& getTitle() const { return title; }

    // Key editing on the shown unit at its current shift.
    void setDragDropMode(int mode) { dragDropMode = mode; }
    int getDragDropMode() const { return dragDropMode; }
    void dropKey(int from, int to);
    int countSelectedKeys() const;
    void copySelectedKeys(bool cut);
    void clearSelectedKeys();
    void pasteToOtherShift();
    void selectAllKeys();
    void pasteKeys(int target);

    // Where key k was last drawn: its top-left corner from the window's top-left, and its side.
    struct KeySquare {
        float left = 0.0f;
        float top = 0.0f;
        float side = 0.0f;
    };
    KeySquare getKeySquare(int key) const { return keySquares[static_cast<size_t>(key & 255)]; }
    // Where a control was last drawn: the middle, from the window's top-left; (-1, -1) when it
    // was not. Named by its label ("Edit", "Shift", "Copy", ...), unit buttons "Unit N", and per
    // key "Handle K", "Paste K" and "Tick K".
    ImVec2 getControlCentre(const std::string& name) const;

    // The colours a key is drawn with.
    KeyRgb getKeyColor(int key);
    KeyRgb getFontColor(int key);

  protected:
    std::shared_ptr<SharedFontAtlas> SharedFonts() override;
    void ConfigureContext() override;
    void BuildContents() override;
    bool NeedsRebuild() override;
    void OnFrame() override;
    void OnHidden() override;

  private:
    KeyPadUnit& unit() const;
    KeyPadKey& shownKey(int key) const;
    bool unitOffered(int unit) const;
    void refreshLedsFor(int oldUnit, int newUnit) const;
    void applySettingsRecord();
    void applyLayout();
    void saveSettingsRecord() const;

    // Window contents, in drawing order.
    void drawMenuBar();
    void drawEditMenu();
    bool menuItem(const char* label, bool selected, bool enabled);
    void drawOptionsMenu();
    void drawShiftBox();
    void drawUnitButtons(bool large);
    void drawFontSampler();
    void trackValueDrag();
    void drawKeyGrid(float width, float height);
    void handleKey(int key, const ImVec2& origin, float side);
    void pressKey(int key, const ImVec2& mouse, const ImVec2& origin, float side);
    void releaseKey(int key);
    void releaseHeldOnScreenKeys();
    void dragKeyValue(int key);
    void drawKey(int key, const ImVec2& origin, float side, const KeyRgb& keyColor);
    void drawKeyDragHandle(int key);
    void drawCopyPasteHeader(int key, float side);
    // Measures the key's label in its fonts; the texts wait in labelTexts for drawKeyLabel.
    ConditionalLinesItem& prepareKeyLabel(KeyPadKey& key, ImFont* font);
    void drawKeyLabel(ConditionalLinesItem& item, const ImVec2& origin, float side, ImFont* font,
                      const KeyRgb& textColor);
    ImFont* segmentFont(const LabelSegment& segment, const LabelLine& line, ImFont* keyFontNow) const;
    KeyRgb segmentColor(const LabelSegment& segment, const LabelLine& line, const KeyRgb& textColor,
                        bool blinkOn) const;
    ImFont* keyFont(int index) const;

    std::string title;
    int number = 0;
    int shownUnit = 0;
    std::array<bool, 8> offered{};
    std::array<std::string, 8> offeredNames;
    int offeredCount = 0;
    int deviceType = 0;
    int rows = 8;
    int columns = 10;
    int fontIndex = 1;
    float fontScale = 1.0f;
    int fontIntensity = 255;
    int ledIntensity = 255;
    RgbColor backgroundColor{20, 20, 20};
    int updateRate = 0;
    bool largeUnitButtons = false;
    int unitButtonHeight = 50;
    bool disableHoverColorChange = false;
    bool dontShowUndefinedKeys = false;
    bool prependKeyNumber = false;
    bool useRightClickForDrag = false;
    bool alwaysOnTop = false;
    // The unit each key held by the mouse was pressed on, or kNotHeld: its release goes there
    // even after the window shows another unit.
    static constexpr int kNotHeld = -1;
    std::array<int, 256> pressedUnits;
    bool isHeld(int key) const { return pressedUnits[static_cast<size_t>(key)] != kNotHeld; }
    std::array<KeySquare, 256> keySquares{};
    std::map<std::string, ImVec2> controlCentres;
    void rememberControl(const std::string& name);
    bool dragActive = false;
    ImVec2 dragStart;
    float dragStartValue = 0.0f;
    int dragDropMode = kDragDropOff;
    int dragDropSource = -1;
    VirtualKeyFonts fonts;
    FontColorChoice fontColors;
    bool fontSamplerRequested = false;
    std::string sampleText = "abcdefghABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int samplerFont = 0;
    bool popupOpen = false;
    VirtualRebuildCadence cadence;
    std::vector<std::string> labelTexts; // drawing scratch, kept for its capacity
    ColorList fontColorList;             // likewise
};

// Creates, shows and remembers virtual keypad window number (0 to 7) for layout number of the
// current configuration.
VirtualDeviceWidget* openVirtualDevice(int number);
