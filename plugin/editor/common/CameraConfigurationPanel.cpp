// The camera plugin's configuration carried by a keypad or Stream Deck configuration: imported
// from the aircraft's camera file, shown, prefixed, exported back and commented.
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/config/VistrelFiles.h"
#include "plugin/editor/common/CameraPanelActions.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/model/VistrelConfiguration.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

// Column indexes into a parsed row. The version columns are read from row 1, the first camera row,
// because row 0 is the file's header line.
constexpr std::size_t kCameraNameColumn = 1;
constexpr std::size_t kCameraViewColumn = 2;
constexpr std::size_t kCameraTypeColumn = 33;
constexpr std::size_t kCameraVersionColumn = 41;
constexpr std::size_t kCameraFileVersionColumn = 45;

// Writes the stored configuration into the current aircraft's folder and reports the outcome in a
// queued message box; on failure the message shows whatever path was reached and the cause text
// from extractToAircraftFile.
void extractCameraConfiguration(const VistrelConfiguration& configuration) {
    std::string path;
    std::string cause;
    if (extractToAircraftFile(configuration, path, &cause)) {
        queueMessageBox("INFO", "Vistrel Configuration saved to:\n\n" + path +
                                    "\n\nUse the Vistrel control panel file menu to import and test this "
                                    "configuration.");
    } else {
        queueMessageBox("ERROR", "Unable to write to the file: " + path + causeNote(cause));
    }
}

} // namespace

// The load button is always drawn; the clear and extract buttons only once raw lines are held, and
// the tab bar only when showsCameraTabs accepts the parsed rows.
void KeyPadUtilities::drawVistrelConfiguration(VistrelConfiguration& configuration) {
    if (ImGui::Button("Load Vistrel Configuration") && !loadAircraftFile(configuration)) {
        queueMessageBox("Error", "Unable find or read an Vistrel configuration for this aircraft");
    }
    ImGui::SameLine();
    drawHelpMarker(
        "This will read the current Vistrel configuration file for this aircraft into your Tovenal "
        "configuration.");
    // Nothing loaded yet: no clear, extract or tabs this frame.
    if (configuration.rawLines.empty()) {
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button("Clear Vistrel Configuration")) {
        // The rest of the frame is skipped after a clear, so no tab draws from the configuration
        // just emptied.
        configuration.reset();
        notifyEditedConfiguration();
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button("Extract Vistrel Configuration")) {
        extractCameraConfiguration(configuration);
    }
    ImGui::SameLine();
    drawHelpMarker(
        "This will write the Vistrel configuration stored in this Tovenal configuration to a file\nin the "
        "current aircraft folder. You can then use Vistrel control panel file menu to import the "
        "configuration to try it.");
    if (!showsCameraTabs(configuration)) {
        return;
    }
    ImGui::NewLine();
    if (!ImGui::BeginTabBar("ConfigurationTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Vistrel Configuration Info")) {
        drawCameraInfoTab(configuration);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Vistrel Configuration File")) {
        drawCameraFileTab(configuration);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Configuration Comments")) {
        releaseCommandTracking();
        // The comments box fills the window below the cursor with a 15-pixel bottom margin, and
        // leaves 120 pixels of width for its label.
        const float height = ImGui::GetWindowHeight() - ImGui::GetCursorPosY() - 15.0f;
        ImGui::InputTextMultiline("Comments##ConfigComments", &configuration.Comments,
                                  ImVec2(ImGui::GetWindowWidth() - 120.0f, height),
                                  ImGuiInputTextFlags_AllowTabInput);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void KeyPadUtilities::drawCameraInfoTab(VistrelConfiguration& configuration) {
    ImGui::Text("Vistrel Version: %s", cameraField(configuration, 1, kCameraVersionColumn).c_str());
    ImGui::SameLine(400.0f);
    ImGui::Text("File Version: %s", cameraField(configuration, 1, kCameraFileVersionColumn).c_str());
    // Row 0 is the header line, so the camera count is one less than the parsed rows.
    ImGui::Text("Number of Cameras: %d    Number of Categories: %u    Used View IDs: %u",
                static_cast<int>(configuration.rows.size()) - 1,
                static_cast<unsigned>(configuration.categoryCount),
                static_cast<unsigned>(configuration.viewIdCount));
    ImGui::NewLine();
    ImGui::TextUnformatted("Categories");
    ImGui::NewLine();
    ImGui::SameLine(35.0f);
    ImGui::TextUnformatted("Camera");
    ImGui::SameLine(200.0f);
    ImGui::TextUnformatted("View ID");
    ImGui::SameLine(250.0f);
    ImGui::TextUnformatted("Camera Type");
    // Each category is a collapsible node listing its camera rows by index; a closed node is
    // skipped without TreePop, which ImGui wants only for opened nodes.
    for (const auto& [category, rows] : configuration.categories) {
        if (!ImGui::TreeNode(category.c_str())) {
            continue;
        }
        for (std::size_t row : rows) {
            ImGui::TextUnformatted(cameraField(configuration, row, kCameraNameColumn).c_str());
            const std::string& view = cameraField(configuration, row, kCameraViewColumn);
            // A view ID of "0" leaves the View ID column blank for that camera.
            if (view != "0") {
                ImGui::SameLine(200.0f);
                ImGui::TextUnformatted(view.c_str());
            }
            ImGui::SameLine(250.0f);
            // Only "TRUE" in the type column shows External; any other value, including a missing
            // field read as empty, shows Internal.
            ImGui::TextUnformatted(cameraField(configuration, row, kCameraTypeColumn) == "TRUE" ? "External"
                                                                                                : "Internal");
        }
        ImGui::TreePop();
    }
}

void KeyPadUtilities::drawCameraFileTab(VistrelConfiguration& configuration) {
    ImGui::SetNextItemWidth(100.0f);
    ImGui::InputText("Category Prefix", &categoryPrefix);
    ImGui::SameLine();
    drawHelpMarker(
        "This can be used to add a prefix to all the category names. It will reduce the chance of "
        "confict with a user's category names. Adding the prefix must not exceed the maximum Vistrel "
        "category name length");
    // The prefix is checked anew each frame as it is typed; an empty prefix draws neither an error
    // sign nor the buttons.
    const CameraPrefixCheck check = checkCategoryPrefix(configuration, categoryPrefix);
    if (check == CameraPrefixCheck::kTooLong || check == CameraPrefixCheck::kBreaksColumns) {
        ImGui::SameLine();
        drawStatusMarker(categoryPrefixError(configuration, check), false, false);
    } else if (check == CameraPrefixCheck::kUsable) {
        ImGui::SameLine();
        if (ImGui::Button("Add Prefix")) {
            addCategoryPrefix(configuration, categoryPrefix);
            // Each change is reported so the edited configuration is known to be changed.
            notifyEditedConfiguration();
        }
        ImGui::SameLine();
        if (ImGui::Button("Remove Prefix")) {
            removeCategoryPrefix(configuration, categoryPrefix);
            notifyEditedConfiguration();
        }
    }
    ImGui::NewLine();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    // The child fills the rest of the tab less a 10-pixel margin and scrolls sideways, so long
    // file lines are neither wrapped nor cut.
    ImGui::BeginChild("VistrelLinesChild", ImVec2(available.x - 10.0f, available.y - 10.0f), true,
                      ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& line : configuration.rawLines) {
        ImGui::TextUnformatted(line.c_str());
    }
    ImGui::EndChild();
}
