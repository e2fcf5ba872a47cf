// "Virtual Device Layouts": the current configuration's on-screen keypads, one tab each, with
// their windows created, opened and refreshed from here; "Adjust Layout" asks the editor's
// "Add Some Rows" popup to remap keys after a grid change.
#include "plugin/base/PluginSettings.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/ValueTexts.h"
#include "plugin/editor/keypad/LayoutActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/RowPlacement.h"

#include <imgui.h>

#include <array>
#include <string>

namespace {

// Index i is the label for deviceType i, because layoutCombo writes the chosen index straight into
// the value.
const char* const kLayoutTypeLabels[] = {"XK-80", "XK-128", "XK-40", "Custom"};
// The index is the unit number stored in initialUnitNumber.
const char* const kLayoutUnitLabels[] = {"Unit 0", "Unit 1", "Unit 2", "Unit 3",
                                         "Unit 4", "Unit 5", "Unit 6", " Unit 7"};
// The index is the stored updateRate value.
const char* const kLayoutRateLabels[] = {"Every Frame",        "Every Other Frame", "Every Third Frame",
                                         "Every Fourth Frane", "Every Fifth Frame", "Every Sixth Frame"};
const ImVec4 kLayoutGreen(0.0f, 1.0f, 0.0f, 1.0f);

KeyPadConfiguration& layoutConfiguration() {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
}

// Not bounds-checked: callers pass a tab number below the layout count.
VirtualDeviceWidget* layoutWindow(int number) {
    return virtualDeviceSlots()[static_cast<size_t>(number)].window;
}

// Windows switch the ImGui context when they come and go: the editor's comes back after.
void reopenLayoutWindows() {
    // One scope spans both calls, so the editor's context returns only after every window has been
    // closed and reopened.
    const ImGuiContextScope keepContext;
    runConfigurationService(configurationServices().closeVirtualDevices);
    runConfigurationService(configurationServices().openVirtualDevices);
}

void refreshLayoutWindow(int number) {
    const ImGuiContextScope keepContext;
    if (VirtualDeviceWidget* window = layoutWindow(number)) {
        window->close(false);
    }
    openVirtualDevice(number);
}

// A combo over labels whose value may lie outside them: then it shows an empty entry.
bool layoutCombo(const std::string& label, const char* const* labels, int count, int& value) {
    bool changed = false;
    if (ImGui::BeginCombo(label.c_str(), comboEntry(labels, count, value))) {
        for (int i = 0; i < count; ++i) {
            if (ImGui::Selectable(labels[i], i == value)) {
                value = i;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

} // namespace

void KeyPadKeyEditWidget::drawLayoutsTab() {
    KeyPadConfiguration& configuration = layoutConfiguration();
    auto& layouts = configuration.virtualDeviceLayouts;
    // Read once before the button, so the placement below matches what was drawn this frame even
    // when this click fills the last slot.
    const bool addShown = canAddLayout(configuration);
    if (addShown && ImGui::Button("Add New Virtual Device Layout")) {
        // The record index is layouts.size(), the number the new layout is about to get, so it
        // picks up that slot's saved window.
        addLayout(configuration, GlobalSettings().virtualDevices[layouts.size()]);
    }
    if (!layouts.empty()) {
        // Without the add button the line starts here; a same-line placement would go over the tabs.
        placeAtRight({buttonWidth("Refresh All Virtual Device Windows")}, addShown);
        if (ImGui::Button("Refresh All Virtual Device Windows")) {
            reopenLayoutWindows();
        }
    }
    ImGui::Separator();
    // Every layout is clamped each frame, not just the one on the open tab.
    for (VirtualDeviceLayout& layout : layouts) {
        keepLayoutGridValid(layout);
    }
    if (ImGui::BeginTabBar("VirtualDeviceLayoutTabBar")) {
        const int count = static_cast<int>(std::min<size_t>(layouts.size(), kMaxVirtualDeviceLayouts));
        for (int number = 0; number < count; ++number) {
            if (ImGui::BeginTabItem(("Virtual Device " + std::to_string(number)).c_str())) {
                drawLayoutTab(number);
                ImGui::EndTabItem();
            }
        }
        ImGui::EndTabBar();
    }
    // A Delete button only marks its layout. Removal waits until the tab bar has finished, so the
    // layout references used while drawing stay valid.
    const bool deleted = std::any_of(layouts.begin(), layouts.end(),
                                     [](const VirtualDeviceLayout& layout) { return layout.deleted; });
    if (deleted) {
        removeDeletedLayouts(configuration);
        notifyEditedConfiguration();
    }
}

void KeyPadKeyEditWidget::drawLayoutWindowButtons(int number) {
    // record.saved and whether a window is open choose between Refresh, Open and Create.
    VirtualDeviceSettings& record = GlobalSettings().virtualDevices[static_cast<size_t>(number)];
    if (record.saved && layoutWindow(number) != nullptr) {
        if (ImGui::Button("Refresh This Virtual Device Window")) {
            refreshLayoutWindow(number);
        }
    } else if (record.saved) {
        if (ImGui::Button("Open This Virtual Device Window")) {
            const ImGuiContextScope keepContext;
            openVirtualDevice(number);
        }
    } else if (ImGui::Button("Create This Virtual Device Window")) {
        {
            const ImGuiContextScope keepContext;
            openVirtualDevice(number);
        }
        WriteSettings(std::string());
    }
}

void KeyPadKeyEditWidget::drawLayoutTab(int number) {
    KeyPadConfiguration& configuration = layoutConfiguration();
    VirtualDeviceLayout& layout = configuration.virtualDeviceLayouts[static_cast<size_t>(number)];
    // The suffix comes from the layout's address, so widget IDs differ from tab to tab.
    const std::string suffix = uniqueLabel(&layout, "");
    drawLayoutWindowButtons(number);
    ImGui::Separator();
    if (deleteButton(reinterpret_cast<uintptr_t>(&layout), "Delete")) {
        // Only marked here. The return keeps later widgets off a layout that drawLayoutsTab
        // removes after the tab bar.
        layout.deleted = true;
        if (VirtualDeviceWidget* window = layoutWindow(number)) {
            const ImGuiContextScope keepContext;
            window->close(true);
        }
        WriteSettings(std::string());
        return;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(250.0f);
    // Zeroed, and copy writes at most size - 1 bytes, so the buffer stays null-terminated. A
    // longer Name is cut in the field.
    char title[VirtualDeviceLayout::kMaxNameLength + 1] = {};
    layout.Name.str().copy(title, sizeof title - 1);
    if (ImGui::InputText(("Title Bar##VDName_" + suffix).c_str(), title, sizeof title)) {
        // Name is replaced only when InputText reports an edit.
        layout.Name = title;
    }
    ImGui::Checkbox(("Do Not Open Automatically##DoNotOpen_" + suffix).c_str(),
                    &layout.doNotOpenAutomatically);
    ImGui::SameLine();
    drawHelpMarker(
        "Enable this option to manually open this Virtual Device using the Tovenal menu [Open any Closed "
        "Virtual Devices]");
    const std::string warning = preferredUnitWarning(configuration, layout);
    if (!warning.empty()) {
        drawStatusMarker(warning, true, false);
    }
    // This spacing also covers drawLayoutGrid and drawLayoutLook; it is popped only after both.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(20.0f, ImGui::GetStyle().ItemSpacing.y));
    ImGui::SetNextItemWidth(150.0f);
    layoutCombo("Preferred Unit##PreferredUnit_" + suffix, kLayoutUnitLabels, 8, layout.initialUnitNumber);
    // configuration.unit is indexed, so the name is shown only for a unit number in range.
    if (layout.initialUnitNumber >= 0 && layout.initialUnitNumber < kKeyPadUnitCount) {
        ImGui::SameLine();
        ImGui::TextColored(kLayoutGreen, "%s", configuration.unit(layout.initialUnitNumber).Name.c_str());
    }
    ImGui::Checkbox(("Show Large Unit Name Buttons##LargeUnitNameButtons_" + suffix).c_str(),
                    &layout.largeUnitButtons);
    if (layout.largeUnitButtons) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(150.0f);
        ImGui::SliderInt(("Button Height##UnitButtonHeight_" + suffix).c_str(), &layout.unitButtonHeight, 36,
                         100, "%d Pixels");
    }
    drawLayoutGrid(layout, number);
    drawLayoutLook(layout, number);
    ImGui::PopStyleVar();
}

void KeyPadKeyEditWidget::drawLayoutGrid(VirtualDeviceLayout& layout, int number) {
    const std::string suffix = uniqueLabel(&layout, "");
    ImGui::SetNextItemWidth(150.0f);
    // A copy, so setLayoutDeviceType decides whether the pick is stored and the grid applied.
    int type = layout.deviceType;
    if (layoutCombo("Type##DeviceType_" + suffix, kLayoutTypeLabels, 4, type)) {
        setLayoutDeviceType(layout, type);
    }
    if (layout.deviceType == VirtualDeviceLayout::kCustom) {
        const ImU32 step = 1;
        ImGui::SameLine();
        ImGui::SetNextItemWidth(75.0f);
        ImU32 columns = static_cast<ImU32>(layout.columns);
        if (ImGui::InputScalar(("Columns##Columns_" + suffix).c_str(), ImGuiDataType_U32, &columns, &step,
                               nullptr, "%u")) {
            // Capped at 65536 before the int cast, so a huge typed value cannot wrap negative. For
            // example, 4000000000 becomes 65536, then at most 256 in setLayoutColumns.
            setLayoutColumns(layout, static_cast<int>(std::min<ImU32>(columns, 65536)));
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(75.0f);
        ImU32 rows = static_cast<ImU32>(layout.rows);
        if (ImGui::InputScalar(("Rows##Rows_" + suffix).c_str(), ImGuiDataType_U32, &rows, &step, nullptr,
                               "%u")) {
            setLayoutRows(layout, static_cast<int>(std::min<ImU32>(rows, 65536)));
        }
        // Runs again after both fields, so the pair stays within the 256-key bound before the
        // adjust check reads it.
        keepLayoutGridValid(layout);
    }
    const VirtualDeviceSettings& record = GlobalSettings().virtualDevices[static_cast<size_t>(number)];
    // This recounts the defined keys every frame in which the saved grid differs from the
    // layout's.
    if (offersAdjustLayout(layoutConfiguration(), layout, record)) {
        if (ImGui::Button(("Adjust Layout##AdjustLayout_" + suffix).c_str())) {
            requestAddSomeRows(number);
        }
        ImGui::SameLine();
        drawHelpMarker(
            "Adjust Layout will rearrange the key numbers in an attempt to retain the orginal grid of "
            "defined keys.\n\nNote: If you delete rows and columns that had key definitions those key "
            "definitions will be removed.");
    }
}

void KeyPadKeyEditWidget::drawLayoutLook(VirtualDeviceLayout& layout, int number) {
    const std::string suffix = uniqueLabel(&layout, "");
    const auto& fonts = KeyPadConfigurationManager::getInstance()->getFontLabels();
    // The pointers borrow the manager's font strings for this frame's combo.
    std::array<const char*, kKeyFontCount> fontLabels{};
    for (size_t i = 0; i < fonts.size(); ++i) {
        fontLabels[i] = fonts[i].c_str();
    }
    ImGui::SetNextItemWidth(150.0f);
    if (layoutCombo("Font##FontIndex_" + suffix, fontLabels.data(), kKeyFontCount, layout.font)) {
        // fontGiven is set only by a user pick, not by drawing the stored value.
        layout.fontGiven = true;
    }
    ImGui::SetNextItemWidth(100.0f);
    if (ImGui::InputFloat(("Font Scale Factor##FontScale_" + suffix).c_str(), &layout.fontScale, 0.05f, 0.05f,
                          "%.3f")) {
        // Clamped after a step click or typed value, so the stored scale stays within 0.05 to 3.0.
        layout.fontScale = keptFontScale(layout.fontScale);
    }
    ImGui::SameLine();
    drawHelpMarker(
        "If you are running on a 4K display you can increase this number to scale the key font "
        "sizes.\n\nNote: This is a multiplier for a value 2.0 will make a 15 point font look like a 30 "
        "point font.");
    VirtualDeviceWidget* window = layoutWindow(number);
    // The 0-255 channels become 0-1 floats for ColorEdit3. They return multiplied by 255 and
    // truncated, so 0.5 becomes 127.
    float color[3] = {static_cast<float>(layout.backgroundColor.Red) / 255.0f,
                      static_cast<float>(layout.backgroundColor.Green) / 255.0f,
                      static_cast<float>(layout.backgroundColor.Blue) / 255.0f};
    bool colorChanged =
        ImGui::ColorEdit3("Background Color##VD-Background Color", color, ImGuiColorEditFlags_NoInputs);
    if (colorChanged) {
        layout.backgroundColor.Red = static_cast<int>(color[0] * 255.0f);
        layout.backgroundColor.Green = static_cast<int>(color[1] * 255.0f);
        layout.backgroundColor.Blue = static_cast<int>(color[2] * 255.0f);
    }
    ImGui::SameLine();
    if (ImGui::Button("Set to Default##set-default_background-color")) {
        // Marking the change lets an open window take the default below.
        layout.backgroundColor = RgbColor{20, 20, 20};
        colorChanged = true;
    }
    // The window fetched above gets the colour at once, without a reopen.
    if (colorChanged && window != nullptr) {
        window->setBackgroundColor(layout.backgroundColor);
    }
    ImGui::SetNextItemWidth(150.0f);
    layoutCombo("Update Rate##UpdateRate_" + suffix, kLayoutRateLabels, 6, layout.updateRate);
    ImGui::SameLine();
    drawHelpMarker(
        "This is the rate at which the key labels will be updated. Note: When any mouse button is down "
        "the refresh rate will be every frame to prevent missing key presses.");
    // The button appears only while the open window runs at a rate other than the stored one,
    // because the rate changes only through a refresh.
    if (window != nullptr && window->getUpdateRate() != layout.updateRate) {
        ImGui::SameLine();
        if (ImGui::Button("Refresh Virtual Device Window")) {
            refreshLayoutWindow(number);
        }
    }
}
