/*
 * Keeps one EditorServices value in a function-local static, which setEditorServices replaces
 * whole. The helpers call a callback only when it is set, so an unset service gives an empty list
 * or false.
 */
#include "plugin/editor/EditorServices.h"

#include <utility>

namespace {
EditorServices& services() {
    static EditorServices installed;
    return installed;
}
} // namespace

void setEditorServices(EditorServices newServices) {
    services() = std::move(newServices);
}

std::vector<ExpressiveCommand*> editorExpressiveCommands() {
    std::vector<ExpressiveCommand*> commands;
    if (services().collectExpressiveCommands) {
        services().collectExpressiveCommands(commands);
    }
    return commands;
}

const EditorServices& editorServices() {
    return services();
}

bool runEditorService(const std::function<void()>& answer) {
    if (!answer) {
        return false;
    }
    answer();
    return true;
}
