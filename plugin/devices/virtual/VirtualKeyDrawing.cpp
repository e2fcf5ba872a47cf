// How a virtual keypad draws one key: background from its Key Colors or LEDs, its image, its
// label lines in their fonts and colours, and bar graphs.
#include "plugin/devices/virtual/VirtualDeviceWidget.h"

#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <string>

namespace {

bool isKeyFont(int index) {
    return index >= 0 && index < kVirtualKeyFontCount;
}

ImU32 opaque(const KeyRgb& color) {
    return IM_COL32(color.red, color.green, color.blue, 255);
}

ImVec4 asVec4(const KeyRgb& color) {
    return ImVec4(static_cast<float>(color.red) / 255.0f, static_cast<float>(color.green) / 255.0f,
                  static_cast<float>(color.blue) / 255.0f, 1.0f);
}

ImVec2 measure(ImFont* font, const std::string& text) {
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str(), text.c_str() + text.size());
}

} // namespace

KeyRgb VirtualDeviceWidget::getKeyColor(int key) {
    KeyPadKey& k = shownKey(key);
    if (!k.defined && dontShowUndefinedKeys) {
        int red = 0;
        int green = 0;
        int blue = 0;
        backgroundColor.getRgb(red, green, blue);
        return KeyRgb{red, green, blue};
    }
    const bool blinkOn = ledBlinkPhase();
    KeyRgb color;
    if (k.keyColors.getColor(&k.logicDataref, color.red, color.green, color.blue, blinkOn)) {
        return color;
    }
    return ledKeyColor(keyLedState(shownUnit, 0, key), keyLedState(shownUnit, 1, key), blinkOn);
}

KeyRgb VirtualDeviceWidget::getFontColor(int key) {
    KeyPadKey& k = shownKey(key);
    ColorList colors;
    k.fontColors.getColors(&k.logicDataref, colors);
    fontColors = chooseFontColor(colors, ledBlinkPhase());
    return fontColors.color;
}

ImFont* VirtualDeviceWidget::keyFont(int index) const {
    ImFont* font = isKeyFont(index) ? fonts.keys[static_cast<size_t>(index)] : nullptr;
    return font != nullptr ? font : ImGui::GetFont();
}

KeyRgb VirtualDeviceWidget::segmentColor(const LabelSegment& segment, const LabelLine& line,
                                         const KeyRgb& textColor, bool blinkOn) const {
    if (segment.forceColor && !segment.overRideColor.empty()) {
        const size_t phase = segment.overRideColor.size() == 1 ? 0 : (blinkOn ? 1 : 0);
        KeyRgb color;
        segment.overRideColor[phase].getRgb(color.red, color.green, color.blue);
        return scaledColor(color, fontIntensity);
    }
    // A Font Color Index outside the two entries draws in the text colour.
    if (line.forceColorIndex && (line.fontColorIndex == 0 || line.fontColorIndex == 1)) {
        return scaledColor(fontColors.table[static_cast<size_t>(line.fontColorIndex)], fontIntensity);
    }
    return textColor;
}

ConditionalLinesItem& VirtualDeviceWidget::prepareKeyLabel(KeyPadKey& key) {
    if (key.conditionalLabels.items.empty()) {
        ConditionalLinesItem& item = key.fallbackLabelItem;
        item.reset();
        item.lines.emplace_back();
        item.lines[0].segments.emplace_back();
        LabelSegment& segment = item.lines[0].segments[0];
        segment.setText(key.Name.str());
        const ImVec2 size = measure(ImGui::GetFont(), key.Name.str());
        segment.measuredWidth = size.x;
        item.lines[0].measuredWidth = key.Name.str().empty() ? 0.0f : size.x;
        item.lines[0].measuredHeight = key.Name.str().empty() ? 0.0f : size.y;
        item.measuredHeight = item.lines[0].measuredHeight;
        return item;
    }
    ConditionalLinesItem& item = key.conditionalLabels.getActiveItem(&key.logicDataref);
    item.measuredHeight = 0.0f;
    for (LabelLine& line : item.lines) {
        line.measuredWidth = 0.0f;
        line.measuredHeight = 0.0f;
        for (LabelSegment& segment : line.segments) {
            const int fontChoice = isKeyFont(segment.fontIndex) ? segment.fontIndex : line.fontIndex;
            const ImVec2 size = measure(keyFont(fontChoice), segment.getText());
            segment.measuredWidth = size.x;
            line.measuredWidth += size.x;
            line.measuredHeight = std::max(line.measuredHeight, size.y);
        }
        item.measuredHeight += line.measuredHeight;
    }
    return item;
}

void VirtualDeviceWidget::drawKey(int key, int row, int column, float side, const KeyRgb& keyColor) {
    KeyPadKey& k = shownKey(key);
    const KeyRgb background =
        (k.defined || !dontShowUndefinedKeys) ? scaledColor(keyColor, ledIntensity) : keyColor;
    const KeyRgb textColor = scaledColor(fontColors.color, fontIntensity);
    const std::string childName =
        "InnerChild_" + std::to_string(shownUnit) + "_" + std::to_string(row) + "_" + std::to_string(column);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 5.0f);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, opaque(background));
    ImGui::PushStyleColor(ImGuiCol_Text, opaque(textColor));
    ImGui::BeginChild(childName.c_str(), ImVec2(side, side), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImageReference image;
    if (k.keyColors.getBackgroundImage(&k.logicDataref, image, ledBlinkPhase()) && image.textureId != 0) {
        ImGui::SetCursorPos(ImVec2(0.0f, 0.0f));
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(image.textureId)),
                     ImVec2(side - 1.0f, side - 1.0f));
        ImGui::SetCursorPos(ImVec2(0.0f, 0.0f));
    }
    const bool copyPasteMode = KeyPadConfigurationManager::getInstance()->copyPasteMode;
    if (dragDropMode != kDragDropOff) {
        drawKeyDragHandle(key);
    }
    if (prependKeyNumber && !copyPasteMode && dragDropMode == kDragDropOff) {
        ImGui::Button(("Key " + std::to_string(key)).c_str());
    }
    if (copyPasteMode) {
        drawCopyPasteHeader(key, side);
    }
    const int keyFontIndex = (k.fontIndex >= 1 && k.fontIndex <= 48) ? k.fontIndex : fontIndex;
    ImGui::PushFont(keyFont(keyFontIndex));
    drawKeyLabel(prepareKeyLabel(k), side, textColor);
    ImGui::PopFont();
    ImGui::EndChild();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
}

void VirtualDeviceWidget::drawKeyLabel(ConditionalLinesItem& item, float side, const KeyRgb& textColor) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, ImGui::GetStyle().ItemSpacing.y));
    const bool blinkOn = ledBlinkPhase();
    float top = std::max(side / 2.0f - item.measuredHeight / 2.0f, 0.0f);
    for (LabelLine& line : item.lines) {
        const float left = std::max(side / 2.0f - line.measuredWidth / 2.0f, 0.0f);
        if (line.useBargraph) {
            const float share = static_cast<float>(barGraphPercent(line.bargraph.dataref.getInt())) / 100.0f;
            if (share * side >= 1.0f) {
                const ImVec2 corner = ImGui::GetWindowPos();
                int red = 0;
                int green = 0;
                int blue = 0;
                line.bargraph.color.getRgb(red, green, blue);
                ImGui::GetWindowDrawList()->AddRectFilled(
                    ImVec2(corner.x + 2.0f, corner.y + top),
                    ImVec2(corner.x + 2.0f + (side - 4.0f) * share, corner.y + top + line.measuredHeight),
                    IM_COL32(red, green, blue, 255), line.bargraph.roundedCorners ? 10.0f : 0.0f);
            }
        }
        const bool lineFont = isKeyFont(line.fontIndex);
        if (lineFont) {
            ImGui::PushFont(keyFont(line.fontIndex));
        }
        float x = left;
        for (LabelSegment& segment : line.segments) {
            const bool segmentFont = isKeyFont(segment.fontIndex);
            if (segmentFont) {
                ImGui::PushFont(keyFont(segment.fontIndex));
            }
            const std::string text = segment.getText();
            const ImVec2 size = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size());
            // A lower segment sits in the middle of its line's height.
            ImGui::SetCursorPos(ImVec2(x, top + std::max((line.measuredHeight - size.y) / 2.0f, 0.0f)));
            ImGui::PushStyleColor(ImGuiCol_Text, asVec4(segmentColor(segment, line, textColor, blinkOn)));
            ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
            ImGui::PopStyleColor();
            if (segmentFont) {
                ImGui::PopFont();
            }
            x += size.x;
        }
        if (lineFont) {
            ImGui::PopFont();
        }
        top += line.measuredHeight;
    }
    ImGui::PopStyleVar();
}
