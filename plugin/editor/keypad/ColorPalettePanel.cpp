#include "plugin/editor/keypad/ColorPalettePanel.h"

#include "plugin/editor/common/EditorWidgets.h"

#include <imgui.h>

#include <string>

namespace {

constexpr int kSwatchesPerRow = 15;
constexpr float kSwatchSize = 30.0f;
const ImGuiColorEditFlags kPickerFlags = ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoInputs;

ImVec4 swatchColor(const RgbColor& color) {
    const std::array<float, 4> floats = toFloatColor(color);
    return ImVec4(floats[0], floats[1], floats[2], floats[3]);
}

std::string usageText(const ColorPaletteEntry& entry) {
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
        const std::string label = usageText(entry.second) + "##PaletteColor_" + std::to_string(shown);
        if (ImGui::ColorButton(label.c_str(), swatchColor(entry.second.color), 0,
                               ImVec2(kSwatchSize, kSwatchSize))) {
            clicked = &entry.second.color;
        }
        ++shown;
    }
    if (clicked != nullptr) {
        openPaletteReplace(palette, *clicked);
    }
}

void drawPicker(const char* label, const char* tooltip, RgbColor& color) {
    std::array<float, 4> floats = toFloatColor(color);
    if (ImGui::ColorEdit3(label, floats.data(), kPickerFlags)) {
        fromFloatColor(color, floats);
    }
    if (ImGui::IsItemHovered()) {
        showEditorTooltip(tooltip);
    }
}

void drawUseList(const std::vector<PaletteUse>& uses, int& ticked) {
    int row = 0;
    for (const PaletteUse& use : uses) {
        bool selected = use.color->selected;
        const std::string label = use.label + "##PaletteUse_" + std::to_string(row++);
        if (ImGui::Checkbox(label.c_str(), &selected)) {
            use.color->selected = selected;
        }
        if (use.color->selected) {
            ++ticked;
        }
    }
}

} // namespace

bool drawColorPalettePanel(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift) {
    if (palette.dirty && ImGui::Button("Refresh Palette")) {
        rebuildPalette(palette, keys, unit, shift);
    }
    if (palette.builtUnit != unit || palette.builtShift != shift) {
        rebuildPalette(palette, keys, unit, shift);
    }
    drawPaletteSwatches(palette);
    return palette.replaceOpen && drawPaletteReplaceSection(palette, keys, unit, shift);
}

bool drawPaletteReplaceSection(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift) {
    ImGui::NewLine();
    ImGui::NewLine();
    drawPicker("From Color##FromColorPicker", "From Color Picker", palette.fromColor);
    ImGui::SameLine();
    drawPicker("To Color##ToColorPicker", "To Color Picker", palette.toColor);
    bool changed = false;
    const std::string change = "Change " + std::to_string(palette.selectedCount) + " Color(s)";
    if (ImGui::Button(change.c_str())) {
        changed = replaceTickedColors(keys, shift, palette.fromColor, palette.toColor) > 0;
        rebuildPalette(palette, keys, unit, shift);
        palette.replaceOpen = false;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        palette.replaceOpen = false;
    }
    palette.selectedCount = 0;
    ImGui::NewLine();
    const PaletteUses uses = collectPaletteUses(keys, shift, palette.fromColor);
    if (ImGui::CollapsingHeader("Font Colors")) {
        drawUseList(uses.fontUses, palette.selectedCount);
    }
    if (ImGui::CollapsingHeader("Key Colors")) {
        drawUseList(uses.keyUses, palette.selectedCount);
    }
    return changed;
}
