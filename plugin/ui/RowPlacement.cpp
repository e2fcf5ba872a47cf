#include "plugin/ui/RowPlacement.h"

#include <imgui.h>

#include <algorithm>

namespace {

// Where an item on the line of the previous one starts, from the region's left as SameLine counts.
float afterPreviousItem() {
    return ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetScrollX() +
           ImGui::GetStyle().ItemSpacing.x;
}

} // namespace

float buttonWidth(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

float labelledItemWidth(float itemWidth, const char* label) {
    const float text = ImGui::CalcTextSize(label, nullptr, true).x;
    return text > 0.0f ? itemWidth + ImGui::GetStyle().ItemInnerSpacing.x + text : itemWidth;
}

float checkBoxWidth(const char* label) {
    return labelledItemWidth(ImGui::GetFrameHeight(), label);
}

float helpTipWidth() {
    return ImGui::CalcTextSize("(?)").x;
}

float regionRightEdge() {
    return ImGui::GetContentRegionMax().x + ImGui::GetScrollX();
}

void sameLineAt(float x) {
    ImGui::SameLine(std::max(x, afterPreviousItem()));
}

void placeAtRight(const std::vector<float>& itemWidths, bool sameLine) {
    float total = 0.0f;
    for (const float width : itemWidths) {
        total += width;
    }
    if (itemWidths.size() > 1) {
        total += ImGui::GetStyle().ItemSpacing.x * static_cast<float>(itemWidths.size() - 1);
    }
    const float x = regionRightEdge() - total;
    if (sameLine) {
        sameLineAt(x);
    } else {
        ImGui::SetCursorPosX(std::max(x, ImGui::GetCursorPosX()));
    }
}

void sameLineIfFits(float itemWidth) {
    if (afterPreviousItem() + itemWidth <= ImGui::GetContentRegionMax().x + ImGui::GetScrollX()) {
        ImGui::SameLine();
    }
}
