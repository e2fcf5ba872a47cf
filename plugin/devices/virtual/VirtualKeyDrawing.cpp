// How a virtual keypad draws one key: background from its Key Colors or LEDs, its image, its
// label lines in their fonts and colours, and bar graphs.
#include "plugin/devices/virtual/VirtualDeviceWidget.h"

#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <string>

namespace {

// Valid key font indexes run from 0 to kVirtualKeyFontCount - 1.
bool isKeyFont(int index) {
    return index >= 0 && index < kVirtualKeyFontCount;
}

// Alpha is forced to 255, so key colours never blend with what lies beneath.
ImU32 opaque(const KeyRgb& color) {
    return IM_COL32(color.red, color.green, color.blue, 255);
}

// Measured at the font's own size with no wrapping, as one line.
ImVec2 measure(ImFont* font, const std::string& text) {
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str(), text.c_str() + text.size());
}

} // namespace

KeyRgb VirtualDeviceWidget::getKeyColor(int key) {
    KeyPadKey& k = shownKey(key);
    // Undefined keys take the window's background colour, so they vanish when hiding is on.
    if (!k.defined && dontShowUndefinedKeys) {
        int red = 0;
        int green = 0;
        int blue = 0;
        backgroundColor.getRgb(red, green, blue);
        return KeyRgb{red, green, blue};
    }
    const bool blinkOn = ledBlinkPhase();
    KeyRgb color;
    // The key's Key Colors win when they give a colour; otherwise LED layers 0 and 1 of the shown
    // unit decide it.
    if (k.keyColors.getColor(&k.logicDataref, color.red, color.green, color.blue, blinkOn)) {
        return color;
    }
    return ledKeyColor(keyLedState(shownUnit, 0, key), keyLedState(shownUnit, 1, key), blinkOn);
}

// Stores the chosen colours in fontColors, which drawKey and segmentColor read, so this must run
// for a key before that key is drawn.
KeyRgb VirtualDeviceWidget::getFontColor(int key) {
    KeyPadKey& k = shownKey(key);
    k.fontColors.getColors(&k.logicDataref, fontColorList);
    fontColors = chooseFontColor(fontColorList, ledBlinkPhase());
    return fontColors.color;
}

ImFont* VirtualDeviceWidget::keyFont(int index) const {
    ImFont* font = isKeyFont(index) ? fonts.keys[static_cast<size_t>(index)] : nullptr;
    // Falls back to the current ImGui font when the index is out of range or the table entry is
    // null.
    return font != nullptr ? font : ImGui::GetFont();
}

KeyRgb VirtualDeviceWidget::segmentColor(const LabelSegment& segment, const LabelLine& line,
                                         const KeyRgb& textColor, bool blinkOn) const {
    if (segment.forceColor && !segment.overRideColor.empty()) {
        // With one override colour it is used always; with two or more, entry 1 shows during the
        // blink's on phase and entry 0 otherwise.
        const size_t phase = segment.overRideColor.size() == 1 ? 0 : (blinkOn ? 1 : 0);
        KeyRgb color;
        segment.overRideColor[phase].getRgb(color.red, color.green, color.blue);
        return scaledColor(color, fontIntensity);
    }
    // A Font Color Index outside the two entries draws in the text colour.
    if (line.forceColorIndex && (line.fontColorIndex == 0 || line.fontColorIndex == 1)) {
        return scaledColor(fontColors.table[static_cast<size_t>(line.fontColorIndex)], fontIntensity);
    }
    // Already scaled by fontIntensity in drawKey, so it is not scaled again here.
    return textColor;
}

ImFont* VirtualDeviceWidget::segmentFont(const LabelSegment& segment, const LabelLine& line,
                                         ImFont* keyFontNow) const {
    // Precedence: the segment's font, then the line's, then the key's.
    if (isKeyFont(segment.fontIndex)) {
        return keyFont(segment.fontIndex);
    }
    // A line or segment Font Index outside the table draws in the key font.
    return isKeyFont(line.fontIndex) ? keyFont(line.fontIndex) : keyFontNow;
}

ConditionalLinesItem& VirtualDeviceWidget::prepareKeyLabel(KeyPadKey& key, ImFont* font) {
    // labelTexts is filled in the same line and segment order that drawKeyLabel walks, which keeps
    // its index in step.
    labelTexts.clear();
    if (key.conditionalLabels.items.empty()) {
        ConditionalLinesItem& item = key.fallbackLabelItem;
        // With no conditional labels, a one-line, one-segment fallback shows the key's name; the
        // fallback is rebuilt only when its shape differs, and its text is reset only when the
        // name changed.
        if (item.lines.size() != 1 || item.lines[0].segments.size() != 1) {
            item.reset();
            item.lines.emplace_back();
            item.lines[0].segments.emplace_back();
        }
        LabelLine& line = item.lines[0];
        LabelSegment& segment = line.segments[0];
        if (segment.Text != key.Name.str()) {
            segment.setText(key.Name.str());
        }
        const ImVec2 size = measure(font, segment.Text);
        labelTexts.push_back(segment.Text);
        segment.measuredWidth = size.x;
        // An empty name gives the line zero width and height, so nothing is centred around it.
        line.measuredWidth = segment.Text.empty() ? 0.0f : size.x;
        line.measuredHeight = segment.Text.empty() ? 0.0f : size.y;
        item.measuredHeight = line.measuredHeight;
        return item;
    }
    ConditionalLinesItem& item = key.conditionalLabels.getActiveItem(&key.logicDataref);
    item.measuredHeight = 0.0f;
    // A line's width is the sum of its segments and its height the tallest segment; the item's
    // height adds the lines together.
    for (LabelLine& line : item.lines) {
        line.measuredWidth = 0.0f;
        line.measuredHeight = 0.0f;
        for (LabelSegment& segment : line.segments) {
            labelTexts.push_back(segment.getText());
            const ImVec2 size = measure(segmentFont(segment, line, font), labelTexts.back());
            segment.measuredWidth = size.x;
            line.measuredWidth += size.x;
            line.measuredHeight = std::max(line.measuredHeight, size.y);
        }
        item.measuredHeight += line.measuredHeight;
    }
    return item;
}

void VirtualDeviceWidget::drawKey(int key, const ImVec2& origin, float side, const KeyRgb& keyColor) {
    KeyPadKey& k = shownKey(key);
    // Undefined keys that are hidden keep the exact background colour, unscaled by ledIntensity,
    // so they match the window.
    const KeyRgb background =
        (k.defined || !dontShowUndefinedKeys) ? scaledColor(keyColor, ledIntensity) : keyColor;
    const KeyRgb textColor = scaledColor(fontColors.color, fontIntensity);
    const ImVec2 corner(origin.x + side, origin.y + side);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(origin, corner, opaque(background), 5.0f);
    const ImageReference* image = k.keyColors.findBackgroundImage(&k.logicDataref, ledBlinkPhase());
    // The image covers the background, inset by one pixel on the right and bottom edges.
    if (image != nullptr && image->textureId != 0) {
        drawList->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(image->textureId)), origin,
                           ImVec2(corner.x - 1.0f, corner.y - 1.0f));
    }
    // Scopes the key's widgets by its number, so equal labels on different keys do not clash.
    ImGui::PushID(key);
    const bool copyPasteMode = KeyPadConfigurationManager::getInstance()->copyPasteMode;
    ImGui::SetCursorScreenPos(origin);
    if (dragDropMode != kDragDropOff) {
        drawKeyDragHandle(key);
    }
    if (prependKeyNumber && !copyPasteMode && dragDropMode == kDragDropOff) {
        ImGui::Button(("Key " + std::to_string(key)).c_str());
    }
    if (copyPasteMode) {
        drawCopyPasteHeader(key, side);
    }
    ImGui::PopID();
    // Key font indexes 1 to 48 are used as given; any other value, 0 included, falls back to the
    // window's font.
    const int keyFontIndex = (k.fontIndex >= 1 && k.fontIndex <= 48) ? k.fontIndex : fontIndex;
    ImFont* font = keyFont(keyFontIndex);
    // Clipped to the key's square, so long labels do not spill onto neighbours.
    drawList->PushClipRect(origin, corner, true);
    drawKeyLabel(prepareKeyLabel(k, font), origin, side, font, textColor);
    drawList->PopClipRect();
    // The key's square in the layout, so the next key follows it.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(side, side));
}

void VirtualDeviceWidget::drawKeyLabel(ConditionalLinesItem& item, const ImVec2& origin, float side,
                                       ImFont* font, const KeyRgb& textColor) {
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const bool blinkOn = ledBlinkPhase();
    // The label block is centred vertically but never starts above the key: with side 60 and a
    // height of 80, top is 0 and the overflow is clipped below.
    float top = std::max(side / 2.0f - item.measuredHeight / 2.0f, 0.0f);
    size_t text = 0;
    for (LabelLine& line : item.lines) {
        if (line.useBargraph) {
            // The bar fills its share of the inner width, side minus 4, behind the line's text; at
            // side 60 and 50 percent it is 28 pixels wide. Bars under one pixel are skipped.
            const float share = static_cast<float>(barGraphPercent(line.bargraph.dataref.getInt())) / 100.0f;
            if (share * side >= 1.0f) {
                int red = 0;
                int green = 0;
                int blue = 0;
                line.bargraph.color.getRgb(red, green, blue);
                drawList->AddRectFilled(
                    ImVec2(origin.x + 2.0f, origin.y + top),
                    ImVec2(origin.x + 2.0f + (side - 4.0f) * share, origin.y + top + line.measuredHeight),
                    IM_COL32(red, green, blue, 255), line.bargraph.roundedCorners ? 10.0f : 0.0f);
            }
        }
        float x = std::max(side / 2.0f - line.measuredWidth / 2.0f, 0.0f);
        for (LabelSegment& segment : line.segments) {
            // Relies on prepareKeyLabel having pushed one text per segment in this same order.
            const std::string& words = labelTexts[text++];
            ImFont* drawn = segmentFont(segment, line, font);
            const float height = drawn->FontSize;
            // A lower segment sits in the middle of its line's height.
            const ImVec2 at(origin.x + x,
                            origin.y + top + std::max((line.measuredHeight - height) / 2.0f, 0.0f));
            drawList->AddText(drawn, drawn->FontSize, at,
                              opaque(segmentColor(segment, line, textColor, blinkOn)), words.c_str(),
                              words.c_str() + words.size());
            x += segment.measuredWidth;
        }
        top += line.measuredHeight;
    }
}
