// "Include Files": which shared configurations of the plugin's "include/" folder the current
// configuration merges, and which are there to add.
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/keypad/IncludeActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <imgui.h>

#include <string>

void KeyPadKeyEditWidget::drawIncludeFilesTab() {
    KeyPadConfigurationManager* manager = KeyPadConfigurationManager::getInstance();
    KeyPadConfiguration& configuration = manager->getCurrentConfiguration();
    const ImVec4 green(0.0f, 1.0f, 0.0f, 1.0f);
    ImGui::Checkbox("Disable Includes", &configuration.disableIncludes);
    ImGui::SameLine();
    HelpTip("When checked Tovenal will not include any files on load.\n\nThis is usefull when you want to "
            "save the "
            "configuration for sharing so you don't need to share the include file.");
    ImGui::TextColored(green, "Included");
    for (int i = 0; i < static_cast<int>(configuration.includeFiles.size()); ++i) {
        const std::string& name = configuration.includeFiles[static_cast<size_t>(i)];
        if (confirmButton("-##deleteInclude_" + std::to_string(i), static_cast<uint64_t>(i), iconFont,
                          "Delete")) {
            removeIncludeFile(configuration, i);
            // Stops at the deleted row, so no row is drawn from names that just moved up.
            break;
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(name.c_str());
        // A listed name with no file in the folder is still drawn, with a marker, and stays listed
        // until deleted.
        if (isIncludeFileMissing(name, manager->availableIncludeFiles)) {
            ImGui::SameLine();
            drawStatusMarker("Include File is Missing", false, false);
        }
    }
    ImGui::TextColored(green, "Available");
    // Adding loads a file that may be listed anew: walk a copy.
    const std::vector<std::string> available = manager->availableIncludeFiles;
    for (const std::string& name : available) {
        if (isIncludeFileListed(configuration, name)) {
            // Already listed names get no Add button; the cursor moves to x 75 so their names line
            // up with those that have one.
            ImGui::SetCursorPosX(75.0f);
        } else {
            if (ImGui::Button(("Add##AddInclude_" + name).c_str())) {
                // This appends to configuration.includeFiles, so later rows in this same loop
                // already see the name as listed.
                addIncludeFile(configuration, name);
            }
            ImGui::SameLine(75.0f);
        }
        ImGui::TextUnformatted(name.c_str());
    }
}
