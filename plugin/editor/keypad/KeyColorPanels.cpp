/*
 * Draws the key editor's colour panels. These cover conditional colour items chosen through a
 * logic-test list, their one or two colours as a picker plus a hex field, optional background
 * images, label-segment override colours and the shared colour palette. Every edit goes through
 * notifyEditedConfiguration. Edits that change which colours exist set colorPalette.dirty or pass
 * the colour to notePaletteColor. The palette is drawn and rebuilt for the edit unit and its
 * current shift state, after notePaletteConfiguration has been given the current configuration.
 */
#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IndexCombo.h"
#include "plugin/editor/keypad/ColorItemActions.h"
#include "plugin/editor/keypad/ColorPalettePanel.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/KeyPadUnit.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const ImGuiColorEditFlags kColorSwatchFlags = ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoInputs;
const ImGuiInputTextFlags kHexFieldFlags =
    ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_CharsUppercase;
// One byte more holds the terminating zero.
constexpr std::size_t kHexFieldBytes = 9; // 8 hexadecimal characters
constexpr float kBackgroundImageHeight = 100.0f;

// An entry's position is the mode it picks: 1 draws one image tab, 2 draws two; static so the
// names are built once.
const std::vector<std::string>& backgroundImageModeNames() {
    static const std::vector<std::string> names{"None", "Single", "Dual"};
    return names;
}

void drawBackgroundImagePreview(const ImageReference& image) {
    // No preview without a texture, and a zero height would divide by zero below.
    if (image.textureId == 0 || image.height <= 0) {
        return;
    }
    // Keeps the image's aspect at a fixed 100-pixel height, e.g. a 300 by 150 image draws 200 by
    // 100.
    const float width =
        static_cast<float>(image.width) / static_cast<float>(image.height) * kBackgroundImageHeight;
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(image.textureId)),
                 ImVec2(width, kBackgroundImageHeight));
}

} // namespace

// The swatch and hex field of colour `index`; an edit to a colour the palette lacks makes it stale.
void KeyPadKeyEditWidget::drawColorFieldPair(ColorList& colors, std::size_t index, float width) {
    RgbColor& color = colors[index];
    const std::string label = index == 0 ? "Primary Color" : "Secondary (flashing) Color";
    // The colour's address as ID keeps the widgets of separate pairs apart even though their
    // labels repeat.
    ImGui::PushID(&color);
    bool edited = false;
    std::array<float, 4> floats = toFloatColor(color);
    if (ImGui::ColorEdit3((label + "##ColorPicker").c_str(), floats.data(), kColorSwatchFlags)) {
        fromFloatColor(color, floats);
        edited = true;
    }
    if (ImGui::IsItemHovered()) {
        showEditorTooltip("Color Picker");
    }
    ImGui::SameLine();
    // copy() adds no terminator; the buffer starts zeroed and at most 8 characters are copied, so
    // the text always ends inside it.
    char hex[kHexFieldBytes] = {};
    const std::string text = color.toHex();
    text.copy(hex, kHexFieldBytes - 1);
    ImGui::SetNextItemWidth(width);
    // Without a flag to wait for Enter the field reports each keystroke, so setHex is given
    // partial text as it is typed.
    if (ImGui::InputText(label.c_str(), hex, sizeof hex, kHexFieldFlags)) {
        color.setHex(hex);
        edited = true;
    }
    ImGui::PopID();
    if (edited) {
        notePaletteColor(colorPalette, color);
        notifyEditedConfiguration();
    }
}

void KeyPadKeyEditWidget::drawColorSet(KeyPadColorSet& colors, ExpressiveDataref& logicDataref) {
    // Applied before the pointer list is built, so those pointers never refer to a vector that
    // grows during this draw.
    if (colors.addPending) {
        colors.addPendingItem();
        colorPalette.dirty = true;
        notifyEditedConfiguration();
    }
    // Pointers into colors.items, valid only while that vector is not resized during this call.
    std::vector<LogicTest*> tests;
    for (ColorItem& item : colors.items) {
        tests.push_back(&item.test);
    }
    const float listTop = ImGui::GetCursorPosY();
    drawLogicTestList(tests, colors, logicDataref);
    // The region goes beside the test list, or below the tab bar while the list draws nothing.
    if (ImGui::GetCursorPosY() > listTop) {
        ImGui::SameLine();
    }
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    const float regionHeight = ImGui::GetContentRegionAvail().y - 10.0f;
    // Never wider than the room left beside the list.
    const float regionWidth = std::min(static_cast<float>(width) - 275.0f, ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginChild("FlashingColor", ImVec2(regionWidth, regionHeight), true)) {
        ImGui::NewLine();
        // An out-of-range selection leaves the region empty.
        if (colors.isIndex(colors.selectedIndex)) {
            drawColorItem(colors, colors.items[static_cast<std::size_t>(colors.selectedIndex)], logicDataref);
        }
    }
    // Called whether or not BeginChild returned true, as ImGui requires for child windows.
    ImGui::EndChild();
}

void KeyPadKeyEditWidget::drawColorItem(KeyPadColorSet& colors, ColorItem& item,
                                        ExpressiveDataref& logicDataref) {
    if (drawLogicTestEditor(item.test, logicDataref, false)) {
        notifyEditedConfiguration();
    }
    // Dual is read from the colour count, two meaning flashing; setDualColor changes the count.
    bool dual = item.colors.size() == 2;
    if (ImGui::Checkbox("Dual Color", &dual)) {
        setDualColor(item, dual);
        colorPalette.dirty = true;
        notifyEditedConfiguration();
    }
    ImGui::PushItemWidth(150.0f);
    // At most two pairs are drawn even if the list holds more.
    for (std::size_t i = 0; i < item.colors.size() && i < 2; ++i) {
        drawColorFieldPair(item.colors, i, 150.0f);
    }
    ImGui::PopItemWidth();
    drawShowPalette();
    // Background images are offered only in sets marked backgroundSet.
    if (colors.backgroundSet) {
        drawBackgroundImages(item);
    }
}

void KeyPadKeyEditWidget::drawShowPalette() {
    if (ImGui::Checkbox("Show Palette", &colorPalette.showPalette)) {
        // Toggling the palette resets its selection count.
        colorPalette.selectedCount = 0;
    }
    if (colorPalette.showPalette) {
        drawColorPalette();
    }
}

void KeyPadKeyEditWidget::drawBackgroundImages(ColorItem& item) {
    ImGui::SetNextItemWidth(100.0f);
    int picked = 0;
    // The mode goes through comboEntryOf, bounded by 0 and the names' count, before it reaches the
    // combo; the stored mode changes only through setBackgroundImageMode.
    const int shown =
        comboEntryOf(item.backgroundImageMode, 0, static_cast<int>(backgroundImageModeNames().size()));
    if (drawIndexCombo("Background Image Mode", shown, backgroundImageModeNames(), picked)) {
        setBackgroundImageMode(item, picked);
        notifyEditedConfiguration();
    }
    ImGui::SameLine();
    drawHelpMarker("Use Dual Mode to flash between two images.");
    // A mode outside kNoImage..kTwoImages draws no tabs, so an odd value from a file never reaches
    // the image loop.
    if (item.backgroundImageMode <= ColorItem::kNoImage || item.backgroundImageMode > ColorItem::kTwoImages ||
        !ImGui::BeginTabBar("Flashing Image Tabs")) {
        return;
    }
    // Tab 0 edits the primary image and tab 1 the flashing one, so the mode is the tab count.
    for (int tab = 0; tab < item.backgroundImageMode; ++tab) {
        ImageReference& image = tab == 0 ? item.imageReference : item.flashingImageReference;
        if (ImGui::BeginTabItem(tab == 0 ? "Primary Image" : "Flashing Image")) {
            drawBackgroundImagePreview(image);
            ImGui::NewLine();
            const std::string before = image.UUID;
            drawImageSelector(image);
            // A pick in the selector is noticed by comparing the UUID before and after.
            if (image.UUID != before) {
                notifyEditedConfiguration();
            }
            ImGui::EndTabItem();
        }
    }
    ImGui::EndTabBar();
}

void KeyPadKeyEditWidget::drawSegmentColors(LabelSegment& segment) {
    ImGui::PushItemWidth(75.0f);
    for (std::size_t i = 0; i < segment.overRideColor.size() && i < 2; ++i) {
        // The second override colour sits on the first one's line at x 270.
        if (i == 1) {
            ImGui::SameLine(270.0f);
        }
        drawColorFieldPair(segment.overRideColor, i, 75.0f);
    }
    ImGui::PopItemWidth();
    drawShowPalette();
}

void KeyPadKeyEditWidget::drawColorPalette() {
    notePaletteConfiguration(colorPalette,
                             &KeyPadConfigurationManager::getInstance()->getCurrentConfiguration());
    const int shift = getUnitShiftState(editUnit);
    if (drawColorPalettePanel(colorPalette, *getEditUnit(), editUnit, shift)) {
        notifyEditedConfiguration();
    }
}

void KeyPadKeyEditWidget::rebuildColorPalette(bool force) {
    notePaletteConfiguration(colorPalette,
                             &KeyPadConfigurationManager::getInstance()->getCurrentConfiguration());
    const int shift = getUnitShiftState(editUnit);
    // Rebuilds only when forced or when paletteNeedsRebuild says so for this unit and shift.
    if (force || paletteNeedsRebuild(colorPalette, editUnit, shift)) {
        rebuildPalette(colorPalette, *getEditUnit(), editUnit, shift);
    }
}

void KeyPadKeyEditWidget::replaceSelectedColors() {
    const int shift = getUnitShiftState(editUnit);
    // The configuration counts as edited only when at least one colour was replaced, but the
    // palette is rebuilt either way.
    if (replaceTickedColors(*getEditUnit(), shift, colorPalette.fromColor, colorPalette.toColor) > 0) {
        notifyEditedConfiguration();
    }
    rebuildColorPalette(true);
}
