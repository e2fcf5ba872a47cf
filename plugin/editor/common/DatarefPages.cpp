// The dataref finder's two pages: every element of an array, and the value editor of a writable
// dataref.
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/CommandDatarefCatalog.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IconButtons.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/common/ValueTexts.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMostDetailElements = 10000;
constexpr int kDetailColumns = 5;
constexpr float kDetailNarrower = 20.0f;
constexpr float kLeastHeight = 200.0f;
constexpr float kCopyButtonColumn = 175.0f;
constexpr float kArrayIndexColumn = 100.0f;
constexpr float kValueColumn = 150.0f;
const ImVec4 kChangedGreen(0.0f, 1.0f, 0.0f, 1.0f);

std::string nameWithSize(NewDataRef& dataref) {
    if (!dataref.isArray()) {
        return dataref.getName();
    }
    const int size = dataref.isByteArray() ? dataref.getByteArraySize() : dataref.getArraySize();
    return dataref.getName() + "[" + std::to_string(size) + "]";
}

void shownText(const std::string& text) {
    const std::string shown = validUtf8(text);
    ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
}

// The element texts, the dataref's own index kept.
std::vector<std::string> elementTexts(NewDataRef& dataref) {
    std::vector<std::string> texts;
    const int kept = dataref.getIndex();
    listDatarefValues(texts, dataref, kMostDetailElements);
    if (dataref.isArray()) {
        dataref.setIndex(kept);
    }
    return texts;
}

} // namespace

void KeyPadUtilities::drawDetailPage(CatalogDataref& entry) {
    NewDataRef dataref = entry.binding();
    if (ImGui::Button("Close Dataref Detail View")) {
        closeDetail();
        return;
    }
    ImGui::SameLine(kCopyButtonColumn);
    if (ImGui::Button("Copy##CopyDataRefDetail")) {
        setClipboardText(dataref.getName());
    }
    ImGui::SameLine();
    shownText(nameWithSize(dataref));
    if (ImGui::Checkbox("Check for array changes", &checkArrayChanges)) {
        valueSnapshot.clear();
        if (checkArrayChanges) {
            valueSnapshot = elementTexts(dataref);
        }
    }
    ImGui::SameLine();
    drawHelpMarker("After checking this box any changes to an array element will br highlighted in green");
    drawDetailCells(dataref);
}

void KeyPadUtilities::drawDetailCells(NewDataRef& dataref) {
    valueTexts = elementTexts(dataref);
    const bool writable = dataref.isWritable();
    const bool comparable = checkArrayChanges && valueSnapshot.size() == valueTexts.size();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    if (ImGui::BeginChild("DatarefDetailChild",
                          ImVec2(available.x - kDetailNarrower, std::max(available.y, kLeastHeight)), true)) {
        ImGui::Columns(kDetailColumns, "DatarefDetailColumns", false);
        for (size_t i = 0; i < valueTexts.size(); ++i) {
            if (writable) {
                char id[64] = {};
                std::snprintf(id, sizeof id, "%s_%d", uniqueLabel(&dataref, "Element").c_str(),
                              static_cast<int>(i));
                if (editIconButton(iconFont, id, "Edit")) {
                    openValueEditor(dataref, static_cast<int>(i));
                }
                ImGui::SameLine();
            }
            const bool changed = comparable && valueTexts[i] != valueSnapshot[i];
            if (changed) {
                ImGui::PushStyleColor(ImGuiCol_Text, kChangedGreen);
            }
            shownText(valueTexts[i]);
            if (changed) {
                ImGui::PopStyleColor();
            }
            ImGui::NextColumn();
        }
        ImGui::Columns(1);
    }
    ImGui::EndChild();
}

void KeyPadUtilities::drawValueEditor() {
    if (ImGui::Button("Close Dataref Editor View")) {
        heldDataref.reset();
        return;
    }
    if (clipboardButton(uniqueLabel(&heldDataref, "Held"), false)) {
        setClipboardText(heldDataref.getName());
    }
    ImGui::SameLine();
    shownText("Editing: " + heldDataref.getName());
    const std::string window = uniqueLabel(this, "Finder");
    const std::string name = validUtf8(heldDataref.getName());
    if (heldDataref.isArray()) {
        const int size =
            heldDataref.isByteArray() ? heldDataref.getByteArraySize() : heldDataref.getArraySize();
        int element = heldDataref.getIndex();
        const std::string label =
            "Array Index (0 to " + std::to_string(size - 1) + ")##ArrayIndex_" + window + "_" + name;
        ImGui::SetNextItemWidth(kArrayIndexColumn);
        if (ImGui::InputInt(label.c_str(), &element, 1)) {
            setHeldDatarefIndex(element);
        }
    }
    float value = heldDataref.getFloat();
    const std::string label =
        "Current Value##CurrentValue" + std::to_string(heldDataref.getIndex()) + "_" + window + "_" + name;
    ImGui::SetNextItemWidth(kValueColumn);
    if (ImGui::InputFloat(label.c_str(), &value, 0.0f, 0.0f, "%.5f")) {
        heldDataref.setFloat(value);
    }
}

void KeyPadUtilities::setHeldDatarefIndex(int element) {
    const int size = heldDataref.isByteArray() ? heldDataref.getByteArraySize() : heldDataref.getArraySize();
    validationText = heldDataref.setIndex(std::clamp(element, 0, std::max(size - 1, 0)));
}
