// What the keypad editor's main tabs share: choosing a tab from outside and the "Test" releases
// that must follow whichever tab is shown.
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/ExpressiveCommandActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <imgui.h>

int KeyPadKeyEditWidget::mainTabFlags(const char* label) {
    return requestedMainTab == label ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
}

void KeyPadKeyEditWidget::releaseTestedExpressiveCommands(bool force) {
    if (!KeyPadConfigurationManager::exists()) {
        return;
    }
    KeyPadConfigurationManager* manager = KeyPadConfigurationManager::getInstance();
    const int frame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    for (int i = 0; i < manager->getConfigurationCount(); ++i) {
        releaseTestedExpressiveCommandsIn(manager->getConfiguration(i)->expressiveCommands, frame, force);
    }
    releaseTestedExpressiveCommandsIn(manager->getCurrentConfiguration().expressiveCommands, frame, force);
}
