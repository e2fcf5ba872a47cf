/*
 * Carries out the keypad editor's file actions on the configuration manager's list of
 * configurations. Before the current configuration is replaced, cleared, dropped or switched, the
 * virtual keypads are closed and held input is let go, in that order; opening a file only lets go.
 * Revert, close and choose open the keypads again afterwards, and most actions hold an
 * ImGuiContextScope across these steps. Configuration 0 is never removed here, and closing one
 * with unsaved changes is left to the caller to confirm.
 */
#include "plugin/editor/keypad/KeypadEditorFiles.h"

#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/editor/EditorServices.h"
#include "plugin/editor/common/CommandListActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/PendingPress.h"
#include "plugin/ui/ImGuiContextScope.h"

namespace {

KeyPadConfigurationManager& editorManager() {
    return *KeyPadConfigurationManager::getInstance();
}

void closeVirtualKeypads() {
    runConfigurationService(configurationServices().closeVirtualDevices);
}

void openVirtualKeypads() {
    runConfigurationService(configurationServices().openVirtualDevices);
}

// As a reload does: what every device holds ends before the configuration in use changes, from
// the records of its presses. Without the plugin's top only the Stream Deck presses end.
void letGoBeforeReplacingTheConfiguration() {
    if (!runEditorService(editorServices().letGoOfHeldInput)) {
        letGoOfPendingPresses();
    }
}

} // namespace

void newEditorConfiguration() {
    // The scope is held until the function returns, across the keypad close and the switch.
    const ImGuiContextScope keepContext;
    closeVirtualKeypads();
    KeyPadConfigurationManager& manager = editorManager();
    letGoBeforeReplacingTheConfiguration();
    // addConfiguration appends, so the new configuration sits at count minus one; counting it as
    // unedited keeps an empty new file out of the unsaved-changes warnings.
    countAsUnedited(manager.addConfiguration());
    switchToConfiguration(manager.getConfigurationCount() - 1);
}

void saveEditorConfigurationAs(const std::string& path) {
    // A failed save returns before anything else, so the keypads stay as they were.
    if (!saveCurrentConfiguration(path)) {
        return;
    }
    const ImGuiContextScope keepContext;
    closeVirtualKeypads();
    openVirtualKeypads();
}

void clearEditorConfiguration() {
    KeyPadConfiguration& current = editorManager().getCurrentConfiguration();
    // The AutoSave copy is written before anything is closed or emptied.
    autoSaveConfiguration(current);
    closeVirtualKeypads();
    letGoBeforeReplacingTheConfiguration();
    clearCurrentConfiguration();
}

void revertEditorConfiguration() {
    KeyPadConfiguration& current = editorManager().getCurrentConfiguration();
    // A configuration without a path has no file to read again, so revert does nothing.
    if (current.filePath.empty()) {
        return;
    }
    const ImGuiContextScope keepContext;
    closeVirtualKeypads();
    letGoBeforeReplacingTheConfiguration();
    loadKeyPadConfiguration(current);
    // Watchers hear of the reload after it is read and before the keypads reopen from it.
    runConfigurationService(configurationServices().configurationChanged);
    openVirtualKeypads();
}

bool closeEditorConfigurationUnlessChanged() {
    KeyPadConfigurationManager& manager = editorManager();
    // Index 0 is never checked for changes: it falls through to closeEditorConfiguration, which
    // does nothing for it, and true is still returned.
    if (manager.getCurrentIndex() > 0 && hasUnsavedChanges(manager.getCurrentConfiguration())) {
        return false;
    }
    closeEditorConfiguration();
    return true;
}

void closeEditorConfiguration() {
    KeyPadConfigurationManager& manager = editorManager();
    const int index = manager.getCurrentIndex();
    // Index 0 is the main configuration and is never removed.
    if (index <= 0) {
        return;
    }
    const ImGuiContextScope keepContext;
    closeVirtualKeypads();
    letGoBeforeReplacingTheConfiguration();
    manager.removeConfiguration(index);
    switchToConfiguration(0);
    openVirtualKeypads();
}

void chooseEditorConfiguration(int index) {
    KeyPadConfigurationManager& manager = editorManager();
    // An out-of-range or already current index returns before the keypads are closed, so nothing
    // is torn down for no change.
    if (index < 0 || index >= manager.getConfigurationCount() || index == manager.getCurrentIndex()) {
        return;
    }
    const ImGuiContextScope keepContext;
    closeVirtualKeypads();
    letGoBeforeReplacingTheConfiguration();
    switchToConfiguration(index);
    openVirtualKeypads();
}

void openEditorConfigurationFile(const std::string& path, bool append) {
    if (path.empty()) {
        return;
    }
    // Held input is let go before both the append and the open.
    letGoBeforeReplacingTheConfiguration();
    if (append) {
        appendConfigurationFile(path);
    } else {
        openConfiguration(path);
    }
}

std::vector<std::string> activeConfigurationLabels() {
    KeyPadConfigurationManager& manager = editorManager();
    std::vector<std::string> labels;
    for (int index = 0; index < manager.getConfigurationCount(); ++index) {
        const std::string& path = manager.getConfiguration(index)->filePath;
        // Example: configuration 2 with no path is listed as "New File 2".
        labels.push_back(path.empty() ? "New File " + std::to_string(index) : path);
    }
    return labels;
}

std::vector<std::string> unsavedConfigurationWarnings() {
    KeyPadConfigurationManager& manager = editorManager();
    std::vector<std::string> warnings;
    for (int index = 0; index < manager.getConfigurationCount(); ++index) {
        KeyPadConfiguration& configuration = *manager.getConfiguration(index);
        if (!hasUnsavedChanges(configuration)) {
            continue;
        }
        // A configuration not read yet is named through displayedFileName rather than filePath.
        if (configuration.unread.isSet()) {
            warnings.push_back("The file " + displayedFileName(configuration) +
                               "\n\nis still loading. The changes made before it is read are dropped when "
                               "it loads; nothing can be saved until then.");
        } else {
            warnings.push_back(
                "The file " + configuration.filePath +
                "\n\nHas unsaved data. Reopen the X-Keys configuration editor to save your changes.");
        }
    }
    return warnings;
}
