// What a virtual keypad window shows each rebuilt frame: its menu bar, the unit buttons and the
// key grid, and what the mouse does there (presses, hover feedback, value drags).
#include "plugin/devices/virtual/VirtualDeviceWidget.h"

#include "plugin/config/ConfigurationServices.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/devices/virtual/VirtualKeyDrag.h"
#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "plugin/model/KeyClipboards.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <cstdio>
#include <string>

namespace {

// Taken off both width and height while the window is popped out.
constexpr float kPopOutMargin = 20.0f;
constexpr float kSliderWidth = 150.0f;

// The comparisons are strict, so a point on an edge is outside. With origin (10,10) and side 50,
// x=10 and x=60 both fail.
bool strictlyInside(const ImVec2& point, const ImVec2& origin, float side) {
    return point.x > origin.x && point.x < origin.x + side && point.y > origin.y && point.y < origin.y + side;
}

std::string configurationTip() {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    const std::string& path = manager.getCurrentConfiguration().filePath;
    // An unsaved configuration is shown as "New File " plus its index; index 2 gives "New File 2".
    return path.empty() ? "New File " + std::to_string(manager.getCurrentIndex()) : path;
}

} // namespace

void VirtualDeviceWidget::BuildContents() {
    // The Options menu item only sets a flag. The popup is opened here at the start of the next
    // build, before drawFontSampler tries to begin it.
    if (fontSamplerRequested) {
        ImGui::OpenPopup("Font Sampler");
        fontSamplerRequested = false;
    }
    drawFontSampler();
    // popupOpen is recomputed every frame from the sampler, and drawOptionsMenu sets it while the
    // menu is open. handleKey reads it to block presses and drags.
    popupOpen = ImGui::IsPopupOpen("Font Sampler");
    // Rebuilt every frame, so getControlCentre returns (-1,-1) for any control not drawn in this
    // frame.
    controlCentres.clear();
    drawMenuBar();

    int width = 0;
    int height = 0;
    WindowSize(width, height);
    float contentWidth = static_cast<float>(width);
    float contentHeight = static_cast<float>(height);
    if (XPLMWindowIsPoppedOut(WindowId()) != 0) {
        contentWidth -= kPopOutMargin;
        contentHeight -= kPopOutMargin;
    }
    // Large unit buttons go below the menu bar; otherwise drawMenuBar draws small ones inside it.
    if (largeUnitButtons && getUnitButtonCount() > 0) {
        drawUnitButtons(true);
        ImGui::Separator();
    }
    // Runs before the grid, so handleKey sees this frame's dragActive and dragStart.
    trackValueDrag();
    drawKeyGrid(contentWidth, contentHeight);
}

ImVec2 VirtualDeviceWidget::getControlCentre(const std::string& name) const {
    const auto found = controlCentres.find(name);
    return found != controlCentres.end() ? found->second : ImVec2(-1.0f, -1.0f);
}

void VirtualDeviceWidget::rememberControl(const std::string& name) {
    const ImVec2 low = ImGui::GetItemRectMin();
    const ImVec2 high = ImGui::GetItemRectMax();
    // The centre is the midpoint of the last item's rectangle; (10,20)-(30,40) gives (20,30).
    controlCentres[name] = ImVec2((low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f);
}

void VirtualDeviceWidget::drawMenuBar() {
    if (!ImGui::BeginMenuBar()) {
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(30.0f, 1.0f));
    HelpTip(configurationTip().c_str());
    drawEditMenu();
    drawOptionsMenu();
    drawShiftBox();
    if (!largeUnitButtons) {
        drawUnitButtons(false);
    }
    const auto& services = virtualKeypadServices();
    // numericText is optional. Nothing is drawn when it is unset or returns an empty string.
    const std::string typed = services.numericText ? services.numericText() : std::string();
    if (!typed.empty()) {
        ImGui::TextUnformatted(typed.c_str());
    }
    ImGui::PopStyleVar();
    ImGui::EndMenuBar();
}

void VirtualDeviceWidget::drawOptionsMenu() {
    const bool open = ImGui::BeginMenu("Options");
    // Recorded even when the menu is closed, since its header is drawn either way.
    rememberControl("Options");
    if (!open) {
        return;
    }
    popupOpen = true;
    if (ImGui::BeginMenu("Brightness")) {
        ImGui::SetNextItemWidth(kSliderWidth);
        ImGui::SliderInt("Led Intensity", &ledIntensity, 0, 255);
        ImGui::SetNextItemWidth(kSliderWidth);
        ImGui::SliderInt("Font Intensity", &fontIntensity, 0, 255);
        ImGui::EndMenu();
    }
    if (ImGui::MenuItem("Show Font Samples")) {
        fontSamplerRequested = true;
    }
    if (ImGui::MenuItem("Disable Hover Color Change", nullptr, disableHoverColorChange)) {
        disableHoverColorChange = !disableHoverColorChange;
    }
    ImGui::MenuItem("Don't Show Undefined Keys", nullptr, &dontShowUndefinedKeys);
    ImGui::MenuItem("Prepend Key Number", nullptr, &prependKeyNumber);
    ImGui::MenuItem("Use Right Click for Drag", nullptr, &useRightClickForDrag);
    if (getUnitButtonCount() > 0) {
        ImGui::MenuItem("Show Large Unit Buttons", nullptr, &largeUnitButtons);
        // The height submenu appears only while large buttons are on; its slider runs from 36 to
        // 100 pixels.
        if (largeUnitButtons && ImGui::BeginMenu("Unit Button Height")) {
            ImGui::SetNextItemWidth(kSliderWidth);
            ImGui::SliderInt("Button Height", &unitButtonHeight, 36, 100, "%d Pixels");
            ImGui::EndMenu();
        }
    }
    ImGui::EndMenu();
}

void VirtualDeviceWidget::drawShiftBox() {
    KeyPadUnit& u = unit();
    const char* label = u.overlayMode ? "Shift (Overlay)##TopShiftOverlay" : "Shift##TopShift";
    bool shifted = u.currentShift != 0;
    // The checkbox edits a local copy, so any nonzero shift shows as checked. currentShift is
    // written as 0 or 1, and the LEDs are refreshed only on a change.
    const bool changed = ImGui::Checkbox(label, &shifted);
    rememberControl("Shift");
    if (changed) {
        u.currentShift = shifted ? 1 : 0;
        refreshKeyLeds(true);
    }
}

void VirtualDeviceWidget::drawUnitButtons(bool large) {
    // With fewer than two offered units no buttons are drawn.
    if (offeredCount < 2) {
        return;
    }
    bool first = true;
    for (int u = 0; u < 8; ++u) {
        if (!unitOffered(u) || getCurrentUnit(u)->hideFromVirtualUnits) {
            continue;
        }
        // SameLine goes before every button except the first one actually drawn, so skipped units
        // leave no gaps.
        if (!first) {
            ImGui::SameLine();
        }
        first = false;
        const std::string& name = offeredNames[static_cast<size_t>(u)];
        // The part after ## keeps IDs unique when two units share a name; unit 3 with no name
        // gives "Unit 3##Unit3".
        const std::string label =
            (name.empty() ? "Unit " + std::to_string(u) : name) + "##Unit" + std::to_string(u);
        const bool shown = u == shownUnit;
        // The four colours pushed for the shown unit are popped together after its button.
        if (shown) {
            ImGui::PushStyleColor(ImGuiCol_Button, static_cast<ImVec4>(ImColor::HSV(0.3f, 0.9f, 0.9f)));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                                  static_cast<ImVec4>(ImColor::HSV(0.3f, 0.95f, 0.95f)));
            ImGui::PushStyleColor(ImGuiCol_ButtonActive, static_cast<ImVec4>(ImColor::HSV(0.3f, 1.0f, 1.0f)));
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 255));
        }
        if (large) {
            ImGui::PushFont(fonts.unitButtons);
        }
        const bool clicked =
            large ? ImGui::Button(label.c_str(), ImVec2(0.0f, static_cast<float>(unitButtonHeight)))
                  : ImGui::SmallButton(label.c_str());
        rememberControl("Unit " + std::to_string(u));
        if (large) {
            ImGui::PopFont();
        }
        if (shown) {
            ImGui::PopStyleColor(4);
        }
        if (clicked) {
            selectUnit(u);
        }
    }
}

void VirtualDeviceWidget::drawFontSampler() {
    if (!ImGui::BeginPopupModal("Font Sampler", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        return;
    }
    const auto& labels = KeyPadConfigurationManager::getInstance()->getFontLabels();
    if (ImGui::BeginCombo("Font##SampleFont", labels[static_cast<size_t>(samplerFont)].c_str())) {
        for (int i = 0; i < kVirtualKeyFontCount; ++i) {
            if (ImGui::Selectable(labels[static_cast<size_t>(i)].c_str(), i == samplerFont)) {
                samplerFont = i;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    HelpTip(
        "Enter characters and punctuation in the sample text to see what font glyphs would be rendered.\n\n"
        "The appendix in the User Guide has a glyph table for the arrow and symbol fonts that will show you "
        "which glyphs are associated with which characters.");
    // A 100-character limit: a longer sampleText is cut by snprintf when copied in, and stays cut
    // once edited.
    char buffer[101] = {};
    std::snprintf(buffer, sizeof buffer, "%s", sampleText.c_str());
    ImGui::SetNextItemWidth(500.0f);
    if (ImGui::InputText("Enter Sample Text", buffer, sizeof buffer)) {
        sampleText = buffer;
    }
    ImGui::Text("Font Index (%d) Name: %s", samplerFont, labels[static_cast<size_t>(samplerFont)].c_str());
    ImGui::PushFont(keyFont(samplerFont));
    ImGui::TextUnformatted(sampleText.c_str());
    ImGui::PopFont();
    const float buttonWidth = 80.0f;
    // Centres the Ok button in the popup.
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - buttonWidth) / 2.0f);
    if (ImGui::Button("Ok##FontSampleOk", ImVec2(buttonWidth, 0.0f))) {
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void VirtualDeviceWidget::trackValueDrag() {
    const int button = useRightClickForDrag ? 1 : 0;
    const bool dragging = ImGui::IsMouseDragging(button);
    // The start point is captured once, on the first dragging frame, from where the button was
    // pressed. When the drag ends, the shared drag state is reset.
    if (!dragActive && dragging) {
        dragActive = true;
        dragStart = ImGui::GetIO().MouseClickedPos[button];
    } else if (dragActive && !dragging) {
        dragActive = false;
        resetKeyDragState();
    }
}

void VirtualDeviceWidget::drawKeyGrid(float width, float height) {
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    const float gridTop = ImGui::GetCursorPosY();
    const float side = keySide(width, height, rows, columns, spacing.x, spacing.y, gridTop);
    ImGui::PushStyleColor(ImGuiCol_ChildBg,
                          IM_COL32(backgroundColor.Red, backgroundColor.Green, backgroundColor.Blue, 255));
    ImGui::BeginChild("ButtonWindow", ImVec2(width - 2.0f * spacing.x, height - 2.0f * spacing.y - gridTop),
                      true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0) {
                ImGui::SameLine();
            }
            // Keys are numbered down the columns. With 4 rows, row 1 of column 2 is key 9. Keys
            // from 256 up are skipped, though SameLine has already run for them.
            const int key = row + column * rows;
            if (key >= 256) {
                continue;
            }
            handleKey(key, ImGui::GetCursorScreenPos(), side);
        }
    }
    ImGui::EndChild();
}

void VirtualDeviceWidget::handleKey(int key, const ImVec2& origin, float side) {
    const ImGuiIO& io = ImGui::GetIO();
    // Each key's square is recorded every frame, as drawn.
    keySquares[static_cast<size_t>(key)] = KeySquare{origin.x, origin.y, side};
    KeyRgb keyColor = getKeyColor(key);
    getFontColor(key);
    const bool copyPasteMode = KeyPadConfigurationManager::getInstance()->copyPasteMode;
    // The drag acts on the key under the drag's start point, on every frame the drag lasts.
    if (dragActive && !popupOpen && strictlyInside(dragStart, origin, side)) {
        dragKeyValue(key);
    }
    // A press needs a fresh left click inside the square, with no active widget, popup, drag-drop
    // or copy-paste mode, and the key not already held.
    if (ImGui::IsMouseClicked(0) && !ImGui::IsAnyItemActive() && !popupOpen && dragDropMode == kDragDropOff &&
        !copyPasteMode && strictlyInside(io.MousePos, origin, side) && !isHeld(key)) {
        pressKey(key, io.MousePos, origin, side);
    }
    // A release is taken wherever the mouse is when the button goes up.
    if (ImGui::IsMouseReleased(0) && isHeld(key)) {
        releaseKey(key);
    }
    if (ImGui::IsMousePosValid()) {
        const bool inFront = XPLMIsWindowInFront(WindowId()) != 0;
        // A held key is let go when the window loses the front, a popup or a mode takes over, or
        // the mouse is invalid, but not during a value drag.
        if (!inFront || popupOpen || dragActive || dragDropMode != kDragDropOff || copyPasteMode) {
            if (!dragActive && isHeld(key)) {
                releaseKey(key);
            }
        } else if (strictlyInside(io.MousePos, origin, side)) {
            keyColor = hoveredColor(keyColor, io.MouseDown[0], disableHoverColorChange);
        }
    } else if (!dragActive && isHeld(key)) {
        releaseKey(key);
    }
    drawKey(key, origin, side, keyColor);
}

void VirtualDeviceWidget::pressKey(int key, const ImVec2& mouse, const ImVec2& origin, float side) {
    // The unit is remembered at press time, so the release goes to the same unit even if the shown
    // unit changes meanwhile.
    pressedUnits[static_cast<size_t>(key)] = shownUnit;
    injectKeyEvent(number, shownUnit, key, 1);
    const auto& services = virtualKeypadServices();
    if (services.setClickArea) {
        services.setClickArea(keyClickArea(mouse.x, mouse.y, origin.x, origin.y, side));
    }
}

void VirtualDeviceWidget::releaseKey(int key) {
    const int unit = pressedUnits[static_cast<size_t>(key)];
    // The key is marked not held before the release event is sent.
    pressedUnits[static_cast<size_t>(key)] = kNotHeld;
    injectKeyEvent(number, unit, key, 0);
}

// Only a drawn window sees the mouse let go: one that hides or closes lets go of its keys itself.
void VirtualDeviceWidget::releaseHeldOnScreenKeys() {
    for (int key = 0; key < static_cast<int>(pressedUnits.size()); ++key) {
        if (isHeld(key)) {
            releaseKey(key);
        }
    }
}

void VirtualDeviceWidget::dragKeyValue(int key) {
    const int button = useRightClickForDrag ? 1 : 0;
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 distance = ImGui::GetMouseDragDelta(button, 0.0f);
    auto& record = getKeyDragState();
    // record[0] counts calls since the state was last reset. The rest of the record is filled even
    // for keys without a drag-mode dataref.
    record[0] += 1;
    record[1] = shownUnit;
    record[2] = unit().currentShift;
    record[3] = key;
    record[4] = static_cast<int>(io.MouseDelta.x);
    record[5] = static_cast<int>(io.MouseDelta.y);
    record[6] = static_cast<int>(distance.x);
    record[7] = static_cast<int>(distance.y);
    NumericDataref& dataref = shownKey(key).numericDataref;
    if (!dataref.isValid() || !isDragMode(dataref.IncrementMode)) {
        return;
    }
    // On the first counted call the dataref's current value becomes the fixed base for the whole
    // drag.
    if (record[0] == 1) {
        dragStartValue = dataref.getFloat();
    }
    KeyDragInput drag;
    drag.mode = dataref.IncrementMode;
    drag.startValue = dragStartValue;
    drag.dragX = distance.x;
    drag.dragY = distance.y;
    drag.factor = dataref.DragFactor;
    drag.minText = dataref.getMin();
    drag.maxText = dataref.getMax();
    const float value = draggedValue(drag);
    dataref.setFloat(value);
    // Every slave dataref is set to the same dragged value.
    for (NewDataRef& slave : dataref.slaveDatarefs) {
        slave.setFloat(value);
    }
}
