// A virtual keypad window's life: construction from its settings record and layout, closing,
// the units it offers and shows, its rebuild cadence and the record it keeps up to date.
#include "plugin/devices/virtual/VirtualDeviceWidget.h"

#include "plugin/base/Logging.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/base/Utilities.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "plugin/devices/virtual/VirtualLayoutChecks.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/ui/ScreenPlacement.h"

#include <string>

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 650;
constexpr int kUnits = 8;
// Above a popped-out window's top edge: the system's title bar that moves it.
constexpr int kTitleBarRoom = 30;

// Returns nullptr for a negative number or one at or beyond the configuration's layout count, so
// callers must test the result before using it.
const VirtualDeviceLayout* layoutOf(int number) {
    const auto& layouts =
        KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().virtualDeviceLayouts;
    return number >= 0 && static_cast<size_t>(number) < layouts.size() ? &layouts[static_cast<size_t>(number)]
                                                                       : nullptr;
}

// The layout's name wins when it is not empty; otherwise the number is appended, so window 3 with
// an unnamed layout gets "Tovenal Virtual KeyPad Device 3".
std::string titleFor(int number) {
    const VirtualDeviceLayout* layout = layoutOf(number);
    if (layout != nullptr && !layout->Name.str().empty()) {
        return layout->Name.str();
    }
    return "Tovenal Virtual KeyPad Device " + std::to_string(number);
}

// Unchecked index: callers must pass 0 to kVirtualDeviceCount - 1, which openVirtualDevice ensures
// before it builds a window.
VirtualDeviceSettings& recordOf(int number) {
    return GlobalSettings().virtualDevices[static_cast<size_t>(number)];
}

} // namespace

VirtualDeviceWidget::VirtualDeviceWidget(int left, int top, int right, int bottom,
                                         XPLMWindowDecoration decoration, int windowNumber, int type)
    : QntImWindow(left, top, right, bottom, decoration), title(titleFor(windowNumber)), number(windowNumber),
      deviceType(type) {
    windowFlags |=
        ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    ChangeTitle(title);
    // No key starts held, so the first release sees nothing to undo.
    pressedUnits.fill(kNotHeld);
    // Units must be offered before the record and layout call selectUnit, which ignores any unit
    // not offered.
    refreshUnits();
    if (IsVrEnabled()) {
        XPLMSetWindowPositioningMode(WindowId(), xplm_WindowVR, 0);
    } else {
        XPLMSetWindowPositioningMode(WindowId(), xplm_WindowPopOut, -1);
    }
    // The order sets precedence: the device type's grid first, then the saved record, then the
    // configuration's layout, so the layout wins for type, rows, columns, unit and font.
    applyDeviceTypeGrid(deviceType, rows, columns);
    applySettingsRecord();
    applyLayout();
    // The OS window of a popped-out keypad cannot be found on Linux: Always On Top and
    // Maximize are not offered.
}

// The slot is cleared only while it still points here, so a newer window in the same slot stays
// registered; key LEDs are refreshed when the shown unit has an X-Keys device.
VirtualDeviceWidget::~VirtualDeviceWidget() {
    VirtualDeviceSlot& slot = virtualDeviceSlots()[static_cast<size_t>(number)];
    if (slot.window == this) {
        slot.window = nullptr;
    }
    if (hasXKeysDevice(shownUnit)) {
        refreshKeyLeds(true);
    }
}

void VirtualDeviceWidget::applySettingsRecord() {
    const VirtualDeviceSettings& saved = recordOf(number);
    // A record never saved leaves the constructor's values untouched.
    if (!saved.saved) {
        return;
    }
    const VirtualDeviceSettings record = checkedSettings(saved, number);
    if (IsVrEnabled()) {
        // In VR only the size is taken: a record with left 100, right 900, top 700 and bottom 50
        // gives 800 by 650.
        XPLMSetWindowGeometryVR(WindowId(), record.right - record.left, record.top - record.bottom);
    } else if (record.right > record.left && record.top > record.bottom) {
        // Saved on a monitor that may be gone: the window opens where the pilot can reach it.
        const ScreenRect placed = placedOnOsMonitors(
            ScreenRect{record.left, record.top, record.right, record.bottom}, kTitleBarRoom);
        XPLMSetWindowGeometryOS(WindowId(), placed.left, placed.top, placed.right, placed.bottom);
    }
    fontIntensity = record.fontIntensity;
    ledIntensity = record.ledIntensity;
    fontIndex = record.fontIndex;
    // A saved unit that is no longer offered is ignored, keeping the unit refreshUnits chose.
    selectUnit(record.unit);
    deviceType = record.deviceType;
    disableHoverColorChange = record.disableHoverColorChange;
    alwaysOnTop = record.alwaysOnTop;
    dontShowUndefinedKeys = record.dontShowUndefinedKeys;
    useRightClickForDrag = record.useRightClickForDrag;
    // Both must be positive, or the grid from the device type stays.
    if (record.rows > 0 && record.columns > 0) {
        rows = record.rows;
        columns = record.columns;
    }
}

void VirtualDeviceWidget::applyLayout() {
    // The const is dropped because a layout with no font takes the window's current font, so later
    // openings of this layout use it.
    VirtualDeviceLayout* stored = const_cast<VirtualDeviceLayout*>(layoutOf(number));
    if (stored == nullptr) {
        return;
    }
    const VirtualDeviceLayout layout = checkedLayout(*stored);
    deviceType = layout.deviceType;
    rows = layout.rows;
    columns = layout.columns;
    selectUnit(layout.initialUnitNumber);
    fontScale = layout.fontScale;
    if (layout.fontGiven) {
        fontIndex = layout.font;
    } else {
        stored->font = fontIndex;
        stored->fontGiven = true;
    }
    updateRate = layout.updateRate;
    largeUnitButtons = layout.largeUnitButtons;
    unitButtonHeight = layout.unitButtonHeight;
    backgroundColor = layout.backgroundColor;
}

void VirtualDeviceWidget::close(bool forget) {
    // Held keys are released first so their presses end before the window is asked to go.
    releaseHeldOnScreenKeys();
    RequestDelete();
    VirtualDeviceSettings& record = recordOf(number);
    VirtualDeviceSlot& slot = virtualDeviceSlots()[static_cast<size_t>(number)];
    if (forget) {
        // Forgetting also replaces the slot's device, zeroing its key states and latched flags.
        record = VirtualDeviceSettings{};
        slot.device = XKeysDevice{};
    } else {
        record.unit = shownUnit;
    }
    if (slot.window == this) {
        slot.window = nullptr;
    }
}

// Held keys are released on every hide, but in VR a hidden window is kept open.
void VirtualDeviceWidget::OnHidden() {
    releaseHeldOnScreenKeys();
    if (!IsVrEnabled()) {
        close(false);
    }
}

void VirtualDeviceWidget::OnFrame() {
    warnMissingKeyFonts(fonts);
    // A window on its way out must not write its record back: close with forget zeroed it.
    if (IsDeleteRequested() || XPLMWindowIsPoppedOut(WindowId()) == 0) {
        return;
    }
    saveSettingsRecord();
}

void VirtualDeviceWidget::saveSettingsRecord() const {
    VirtualDeviceSettings& record = recordOf(number);
    record.ledIntensity = ledIntensity;
    // Setting saved makes applySettingsRecord use this record when the window opens next.
    record.saved = true;
    record.unit = shownUnit;
    record.fontIndex = fontIndex;
    record.fontIntensity = fontIntensity;
    record.deviceType = deviceType;
    record.disableHoverColorChange = disableHoverColorChange;
    record.alwaysOnTop = alwaysOnTop;
    record.rows = rows;
    record.columns = columns;
    record.dontShowUndefinedKeys = dontShowUndefinedKeys;
    record.useRightClickForDrag = useRightClickForDrag;
    XPLMGetWindowGeometryOS(WindowId(), &record.left, &record.top, &record.right, &record.bottom);
}

bool VirtualDeviceWidget::NeedsRebuild() {
    const ImGuiIO& io = ImGui::GetIO();
    // Any of the three mouse buttons held counts, so the cadence can rebuild more often during
    // clicks and drags.
    const bool held = io.MouseDown[0] || io.MouseDown[1] || io.MouseDown[2];
    return cadence.next(held, updateRate);
}

// A unit is offered when its name is not empty; offeredNames keeps all eight names, empty ones
// included. If only unit 5 is named, unit 5 is selected; if none are named, shownUnit stays as it
// was.
int VirtualDeviceWidget::refreshUnits() {
    offered.fill(false);
    offeredCount = 0;
    int only = -1;
    for (int u = 0; u < kUnits; ++u) {
        const std::string& name = getCurrentUnit(u)->Name.str();
        offeredNames[static_cast<size_t>(u)] = name;
        if (!name.empty()) {
            offered[static_cast<size_t>(u)] = true;
            ++offeredCount;
            only = u;
        }
    }
    if (offeredCount == 1) {
        selectUnit(only);
    }
    return offeredCount;
}

int VirtualDeviceWidget::getUnitButtonCount() const {
    // Unit buttons appear only with two or more offered units, and then all eight count.
    return offeredCount < 2 ? 0 : kUnits;
}

bool VirtualDeviceWidget::unitOffered(int u) const {
    return u >= 0 && u < kUnits && offered[static_cast<size_t>(u)];
}

bool VirtualDeviceWidget::selectUnit(int u) {
    if (!unitOffered(u)) {
        return false;
    }
    const int old = shownUnit;
    shownUnit = u;
    // LEDs are refreshed when either the old or the new unit has an X-Keys device.
    refreshLedsFor(old, u);
    return true;
}

void VirtualDeviceWidget::refreshLedsFor(int oldUnit, int newUnit) const {
    if (hasXKeysDevice(newUnit) || hasXKeysDevice(oldUnit)) {
        refreshKeyLeds(true);
    }
}

void VirtualDeviceWidget::selectNextUnit() {
    if (offeredCount < 2) {
        return;
    }
    // Steps wrap past 7 to 0; with shownUnit 6 and units 1 and 6 offered, steps reach 7, then 0,
    // then 1, which is selected.
    for (int step = 1; step <= kUnits; ++step) {
        const int u = (shownUnit + step) % kUnits;
        if (unitOffered(u)) {
            selectUnit(u);
            return;
        }
    }
}

void VirtualDeviceWidget::selectPreviousUnit() {
    if (offeredCount < 2) {
        return;
    }
    for (int step = 1; step <= kUnits; ++step) {
        // Adding kUnits keeps the remainder non-negative: from unit 1, step 2 gives (1 - 2 + 8) %
        // 8 = 7.
        const int u = (shownUnit - step + kUnits) % kUnits;
        if (unitOffered(u)) {
            selectUnit(u);
            return;
        }
    }
}

KeyPadUnit& VirtualDeviceWidget::unit() const {
    return *getCurrentUnit(shownUnit);
}

KeyPadKey& VirtualDeviceWidget::shownKey(int key) const {
    KeyPadUnit& u = unit();
    // Always the key at the unit's current shift, so every edit and draw follows the shift shown.
    return u.key(u.currentShift, key);
}

std::shared_ptr<SharedFontAtlas> VirtualDeviceWidget::SharedFonts() {
    return virtualKeyFontAtlas(fontScale);
}

void VirtualDeviceWidget::ConfigureContext() {
    fonts = virtualKeyFontsIn(*SharedFontsInUse());
}

VirtualDeviceWidget* openVirtualDevice(int number) {
    // Out-of-range numbers are logged and refused before any slot or record is touched.
    if (number < 0 || number >= kVirtualDeviceCount) {
        logMessage("[ERROR] There is no virtual device %d", number);
        return nullptr;
    }
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // An 800 by 650 rectangle; a saved record in applySettingsRecord may move or resize it.
    QntImWindow::NewWindowRect(kWindowWidth, kWindowHeight, left, top, right, bottom);
    auto* window =
        new VirtualDeviceWidget(left, top, right, bottom, xplm_WindowDecorationRoundRectangle, number, 0);
    // The context is set up before the window is shown, and the slot is pointed at the window
    // last.
    window->InitContext();
    window->SetShown(true);
    virtualDeviceSlots()[static_cast<size_t>(number)].window = window;
    if (hasXKeysDevice(window->getUnit())) {
        refreshKeyLeds(true);
    }
    return window;
}
