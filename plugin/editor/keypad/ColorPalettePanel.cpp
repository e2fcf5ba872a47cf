/*
 * Draws the keypad palette panel with ImGui. Each call may first rebuild the palette, then draws
 * one swatch per entry in hex-text order. A clicked swatch opens the replace section. That section
 * has from and to pickers, a Change button with the tick count from the previous draw, and clipped
 * check box lists of the from colour's uses, gathered again on every draw.
 */
#include "plugin/editor/keypad/ColorPalettePanel.h"

#include "plugin/editor/common/EditorWidgets.h"

#include <imgui.h>

#include <string>

namespace {

// SameLine is skipped whenever shown is a multiple of 15, so the 16th swatch starts a new row.
constexpr int kSwatchesPerRow = 15;
constexpr float kSwatchSize = 30.0f;
// A swatch with its name beside it ("From Color", "To Color"), no numeric fields.
const ImGuiColorEditFlags kPaletteReplacePickerFlags = ImGuiColorEditFlags_NoInputs;

ImVec4 paletteSwatchColor(const RgbColor& color) {
    const std::array<float, 4> floats = toFloatColor(color);
    return ImVec4(floats[0], floats[1], floats[2], floats[3]);
}

std::string paletteUsageText(const ColorPaletteEntry& entry) {
    return "Used in " + std::to_string(entry.fontUses) + " fonts, " + std::to_string(entry.keyUses) +
           " keys, and " + std::to_string(entry.bargraphUses) + " bar graphs";
}

void drawPaletteSwatches(ColorPalette& palette) {
    int shown = 0;
    // A click opens the replace section; the map must not change while it is walked.
    const RgbColor* clicked = nullptr;
    for (const auto& entry : palette.entries) {
        if (shown % kSwatchesPerRow != 0) {
            ImGui::SameLine();
        }
        // The hover text is the usage text before "##". The running index after it keeps ImGui IDs
        // unique when two entries have the same usage text.
        const std::string label = paletteUsageText(entry.second) + "##PaletteColor_" + std::to_string(shown);
        if (ImGui::ColorButton(label.c_str(), paletteSwatchColor(entry.second.color), 0,
                               ImVec2(kSwatchSize, kSwatchSize))) {
            // Points into the map, which stays unchanged until openPaletteReplace copies the
            // colour.
            clicked = &entry.second.color;
        }
        ++shown;
    }
    if (clicked != nullptr) {
        openPaletteReplace(palette, *clicked);
    }
}

void drawPaletteReplacePicker(const char* label, const char* tooltip, RgbColor& color) {
    std::array<float, 4> floats = toFloatColor(color);
    if (ImGui::ColorEdit3(label, floats.data(), kPaletteReplacePickerFlags)) {
        // Written back only when the picker reports an edit, so an untouched colour keeps its
        // exact components instead of a float round trip.
        fromFloatColor(color, floats);
    }
    if (ImGui::IsItemHovered()) {
        showEditorTooltip(tooltip);
    }
}

// Only the rows in view are drawn: a layer can hold thousands of uses.
void drawPaletteUseList(const std::vector<PaletteUse>& uses) {
    ImGuiListClipper clipper;
    // The clipper yields only the visible row ranges; PushID(row) keeps rows with equal labels
    // apart.
    clipper.Begin(static_cast<int>(uses.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const PaletteUse& use = uses[static_cast<std::size_t>(row)];
            ImGui::PushID(row);
            bool selected = use.color->selected;
            // A toggle writes straight into the model colour's tick, which the replace reads.
            if (ImGui::Checkbox((paletteUseLabel(use) + "##PaletteUse").c_str(), &selected)) {
                use.color->selected = selected;
            }
            ImGui::PopID();
        }
    }
}

int countTickedPaletteUses(const std::vector<PaletteUse>& uses) {
    int ticked = 0;
    for (const PaletteUse& use : uses) {
        ticked += use.color->selected ? 1 : 0;
    }
    return ticked;
}

} // namespace

bool drawColorPalettePanel(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift) {
    // A dirty palette waits for the Refresh button while unit and shift stay the same; a changed
    // unit or shift rebuilds at once.
    if (palette.dirty && ImGui::Button("Refresh Palette")) {
        rebuildPalette(palette, keys, unit, shift);
    }
    if (palette.builtUnit != unit || palette.builtShift != shift) {
        rebuildPalette(palette, keys, unit, shift);
    }
    drawPaletteSwatches(palette);
    // The replace section is drawn only while open; otherwise the result is false.
    return palette.replaceOpen && drawPaletteReplaceSection(palette, keys, unit, shift);
}

bool drawPaletteReplaceSection(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift) {
    ImGui::NewLine();
    ImGui::NewLine();
    drawPaletteReplacePicker("From Color##FromColorPicker", "From Color Picker", palette.fromColor);
    ImGui::SameLine();
    drawPaletteReplacePicker("To Color##ToColorPicker", "To Color Picker", palette.toColor);
    bool changed = false;
    // selectedCount comes from the end of the previous draw of this section.
    const std::string change = "Change " + std::to_string(palette.selectedCount) + " Color(s)";
    if (ImGui::Button(change.c_str())) {
        // The palette is rebuilt even when nothing changed, and the section closes either way.
        changed = replaceTickedColors(keys, shift, palette.fromColor, palette.toColor) > 0;
        rebuildPalette(palette, keys, unit, shift);
        palette.replaceOpen = false;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        palette.replaceOpen = false;
    }
    ImGui::NewLine();
    // Gathered after the buttons, so a change made now is already shown. Gathering also clears the
    // ticks of non-matching colours.
    const PaletteUses uses = collectPaletteUses(keys, shift, palette.fromColor);
    if (ImGui::CollapsingHeader("Font Colors")) {
        drawPaletteUseList(uses.fontUses);
    }
    if (ImGui::CollapsingHeader("Key Colors")) {
        drawPaletteUseList(uses.keyUses);
    }
    // Ticks count whether or not their list is open or in view.
    palette.selectedCount = countTickedPaletteUses(uses.fontUses) + countTickedPaletteUses(uses.keyUses);
    return changed;
}
